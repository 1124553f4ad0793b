/*
 * Turns amounts into text and text back into amounts through a currency's formatter, and words the
 * total of a register's selection. The formatter may be null throughout: the lookups answer null
 * when a link is missing, and writing and reading then both fall back to plain decimal text.
 */
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVAccountExchangeRates.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QObject>

std::shared_ptr<ORVFNumberFormatter> orvAccountAmountFormatter(const ORVCAccountingAccountBase* account)
{
    // Each step accepts a null from the one before, so a missing account, currency or currency
    // info ends in a null formatter instead of a crash.
    const auto currency = account ? account->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    return info ? info->formatter() : nullptr;
}

std::shared_ptr<ORVFNumberFormatter> orvCurrencyAmountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return currency ? currency->formatter() : nullptr;
}

QString orvAccountAmountText(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& amount)
{
    if (!amount)
        return QString();
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

bool orvParseAccountAmount(const std::shared_ptr<ORVFNumberFormatter>& formatter, const QString& text, std::optional<orv::Decimal>* amount,
                           orv::Error* error)
{
    // Blank text succeeds with no amount, which callers must keep apart from zero: "  " gives
    // none, while "0" read without a formatter gives 0.
    if (text.trimmed().isEmpty()) {
        *amount = std::nullopt;
        return true;
    }
    QVariant value;
    // On failure `*amount` keeps its earlier value, since it is written only after the text has
    // been read.
    if (formatter) {
        if (!formatter->getObjectValue(&value, text, nullptr, error))
            return false;
    } else {
        const orv::Decimal plain = orv::Decimal::fromString(text.trimmed());
        if (plain.isNaN())
            return orv::setError(error,
                                 orv::Error(QStringLiteral("NSCocoaErrorDomain"), 2048,
                                            {{orv::NSLocalizedDescriptionKey, QObject::tr("\"%1\" is not an amount.").arg(text)}}));
        value = QVariant::fromValue(plain);
    }
    // The formatter answers a variant; one that does not convert to a decimal is read again
    // through its text.
    if (value.canConvert<orv::Decimal>())
        *amount = value.value<orv::Decimal>();
    else
        *amount = orv::Decimal::fromString(value.toString());
    return true;
}

ORVCAccountingExchangeRateHandler orvAccountExchangeRateHandler()
{
    return ORVReportCurrencyConversion::exchangeRateHandler();
}

QString orvSelectedLineItemsTotalText(const QList<std::shared_ptr<ORVCAccountingLineItem>>& selection,
                                      const ORVCAccountingAccountBase& account, std::optional<qint64> shownCount)
{
    const auto currency = account.currency();
    const auto total = totalForLineItems(selection, currency, ORVCAccountingSumAll, orvAccountExchangeRateHandler());
    const QString amount = total ? orvAccountAmountText(orvAccountAmountFormatter(&account), total) : QObject::tr("Unavailable");
    if (!shownCount)
        return QObject::tr("%1 selected: %2").arg(selection.size()).arg(amount);
    // The amount is filled in last, so nothing in its text can be taken for a place marker. A
    // shown count of 0 still gives this longer form, because only a missing count selects the
    // short one.
    return QObject::tr("%1 of %2 selected: %3").arg(selection.size()).arg(*shownCount).arg(amount);
}
