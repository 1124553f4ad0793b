#pragma once
// Transactions of direct-access accounts: their direction (given by a numeric subtype, a type
// text or neither) and the signs of amounts and share quantities that follow from it.

#include "BankServices/ContentService/ORVCMoneyValue.h"
#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "platform/Date.h"

#include <optional>

inline const QString ORVCTransactionTypeCreditString = QStringLiteral("credit");
inline const QString ORVCTransactionTypeDebitString = QStringLiteral("debit");
inline const QString ORVCTransactionTypeOtherString = QStringLiteral("other");
inline const QString ORVCTransactionTypeUnknownString = QStringLiteral("unknown");

enum ORVCContentServiceTransactionType : qint32 {
    ORVCContentServiceTransactionTypeCredit = 1,
    ORVCContentServiceTransactionTypeDebit = 2,
    ORVCContentServiceTransactionTypeOther = 3,
};

class ORV_BANK_SERVICES_EXPORT ORVCContentServiceTransaction : public ORVCServiceResponseObject {
public:
    qint64 identifier() const;
    qint64 accountId() const;
    // Credit, debit or other.
    ORVCContentServiceTransactionType type() const;
    qint32 subtype() const;
    // A status other than "posted" or "Cleared" (any case).
    bool pending() const;
    // The posting date when present, else the transaction date.
    std::optional<orv::Date> transactionDate() const;
    // Credits never negative, debits and "other" never positive.
    std::optional<orv::Decimal> transactionAmount() const;
    QString transactionCurrency() const;
    qint64 postOrder() const;
    QString merchantName() const;
    QString detail() const;
    QString categorizationKeyword() const;
    qint64 categorizationId() const;

    // The direction of a subtype by the service's table: 1 credit, 2 debit; 2 outside 1 to 202.
    static ORVCContentServiceTransactionType directionForSubtype(qint32 subtype);

    QString description() const;
    QString className() const override { return QStringLiteral("ORVCContentServiceTransaction"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
    // The direction the subtypes of securities movements take from the share quantity.
    virtual ORVCContentServiceTransactionType directionForQuantityDependentSubtype() const;
};

class ORV_BANK_SERVICES_EXPORT ORVCBankTransaction : public ORVCContentServiceTransaction {
public:
    qint64 checkNumber() const;
    QString className() const override { return QStringLiteral("ORVCBankTransaction"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCCreditCardTransaction : public ORVCContentServiceTransaction {
public:
    QString className() const override { return QStringLiteral("ORVCCreditCardTransaction"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCLoanTransaction : public ORVCContentServiceTransaction {
public:
    ORVCMoneyValueRef principalAmount() const;
    ORVCMoneyValueRef interestAmount() const;
    ORVCMoneyValueRef runningBalance() const;
    QString className() const override { return QStringLiteral("ORVCLoanTransaction"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

class ORV_BANK_SERVICES_EXPORT ORVCInvestmentTransaction : public ORVCContentServiceTransaction {
public:
    ORVCMoneyValueRef commission() const;
    ORVCMoneyValueRef orderHandlingFee() const;
    ORVCMoneyValueRef SECFee() const;
    ORVCMoneyValueRef price() const;
    std::optional<orv::Decimal> netAmount() const;
    // Subtypes 4, 15, 27, 32, 127 and 128.
    bool doesTransactionDisposeShares() const;
    // Negative for a disposal, positive otherwise; absent when missing.
    std::optional<orv::Decimal> quantity() const;
    QString symbol() const;
    QString reason() const;
    QString className() const override { return QStringLiteral("ORVCInvestmentTransaction"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
    ORVCContentServiceTransactionType directionForQuantityDependentSubtype() const override;
};
