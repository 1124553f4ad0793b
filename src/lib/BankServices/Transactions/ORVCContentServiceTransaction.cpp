#include "BankServices/Transactions/ORVCContentServiceTransaction.h"

#include "BankServices/ContentService/ORVCDirectAccessValues.h"
#include "BankServices/Diagnostics/ORVCBankServicesLogCategory.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QDateTime>
#include <QSet>

using namespace orvc_direct_access;

namespace {

// Subtypes from 1 to 202 that are debits; every other one in that range is a credit.
bool transactionSubtypeIsDebit(qint32 subtype)
{
    static const QSet<qint32> debits = [] {
        QSet<qint32> set;
        const auto range = [&set](qint32 first, qint32 last) {
            for (qint32 value = first; value <= last; ++value)
                set.insert(value);
        };
        for (qint32 single : {2,  3,  14,  17,  20,  30,  31,  34,  35,  48,  49,  51,  59,  60,  67,  80,
                              97, 98, 102, 114, 116, 125, 133, 134, 137, 138, 140, 143, 145, 155, 169, 175})
            set.insert(single);
        range(22, 25);
        range(43, 46);
        range(53, 56);
        range(62, 65);
        range(69, 71);
        range(73, 75);
        range(87, 89);
        range(93, 95);
        range(118, 122);
        range(164, 166);
        range(177, 201);
        return set;
    }();
    return debits.contains(subtype);
}

} // namespace

qint64 ORVCContentServiceTransaction::identifier() const
{
    return number(data(), QStringLiteral("identifier"));
}

qint64 ORVCContentServiceTransaction::accountId() const
{
    return number(data(), QStringLiteral("accountId"));
}

qint32 ORVCContentServiceTransaction::subtype() const
{
    return static_cast<qint32>(number(data(), QStringLiteral("typeId")));
}

ORVCContentServiceTransactionType ORVCContentServiceTransaction::directionForSubtype(qint32 subtype)
{
    if (subtype < 1 || subtype > 202)
        return ORVCContentServiceTransactionTypeDebit;
    return transactionSubtypeIsDebit(subtype) ? ORVCContentServiceTransactionTypeDebit : ORVCContentServiceTransactionTypeCredit;
}

ORVCContentServiceTransactionType ORVCContentServiceTransaction::directionForQuantityDependentSubtype() const
{
    return ORVCContentServiceTransactionTypeCredit;
}

ORVCContentServiceTransactionType ORVCContentServiceTransaction::type() const
{
    const qint32 sub = subtype();
    switch (sub) {
    case 3:
    case 65:
        return ORVCContentServiceTransactionTypeDebit;
    case 4:
    case 127:
        return ORVCContentServiceTransactionTypeCredit;
    case 40:
    case 41:
    case 96:
    case 124:
    case 129:
    case 130:
    case 147:
    case 168:
        return directionForQuantityDependentSubtype();
    default:
        break;
    }
    const QString text = string(data(), QStringLiteral("type"));
    if (text.compare(ORVCTransactionTypeCreditString, Qt::CaseInsensitive) == 0)
        return ORVCContentServiceTransactionTypeCredit;
    if (text.compare(ORVCTransactionTypeDebitString, Qt::CaseInsensitive) == 0)
        return ORVCContentServiceTransactionTypeDebit;
    if (text.compare(ORVCTransactionTypeOtherString, Qt::CaseInsensitive) == 0)
        return ORVCContentServiceTransactionTypeOther;
    qCDebug(orvBankServicesLog).noquote() << QStringLiteral("Transaction type not specified. Subtype is: %1").arg(sub);
    return directionForSubtype(sub);
}

bool ORVCContentServiceTransaction::pending() const
{
    const QString status = string(data(), QStringLiteral("status"));
    return !status.isNull() && status.compare(QLatin1String("posted"), Qt::CaseInsensitive) != 0
        && status.compare(QLatin1String("Cleared"), Qt::CaseInsensitive) != 0;
}

std::optional<orv::Date> ORVCContentServiceTransaction::transactionDate() const
{
    if (data().contains(QStringLiteral("postDate")))
        return date(data(), QStringLiteral("postDate"));
    return date(data(), QStringLiteral("transactionDate"));
}

std::optional<orv::Decimal> ORVCContentServiceTransaction::transactionAmount() const
{
    const ORVCMoneyValueRef amount = money(data(), QStringLiteral("transactionAmount"));
    std::optional<orv::Decimal> value = amount ? amount->decimalValue() : std::nullopt;
    if (!value)
        return std::nullopt;
    const bool credit = type() == ORVCContentServiceTransactionTypeCredit;
    if ((credit && value->sign() < 0) || (!credit && value->sign() > 0))
        value = value->negated();
    return value;
}

