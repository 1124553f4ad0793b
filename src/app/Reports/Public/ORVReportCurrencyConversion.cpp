/*
 * Adds up line amounts in one currency and, when a rate is lacking, gives no figure but the
 * currency pairs that stopped it. Both totals create a list of missing pairs, hand it to the rate
 * handler, which fills it during the summing, and copy it into the result only when the total
 * fails. The amount's own methods then merge such results and turn the pairs into text. The pair
 * string is both built and split here, so its separator must stay the same in both places.
 */
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingPlainAmounts.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <QCoreApplication>

namespace {

QString reportCurrencyConversionPair(const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to)
{
    // A null currency still yields a pair, such as "? → USD", so the failure is reported rather
    // than lost.
    const auto code = [](const std::shared_ptr<ORVCAccountingCurrency>& currency) {
        return currency ? currency->code() : QStringLiteral("?");
    };
    return code(from) + QStringLiteral(" → ") + code(to);
}

} // namespace

QString ORVReportAmount::unavailableReason() const
{
    if (isAvailable())
        return {};
    QStringList lines;
    for (const QString& pair : missingCurrencyPairs) {
        const QStringList codes = pair.split(QStringLiteral(" → "));
        lines.append(QCoreApplication::translate("ORVReportCurrencyConversion", "No exchange rate from %1 to %2")
                         .arg(codes.value(0), codes.value(1)));
    }
    // An amount can be unavailable without any pair: the totals return that when no target
    // currency is given and the lines' currencies differ.
    if (lines.isEmpty())
        lines.append(QCoreApplication::translate("ORVReportCurrencyConversion", "The amounts are in several currencies"));
    return lines.join(QLatin1Char('\n'));
}

ORVReportAmount ORVReportAmount::adding(const ORVReportAmount& other) const
{
    ORVReportAmount sum;
    if (amount && other.amount)
        sum.amount = *amount + *other.amount;
    // The pairs of both sides are merged before the sum is judged. An available 5 plus an amount
    // lacking "EUR → USD" gives no amount and that pair, not 5.
    QStringList pairs = missingCurrencyPairs + other.missingCurrencyPairs;
    pairs.removeDuplicates();
    pairs.sort();
    sum.missingCurrencyPairs = sum.amount ? QStringList() : pairs;
    return sum;
}

ORVCAccountingExchangeRateHandler ORVReportCurrencyConversion::exchangeRateHandler(const std::shared_ptr<QStringList>& missingPairs)
{
    // The handler keeps its own reference to the list, so it may outlive the caller's. The date
    // argument is ignored: the same stored rate serves every date.
    return [missingPairs](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
                          const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        // Equal ids need no stored rate. Two null currencies do not count as equal and end up as a
        // missing pair.
        if (from && to && from->uniqueId() == to->uniqueId())
            return orv::Decimal::one();
        std::optional<orv::Decimal> rate;
        if (from && to) {
            // The rate is looked up in the target currency's context; a null at any step leaves
            // the rate empty.
            const auto context = accountingContext(*to);
            const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
            const auto stored = exchange ? exchange->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
            rate = stored ? stored->exchangeRate() : std::nullopt;
        }
        if (!rate && missingPairs) {
            const QString pair = reportCurrencyConversionPair(from, to);
            if (!missingPairs->contains(pair))
                missingPairs->append(pair);
        }
        return rate;
    };
}

ORVReportAmount ORVReportCurrencyConversion::totalForLineItems(const ORVCAccountingLineItemList& lineItems,
                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency, qint32 sumType)
{
    ORVReportAmount total;
    if (!currency) {
        // Nothing to convert into: amounts of several currencies have no sum.
        std::shared_ptr<ORVCAccountingCurrency> shared;
        // Lines without a currency are skipped in this check, so EUR, none, EUR passes while EUR,
        // USD returns unavailable. Currencies are compared by pointer here, not by id.
        for (const auto& lineItem : lineItems) {
            const auto accountCurrency = lineItem ? lineItem->accountCurrency() : nullptr;
            if (shared && accountCurrency && accountCurrency != shared)
                return total;
            if (accountCurrency)
                shared = accountCurrency;
        }
    }
    const auto missingPairs = std::make_shared<QStringList>();
    // The leading :: reaches the free function; without it the name would resolve to this class's
    // own member. The pairs are complete only after this call returns.
    total.amount = ::totalForLineItems(lineItems, currency, sumType, exchangeRateHandler(missingPairs));
    if (!total.amount) {
        missingPairs->sort();
        total.missingCurrencyPairs = *missingPairs;
    }
    return total;
}

ORVReportAmount ORVReportCurrencyConversion::totalForLineAmounts(const QList<LineAmount>& lines,
                                                                 const std::shared_ptr<ORVCAccountingCurrency>& currency, qint32 sumType)
{
    ORVReportAmount total;
    if (!currency) {
        std::shared_ptr<ORVCAccountingCurrency> shared;
        for (const LineAmount& line : lines) {
            if (shared && line.accountCurrency && line.accountCurrency != shared)
                return total;
            if (line.accountCurrency)
                shared = line.accountCurrency;
        }
    }
    const auto missingPairs = std::make_shared<QStringList>();
    const ORVCAccountingExchangeRateHandler handler = exchangeRateHandler(missingPairs);
    orv::Decimal sum;
    orv::Error failure;
    for (const LineAmount& line : lines) {
        orv::Decimal amount = line.accountAmount;
        // The filter looks at the account amount before conversion, so a dropped line never needs
        // a rate. Of -30, 0 and 50, decreases keep -30, increases keep 50 and all keeps both but
        // not the zero.
        const bool kept = (sumType == ORVCAccountingSumAll && !amount.isZero())
            || (sumType == ORVCAccountingSumDecreases && amount.sign() < 0) || (sumType == ORVCAccountingSumIncreases && amount.sign() > 0);
        if (!kept)
            continue;
        if (currency && line.accountCurrency != currency) {
            // The line item's own rate for the currency comes first; the stored rate is asked only
            // when there is none or no line item.
            std::optional<orv::Decimal> factor =
                line.lineItem ? line.lineItem->accountAmountExchangeRateForCurrency(currency) : std::nullopt;
            if (!factor) {
                const auto transaction = line.lineItem ? line.lineItem->transaction() : nullptr;
                factor = handler(line.accountCurrency, currency, transaction ? transaction->date() : std::nullopt);
            }
            // The first kept line without a rate ends the summing, so the result names that one
            // pair even if later lines lack others.
            if (!factor) {
                missingPairs->sort();
                total.missingCurrencyPairs = *missingPairs;
                return total; // never added unconverted
            }
            amount = orvcConvertedAmount(amount, *factor, currency);
        }
        sum = sum.adding(amount, nullptr, &failure);
    }
    // With an empty list or no kept line the amount is still set, to the starting sum, so the
    // result counts as available.
    total.amount = sum;
    return total;
}

QString ORVReportCurrencyConversion::reportCurrencyID(const QString& configuredCurrencyID,
                                                      const std::shared_ptr<ORVCAccountingContext>& context)
{
    QString currencyID = configuredCurrencyID;
    // A configured id wins without touching the context. The block is waited for, which makes
    // capturing the local by reference valid; with no context or no display currency the id stays
    // empty.
    if (currencyID.isEmpty() && context)
        context->performBlockAndWait([&] {
            if (const auto display = ORVAccountingContextUIState::displayCurrency(*context))
                currencyID = display->uniqueId();
        });
    return currencyID;
}
