#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QCoreApplication>

namespace {

QString reportCurrencyConversionPair(const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to)
{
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
    if (lines.isEmpty())
        lines.append(QCoreApplication::translate("ORVReportCurrencyConversion", "The amounts are in several currencies"));
    return lines.join(QLatin1Char('\n'));
}

ORVReportAmount ORVReportAmount::adding(const ORVReportAmount& other) const
{
    ORVReportAmount sum;
    if (amount && other.amount)
        sum.amount = *amount + *other.amount;
    QStringList pairs = missingCurrencyPairs + other.missingCurrencyPairs;
    pairs.removeDuplicates();
    pairs.sort();
    sum.missingCurrencyPairs = sum.amount ? QStringList() : pairs;
    return sum;
}

ORVCAccountingExchangeRateHandler ORVReportCurrencyConversion::exchangeRateHandler(const std::shared_ptr<QStringList>& missingPairs)
{
    return [missingPairs](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
                          const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (from && to && from->uniqueId() == to->uniqueId())
            return orv::Decimal::one();
        std::optional<orv::Decimal> rate;
        if (from && to) {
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
        for (const auto& lineItem : lineItems) {
            const auto accountCurrency = lineItem ? lineItem->accountCurrency() : nullptr;
            if (shared && accountCurrency && accountCurrency != shared)
                return total;
            if (accountCurrency)
                shared = accountCurrency;
        }
    }
    const auto missingPairs = std::make_shared<QStringList>();
    total.amount = ::totalForLineItems(lineItems, currency, sumType, exchangeRateHandler(missingPairs));
    if (!total.amount) {
        missingPairs->sort();
        total.missingCurrencyPairs = *missingPairs;
    }
    return total;
}
