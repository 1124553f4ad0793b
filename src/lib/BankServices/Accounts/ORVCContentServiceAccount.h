/*
 * Declares a common account type and four kinds derived from it, which add accessors but no data
 * members: what they return is worked out from the response data held by the base object. Code
 * that handles mixed accounts can use the virtual balance, currency and class name, while details
 * need the concrete kind. Absent money values come back as null references and absent dates or
 * rates as nullopt, so callers test before use.
 */
#pragma once
// The accounts a user's content-service item holds at a site: the common part and the bank,
// card, loan and investment kinds, each computed from the response object's data.

#include "BankServices/ContentService/ORVCMoneyValue.h"
#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"
#include "platform/Date.h"

#include <QVariantList>

#include <optional>

// These four texts are compared with the response's card type without regard to case, and the
// implementation lists them in the order of the numeric codes.
inline const QString ORVCCardAccountTypeUnknownString = QStringLiteral("unknown");
inline const QString ORVCCardAccountTypeCreditString = QStringLiteral("credit");
inline const QString ORVCCardAccountTypeChargeString = QStringLiteral("charge");
inline const QString ORVCCardAccountTypeOtherString = QStringLiteral("other");

// Usable by itself for an account of no particular kind; it then has no balance and no currency.
class ORV_BANK_SERVICES_EXPORT ORVCContentServiceAccount : public ORVCServiceResponseObject {
public:
    qint64 identifier() const;
    // "lastRefreshTime" as whole seconds since 1970; 1970-01-01 itself when missing.
    orv::Date lastRefreshDate() const;
    qint64 contentServiceItemId() const;
    QString accountName() const;
    QString accountNumber() const;
    // The default means unknown rather than zero, so a sum over accounts has to skip it.
    virtual std::optional<orv::Decimal> accountBalance() const { return std::nullopt; }
    // An empty code means that no currency is known; the kinds return the same when their sources
    // are missing.
    virtual QString accountCurrencyCode() const { return {}; }
    // The transactions (response objects of the transaction kinds).
    QVariantList transactions() const;

