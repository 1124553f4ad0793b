/*
 * Computes account facts on demand from the key-value data of a service response, looking a key up
 * again at each call. The base class reads the common fields and supplies the key helpers; the
 * bank, card, loan and investment classes override balance and currency with their own choice of
 * source. What is owed on cards and loans is turned into a negative balance, so the kinds can be
 * added up with one sign rule. Missing amounts stay absent rather than becoming zero.
 */
#include "BankServices/Accounts/ORVCContentServiceAccount.h"

#include "BankServices/ContentService/ORVCDirectAccessValues.h"

using namespace orvc_direct_access;

namespace {

// A list entry: a list as it is, one value as a list of one.
QVariantList accountListEntry(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    // A missing key yields an invalid variant, which must become an empty list and not a list with
    // one blank entry.
    return value.isValid() ? QVariantList{value} : QVariantList{};
}

// An owed 250.00 becomes -250.00. A missing value, or one without a decimal amount, stays nullopt,
// so unknown is not shown as a zero debt.
std::optional<orv::Decimal> negatedAmount(const ORVCMoneyValueRef& value)
{
    const auto amount = value ? value->decimalValue() : std::nullopt;
    return amount ? std::optional(amount->negated()) : std::nullopt;
}

} // namespace

qint64 ORVCContentServiceAccount::identifier() const
{
    return number(data(), QStringLiteral("identifier"));
}

orv::Date ORVCContentServiceAccount::lastRefreshDate() const
{
    // The unit is seconds, not milliseconds: 86400 gives 2 January 1970 in UTC.
    return orv::Date::fromSecondsSince1970(static_cast<double>(number(data(), QStringLiteral("lastRefreshTime"))));
}

qint64 ORVCContentServiceAccount::contentServiceItemId() const
{
    return number(data(), QStringLiteral("contentServiceItemId"));
}

QString ORVCContentServiceAccount::accountName() const
{
    return string(data(), QStringLiteral("accountName"));
}

QString ORVCContentServiceAccount::accountNumber() const
{
    return string(data(), QStringLiteral("accountNumber"));
}

// The same rule applies whether the response carried several entries or one: callers receive a
// list in either case and need not test for a single object.
QVariantList ORVCContentServiceAccount::transactions() const
{
    return accountListEntry(data().value(QStringLiteral("transactions")));
}

QString ORVCContentServiceAccount::description() const
{
    // className() is virtual, so the text names the actual account kind. The two strings are
    // filled in one arg() call and the number in a second, since the multi-argument form used here
    // takes strings.
    return QStringLiteral("<%1: 0x%2, identifier: %3>").arg(className(), QString::number(quintptr(this), 16)).arg(identifier());
}

ORVCMoneyValueRef ORVCContentServiceAccount::moneyNamed(const char* key) const
{
    return money(data(), QString::fromLatin1(key));
}

std::optional<orv::Date> ORVCContentServiceAccount::dateNamed(const char* key) const
{
    return date(data(), QString::fromLatin1(key));
}

// Returns an empty object of this same class. Each account kind overrides it; a new kind that did
// not would inherit its parent's version and yield the parent's type.
std::shared_ptr<ORVFSerializableObject> ORVCContentServiceAccount::makeInstance() const
{
    return std::make_shared<ORVCContentServiceAccount>();
}

QString ORVCBankAccount::accountType() const
{
    return string(data(), QStringLiteral("accountType"));
}

std::optional<orv::Decimal> ORVCBankAccount::interestRate() const
{
    return decimal(data(), QStringLiteral("interestRate"));
}

std::optional<orv::Decimal> ORVCBankAccount::accountBalance() const
{
    // The choice depends on whether a current balance is present, not on its amount. With 0.00
    // current and 500.00 available the result is 0.00; the available balance serves when there is
    // no current one.
    const ORVCMoneyValueRef balance = currentBalance() ? currentBalance() : availableBalance();
    return balance ? balance->decimalValue() : std::nullopt;
}

QString ORVCBankAccount::accountCurrencyCode() const
{
    // Repeats the choice made in accountBalance(), so amount and currency come from the same money
    // value. Change both together.
    const ORVCMoneyValueRef balance = currentBalance() ? currentBalance() : availableBalance();
    return balance ? balance->currencyCode() : QString();
}

std::shared_ptr<ORVFSerializableObject> ORVCBankAccount::makeInstance() const
{
    return std::make_shared<ORVCBankAccount>();
}

