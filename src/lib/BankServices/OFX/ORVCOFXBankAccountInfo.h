#pragma once
// The OFX bank account aggregate (BANKACCTFROM or BANKACCTTO): type, ACCTID, BANKID, ACCTKEY
// and BRANCHID. A shared, mutable value object; texts are null when absent.

#include "BankServices/ORVBankServicesExport.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// ACCTTYPE of a bank account.
enum ORVCOFXBankAccountType : qint32 {
    ORVCOFXBankAccountTypeNone = 0,
    ORVCOFXBankAccountTypeChecking = 1,
    ORVCOFXBankAccountTypeSavings = 2,
    ORVCOFXBankAccountTypeMoneyMarket = 3,
    ORVCOFXBankAccountTypeCreditLine = 4,
};

class ORV_BANK_SERVICES_EXPORT ORVCOFXBankAccountInfo {
public:
    qint32 accountType() const { return m_accountType; }
    void setAccountType(qint32 type) { m_accountType = type; }
    const QString& accountNumber() const { return m_accountNumber; }
    void setAccountNumber(const QString& number) { m_accountNumber = number; }
    const QString& routingNumber() const { return m_routingNumber; }
    void setRoutingNumber(const QString& number) { m_routingNumber = number; }
    const QString& accountKey() const { return m_accountKey; }
    void setAccountKey(const QString& key) { m_accountKey = key; }
    const QString& branchId() const { return m_branchId; }
    void setBranchId(const QString& branchId) { m_branchId = branchId; }

    // Whether an account of the type may pay bills: checking, savings and money market only.
    static bool bankAccountTypeSupportsPayment(qint32 type);
    // The ACCTTYPE text as its type, letter case and surrounding blanks ignored; 0 for a null
    // or any other text.
    static qint32 bankAccountTypeFromString(const QString& text);

private:
    qint32 m_accountType = ORVCOFXBankAccountTypeNone;
    QString m_accountNumber;
    QString m_routingNumber;
    QString m_accountKey;
    QString m_branchId;
};

using ORVCOFXBankAccountInfoRef = std::shared_ptr<ORVCOFXBankAccountInfo>;