    QString description() const;
    // Overridden in each kind together with makeInstance(); description() prints it, and both
    // should name the same class.
    QString className() const override { return QStringLiteral("ORVCContentServiceAccount"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
    // Takes the response key, not the accessor's name. The text is read as Latin-1, which suits
    // the plain ASCII literals passed here. The result can be null.
    ORVCMoneyValueRef moneyNamed(const char* key) const;
    // Gives nullopt when the data holds no such date, unlike lastRefreshDate(), which falls back
    // to the start of 1970.
    std::optional<orv::Date> dateNamed(const char* key) const;
};

// Deposits keep the sign the service sent, in contrast to cards and loans.
class ORV_BANK_SERVICES_EXPORT ORVCBankAccount : public ORVCContentServiceAccount {
public:
    QString accountType() const;
    ORVCMoneyValueRef availableBalance() const { return moneyNamed("availableBalance"); }
    ORVCMoneyValueRef currentBalance() const { return moneyNamed("currentBalance"); }
    // The key ends in "Ytd" while the method ends in "YTD". Keys have to match the response's
    // spelling, so the literal should not be adapted to the method name.
    ORVCMoneyValueRef interestEarnedYTD() const { return moneyNamed("interestEarnedYtd"); }
    // Percent a year.
    std::optional<orv::Decimal> interestRate() const;
    // The current balance, else the available one.
    std::optional<orv::Decimal> accountBalance() const override;
    QString accountCurrencyCode() const override;
    QString className() const override { return QStringLiteral("ORVCBankAccount"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// The money accessors return amounts as the service sent them; the sign is changed in
// accountBalance() alone. Mixing runningBalance() with accountBalance() in one sum therefore mixes
// two sign rules.
class ORV_BANK_SERVICES_EXPORT ORVCCreditCardAccount : public ORVCContentServiceAccount {
public:
    // 0 unknown, 1 credit, 2 charge, 3 other.
    qint32 accountType() const;
    // The running balance negated: a card's debt is a negative balance.
    std::optional<orv::Decimal> accountBalance() const override;
    QString accountCurrencyCode() const override;
    ORVCMoneyValueRef creditLine() const { return moneyNamed("creditLine"); }
    std::optional<orv::Decimal> annualPercentageRate() const;
    ORVCMoneyValueRef interestPaidYTD() const { return moneyNamed("interestPaidYtd"); }
    ORVCMoneyValueRef availableCredit() const { return moneyNamed("availableCredit"); }
    ORVCMoneyValueRef currentInterestDue() const { return moneyNamed("currentInterestDue"); }
    std::optional<orv::Date> lastPaymentDate() const { return dateNamed("lastPaymentDate"); }
    ORVCMoneyValueRef lastPaymentAmount() const { return moneyNamed("lastPaymentAmount"); }
    std::optional<orv::Date> nextPaymentDate() const { return dateNamed("nextPaymentDate"); }
    ORVCMoneyValueRef minimumAmountDue() const { return moneyNamed("minimumAmountDue"); }
    // Also supplies the account's currency code, so it matters even where the amount due is not
    // shown.
    ORVCMoneyValueRef totalAmountDue() const { return moneyNamed("totalAmountDue"); }
    // Positive for money owed: 120.00 here appears as -120.00 in accountBalance().
    ORVCMoneyValueRef runningBalance() const { return moneyNamed("runningBalance"); }
    QString className() const override { return QStringLiteral("ORVCCreditCardAccount"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// Follows the card's sign rule, with the principal as the amount owed. Its type is a number, as
// for cards, but with different codes, so the two must not be compared.
class ORV_BANK_SERVICES_EXPORT ORVCLoanAccount : public ORVCContentServiceAccount {
public:
    // 0 without a type text, 1 "Mortgage" (any case), 2 any other text.
    qint32 accountType() const;
    // The principal balance negated.
    std::optional<orv::Decimal> accountBalance() const override;
    // The first currency among the stored principal, original amount, minimum due, last and next payment.
    QString accountCurrencyCode() const override;
    QString lender() const;
    // The unsigned source of accountBalance(), and the first place where the currency is looked
    // for.
    ORVCMoneyValueRef principalBalance() const { return moneyNamed("principalBalance"); }
    std::optional<orv::Decimal> interestRate() const;
    QString interestRateType() const;
    // Free text from the service; it is not parsed into a number of months or years.
    QString term() const;
    std::optional<orv::Date> maturityDate() const { return dateNamed("maturityDate"); }
    std::optional<orv::Date> nextPaymentDate() const { return dateNamed("nextPaymentDate"); }
    ORVCMoneyValueRef nextPaymentAmount() const { return moneyNamed("nextPaymentAmount"); }
    std::optional<orv::Date> lastPaymentDate() const { return dateNamed("lastPaymentDate"); }
    ORVCMoneyValueRef lastPaymentAmount() const { return moneyNamed("lastPaymentAmount"); }
    ORVCMoneyValueRef minimumAmountDue() const { return moneyNamed("minimumAmountDue"); }
    ORVCMoneyValueRef originalLoanAmount() const { return moneyNamed("originalLoanAmount"); }
    std::optional<orv::Date> originationDate() const { return dateNamed("originationDate"); }
    QString className() const override { return QStringLiteral("ORVCLoanAccount"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// Adds several partial balances and the holdings. The balance is the service's own total, not a
// sum of these parts.
class ORV_BANK_SERVICES_EXPORT ORVCInvestmentAccount : public ORVCContentServiceAccount {
public:
    QString accountType() const;
    ORVCMoneyValueRef cashBalance() const { return moneyNamed("cashBalance"); }
    ORVCMoneyValueRef totalBalance() const { return moneyNamed("totalBalance"); }
    ORVCMoneyValueRef cmaBalance() const { return moneyNamed("cmaBalance"); }
    ORVCMoneyValueRef fundsAvailableAmount() const { return moneyNamed("fundsAvailableAmount"); }
    ORVCMoneyValueRef moneyMarketBalance() const { return moneyNamed("moneyMarketBalance"); }
    // A single holding sent without a list around it comes back as a list of one, and missing
    // holdings as an empty list.
    QVariantList holdings() const;
    // The total balance.
    std::optional<orv::Decimal> accountBalance() const override;
    QString accountCurrencyCode() const override;
    QString className() const override { return QStringLiteral("ORVCInvestmentAccount"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