qint32 ORVCCreditCardAccount::accountType() const
{
    const QString text = string(data(), QStringLiteral("accountType"));
    // The position in this array is the returned code, so the order is fixed by the codes
    // documented in the header, and the loop bound has to match the length. "CHARGE" gives 2.
    const QString names[] = {ORVCCardAccountTypeUnknownString, ORVCCardAccountTypeCreditString, ORVCCardAccountTypeChargeString,
                             ORVCCardAccountTypeOtherString};
    for (qint32 type = 0; type < 4; ++type)
        if (text.compare(names[type], Qt::CaseInsensitive) == 0)
            return type;
    // A missing or unfamiliar text shares code 0 with an explicit "unknown".
    return 0;
}

std::optional<orv::Decimal> ORVCCreditCardAccount::accountBalance() const
{
    return negatedAmount(runningBalance());
}

QString ORVCCreditCardAccount::accountCurrencyCode() const
{
    // The currency is taken from the total amount due, while the amount comes from the running
    // balance; either can be absent without the other.
    const ORVCMoneyValueRef due = totalAmountDue();
    return due ? due->currencyCode() : QString();
}

std::optional<orv::Decimal> ORVCCreditCardAccount::annualPercentageRate() const
{
    return decimal(data(), QStringLiteral("annualPercentageRate"));
}

std::shared_ptr<ORVFSerializableObject> ORVCCreditCardAccount::makeInstance() const
{
    return std::make_shared<ORVCCreditCardAccount>();
}

qint32 ORVCLoanAccount::accountType() const
{
    const QString text = string(data(), QStringLiteral("accountType"));
    // Tested first because an empty text would otherwise fall through the comparison and be
    // reported as 2. "mortgage" gives 1 and "Auto" gives 2.
    if (text.isEmpty())
        return 0;
    return text.compare(QLatin1String("Mortgage"), Qt::CaseInsensitive) == 0 ? 1 : 2;
}

std::optional<orv::Decimal> ORVCLoanAccount::accountBalance() const
{
    return negatedAmount(principalBalance());
}

QString ORVCLoanAccount::accountCurrencyCode() const
{
    // The order is the priority. A value that is present but has no currency code is passed over,
    // so a principal without a code and an original amount in USD give "USD".
    for (const char* key : {"principalBalance", "originalLoanAmount", "minimumAmountDue", "lastPaymentAmount", "nextPaymentAmount"})
        if (const ORVCMoneyValueRef value = storedMoney(data(), QString::fromLatin1(key)); value && !value->currencyCode().isEmpty())
            return value->currencyCode();
    return {};
}

QString ORVCLoanAccount::lender() const
{
    return string(data(), QStringLiteral("lender"));
}

std::optional<orv::Decimal> ORVCLoanAccount::interestRate() const
{
    return decimal(data(), QStringLiteral("interestRate"));
}

QString ORVCLoanAccount::interestRateType() const
{
    return string(data(), QStringLiteral("interestRateType"));
}

QString ORVCLoanAccount::term() const
{
    return string(data(), QStringLiteral("term"));
}

std::shared_ptr<ORVFSerializableObject> ORVCLoanAccount::makeInstance() const
{
    return std::make_shared<ORVCLoanAccount>();
}

QString ORVCInvestmentAccount::accountType() const
{
    return string(data(), QStringLiteral("accountType"));
}

QVariantList ORVCInvestmentAccount::holdings() const
{
    return accountListEntry(data().value(QStringLiteral("holdings")));
}

std::optional<orv::Decimal> ORVCInvestmentAccount::accountBalance() const
{
    // The cash balance is not used as a substitute: without a total the balance is unknown.
    const ORVCMoneyValueRef total = totalBalance();
    return total ? total->decimalValue() : std::nullopt;
}

QString ORVCInvestmentAccount::accountCurrencyCode() const
{
    // Here cash does serve as a fallback, so an account can report a currency while its balance is
    // absent.
    for (const char* key : {"totalBalance", "cashBalance"})
        if (const ORVCMoneyValueRef value = storedMoney(data(), QString::fromLatin1(key)); value && !value->currencyCode().isEmpty())
            return value->currencyCode();
    return {};
}

std::shared_ptr<ORVFSerializableObject> ORVCInvestmentAccount::makeInstance() const
{
    return std::make_shared<ORVCInvestmentAccount>();
}