QString ORVCContentServiceTransaction::transactionCurrency() const
{
    const ORVCMoneyValueRef amount = storedMoney(data(), QStringLiteral("transactionAmount"));
    return amount ? amount->currencyCode() : QString();
}

qint64 ORVCContentServiceTransaction::postOrder() const
{
    return number(data(), QStringLiteral("postOrder"));
}

QString ORVCContentServiceTransaction::merchantName() const
{
    return string(data(), QStringLiteral("merchantName"));
}

QString ORVCContentServiceTransaction::detail() const
{
    return string(data(), QStringLiteral("detail"));
}

QString ORVCContentServiceTransaction::categorizationKeyword() const
{
    return string(data(), QStringLiteral("categorizationKeyword"));
}

qint64 ORVCContentServiceTransaction::categorizationId() const
{
    return number(data(), QStringLiteral("categorizationId"));
}

QString ORVCContentServiceTransaction::description() const
{
    const auto when = transactionDate();
    const auto amount = transactionAmount();
    return QStringLiteral("<%1: 0x%2, date: %3, amount: %4>")
        .arg(className(), QString::number(quintptr(this), 16), when ? when->toQDateTime().toString(Qt::ISODate) : QStringLiteral("(null)"),
             amount ? amount->toString() : QStringLiteral("(null)"));
}

std::shared_ptr<ORVFSerializableObject> ORVCContentServiceTransaction::makeInstance() const
{
    return std::make_shared<ORVCContentServiceTransaction>();
}

qint64 ORVCBankTransaction::checkNumber() const
{
    return number(data(), QStringLiteral("checkNumber"));
}

std::shared_ptr<ORVFSerializableObject> ORVCBankTransaction::makeInstance() const
{
    return std::make_shared<ORVCBankTransaction>();
}

std::shared_ptr<ORVFSerializableObject> ORVCCreditCardTransaction::makeInstance() const
{
    return std::make_shared<ORVCCreditCardTransaction>();
}

ORVCMoneyValueRef ORVCLoanTransaction::principalAmount() const
{
    return money(data(), QStringLiteral("principalAmount"));
}

ORVCMoneyValueRef ORVCLoanTransaction::interestAmount() const
{
    return money(data(), QStringLiteral("interestAmount"));
}

ORVCMoneyValueRef ORVCLoanTransaction::runningBalance() const
{
    return money(data(), QStringLiteral("runningBalance"));
}

std::shared_ptr<ORVFSerializableObject> ORVCLoanTransaction::makeInstance() const
{
    return std::make_shared<ORVCLoanTransaction>();
}

ORVCMoneyValueRef ORVCInvestmentTransaction::commission() const
{
    return money(data(), QStringLiteral("commission"));
}

ORVCMoneyValueRef ORVCInvestmentTransaction::orderHandlingFee() const
{
    return money(data(), QStringLiteral("orderHandlingFee"));
}

ORVCMoneyValueRef ORVCInvestmentTransaction::SECFee() const
{
    return money(data(), QStringLiteral("secFee"));
}

ORVCMoneyValueRef ORVCInvestmentTransaction::price() const
{
    return money(data(), QStringLiteral("price"));
}

std::optional<orv::Decimal> ORVCInvestmentTransaction::netAmount() const
{
    return decimal(data(), QStringLiteral("netAmount"));
}

bool ORVCInvestmentTransaction::doesTransactionDisposeShares() const
{
    switch (subtype()) {
    case 4:
    case 15:
    case 27:
    case 32:
    case 127:
    case 128:
        return true;
    default:
        return false;
    }
}

std::optional<orv::Decimal> ORVCInvestmentTransaction::quantity() const
{
    std::optional<orv::Decimal> value = decimal(data(), QStringLiteral("quantity"));
    if (!value || value->isNaN())
        return value;
    const orv::Decimal magnitude = value->absolute();
    return doesTransactionDisposeShares() ? magnitude.negated() : magnitude;
}

QString ORVCInvestmentTransaction::symbol() const
{
    return string(data(), QStringLiteral("symbol"));
}

QString ORVCInvestmentTransaction::reason() const
{
    return string(data(), QStringLiteral("reason"));
}

std::shared_ptr<ORVFSerializableObject> ORVCInvestmentTransaction::makeInstance() const
{
    return std::make_shared<ORVCInvestmentTransaction>();
}

ORVCContentServiceTransactionType ORVCInvestmentTransaction::directionForQuantityDependentSubtype() const
{
    const auto shares = quantity();
    return shares && shares->sign() > 0 ? ORVCContentServiceTransactionTypeDebit : ORVCContentServiceTransactionTypeCredit;
}
