#pragma once
// OFX account descriptions: the entries of an institution's account list, or an account built
// for a connected account (the three initialisers). Shared, mutable value objects; texts are
// null and numbers empty when absent.

#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "BankServices/OFX/ORVCOFXCodes.h"
#include "BankServices/OFX/ORVCOFXInvestmentSecurity.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "BankServices/ORVBankServicesExport.h"

#include <QList>

// USPRODUCTTYPE of an investment account (only NORMAL is told apart).
inline constexpr qint32 ORVCOFXInvestmentAccountTypeNormal = 1;
// INVACCTTYPE: INDIVIDUAL 1, JOINT 2, TRUST 3, CORPORATE 4.
inline constexpr qint32 ORVCOFXInvestmentHoldingTypeIndividual = 1;

class ORVCOFXAccount {
public:
    ORVCOFXAccount() = default;
    virtual ~ORVCOFXAccount() = default;
    virtual qint32 accountKind() const { return ORVCOFXAccountKindNone; }

    const QString& accountName() const { return m_accountName; } // DESC of the account list
    void setAccountName(const QString& name) { m_accountName = name; }
    const QString& accountNumber() const { return m_accountNumber; } // ACCTID
    void setAccountNumber(const QString& number) { m_accountNumber = number; }
    const QString& currencyCode() const { return m_currencyCode; }
    void setCurrencyCode(const QString& code) { m_currencyCode = code; }
    // SVCSTATUS of the account's statement service (ORVCOFXServiceStatus).
    qint32 status() const { return m_status; }
    void setStatus(qint32 status) { m_status = status; }
    const std::optional<orv::Decimal>& accountBalance() const { return m_accountBalance; }
    void setAccountBalance(std::optional<orv::Decimal> balance) { m_accountBalance = balance; }

protected:
    ORVCOFXAccount(const QString& name, qint32 status, const QString& currencyCode, const QString& accountNumber);

private:
    QString m_accountName;
    QString m_accountNumber;
    QString m_currencyCode;
    qint32 m_status = ORVCOFXServiceStatusNone;
    std::optional<orv::Decimal> m_accountBalance;
};

using ORVCOFXAccountRef = std::shared_ptr<ORVCOFXAccount>;

class ORV_BANK_SERVICES_EXPORT ORVCOFXBankAccount : public ORVCOFXAccount {
public:
    ORVCOFXBankAccount() = default;
    ORVCOFXBankAccount(const QString& name, qint32 status, const QString& currencyCode, qint32 type, const QString& accountNumber,
                       const QString& routingNumber, const QString& branchId, const QString& accountKey);
    qint32 accountKind() const override { return ORVCOFXAccountKindBank; }

    qint32 accountType() const { return m_accountType; } // ORVCOFXBankAccountType
    void setAccountType(qint32 type) { m_accountType = type; }
    // The ACCTTYPE text as the answer wrote it; for an account made from a type number, that
    // type's text (CHECKING to CREDITLINE).
    QString accountTypeString() const;
    void setAccountTypeString(const QString& text) { m_accountTypeString = text; }
    const QString& routingNumber() const { return m_routingNumber; } // BANKID
    void setRoutingNumber(const QString& number) { m_routingNumber = number; }
    const QString& branchId() const { return m_branchId; }
    void setBranchId(const QString& branchId) { m_branchId = branchId; }
    const QString& accountKey() const { return m_accountKey; }
    void setAccountKey(const QString& key) { m_accountKey = key; }
    const std::optional<orv::Decimal>& availableBalance() const { return m_availableBalance; }
    void setAvailableBalance(std::optional<orv::Decimal> balance) { m_availableBalance = balance; }
    // SVCSTATUS of the bill-payment service for this account (ORVCOFXServiceStatus).
    qint32 billPayStatus() const { return m_billPayStatus; }
    void setBillPayStatus(qint32 status) { m_billPayStatus = status; }

    // The bank account aggregate naming this account.
    ORVCOFXBankAccountInfoRef bankAccountInfo() const;

private:
    qint32 m_accountType = ORVCOFXBankAccountTypeNone;
    QString m_accountTypeString;
    QString m_routingNumber;
    QString m_branchId;
    QString m_accountKey;
    std::optional<orv::Decimal> m_availableBalance;
    qint32 m_billPayStatus = ORVCOFXServiceStatusNone;
};

class ORV_BANK_SERVICES_EXPORT ORVCOFXCreditCardAccount : public ORVCOFXAccount {
public:
    ORVCOFXCreditCardAccount() = default;
    ORVCOFXCreditCardAccount(const QString& name, qint32 status, const QString& currencyCode, const QString& accountNumber,
                             const QString& accountKey);
    qint32 accountKind() const override { return ORVCOFXAccountKindCreditCard; }

    const QString& accountKey() const { return m_accountKey; }
    void setAccountKey(const QString& key) { m_accountKey = key; }
    const std::optional<orv::Decimal>& availableBalance() const { return m_availableBalance; }
    void setAvailableBalance(std::optional<orv::Decimal> balance) { m_availableBalance = balance; }

private:
    QString m_accountKey;
    std::optional<orv::Decimal> m_availableBalance;
};

class ORV_BANK_SERVICES_EXPORT ORVCOFXInvestmentAccount : public ORVCOFXAccount {
public:
    ORVCOFXInvestmentAccount() = default;
    ORVCOFXInvestmentAccount(const QString& name, qint32 status, const QString& currencyCode, qint32 type, qint32 holdingType,
                             const QString& accountNumber, const QString& brokerId);
    qint32 accountKind() const override { return ORVCOFXAccountKindInvestment; }

    qint32 investmentType() const { return m_investmentType; } // USPRODUCTTYPE
    void setInvestmentType(qint32 type) { m_investmentType = type; }
    qint32 holdingType() const { return m_holdingType; } // INVACCTTYPE
    void setHoldingType(qint32 type) { m_holdingType = type; }
    const QString& brokerId() const { return m_brokerId; }
    void setBrokerId(const QString& brokerId) { m_brokerId = brokerId; }
    const QList<ORVCOFXInvestmentPositionRef>& positions() const { return m_positions; }
    void setPositions(const QList<ORVCOFXInvestmentPositionRef>& positions) { m_positions = positions; }

private:
    qint32 m_investmentType = 0;
    qint32 m_holdingType = 0;
    QString m_brokerId;
    QList<ORVCOFXInvestmentPositionRef> m_positions;
};

// A loan entry of an account list (LOANACCTINFO); the type is the LOANACCTTYPE text.
class ORVCOFXLoanAccount : public ORVCOFXAccount {
public:
    qint32 accountKind() const override { return ORVCOFXAccountKindLoan; }
    const QString& loanType() const { return m_loanType; }
    void setLoanType(const QString& type) { m_loanType = type; }

private:
    QString m_loanType;
};

using ORVCOFXBankAccountRef = std::shared_ptr<ORVCOFXBankAccount>;
using ORVCOFXCreditCardAccountRef = std::shared_ptr<ORVCOFXCreditCardAccount>;
using ORVCOFXInvestmentAccountRef = std::shared_ptr<ORVCOFXInvestmentAccount>;
using ORVCOFXLoanAccountRef = std::shared_ptr<ORVCOFXLoanAccount>;
