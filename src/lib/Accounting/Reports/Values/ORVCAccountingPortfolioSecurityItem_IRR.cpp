/*
 * Works out a holding's internal rate of return and its daily price change. For the rate, the
 * lots, sales, incomes and closing value become a list of dated flows, which the amortization
 * calculator reads through a callback as pairs of time and signed amount. The daily change looks
 * up the security's price history and passes the question on to it. Both reach the accounting
 * context through the security, so a holding without one gets a default calendar and no daily
 * change.
 */
#include "Accounting/Reports/Values/ORVCAccountingPortfolioSecurityItem_IRR.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityIncome.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLotItem.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Values/ORVCAccountingSecurityPriceItem_IntradayChange.h"
#include "Accounting/Reports/Values/ORVInvestmentIRRItem.h"
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "platform/Calendar.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QVariantList>

namespace {

std::shared_ptr<ORVCAccountingContext> holdingAccountingContext(const ORVCAccountingPortfolioSecurityItem& item)
{
    const auto& security = item.security();
    const auto objectContext = security ? security->managedObjectContext() : nullptr;
    return objectContext ? ORVCAccountingContext::accountingContextForManagedObjectContext(*objectContext) : nullptr;
}

orv::Decimal amountOrZero(const ORVFAmount& amount)
{
    return amount.value_or(orv::Decimal());
}

// The flows of the holding in the order the rate's series takes them.
QList<ORVInvestmentIRRItem> holdingCashFlows(const ORVCAccountingPortfolioSecurityItem& item, const std::optional<orv::Date>& startDate,
                                             const ORVFAmount& startPrice, const std::optional<orv::Date>& endDate)
{
    // One date alone does not limit the flows, though an end date still sets the day of the
    // closing value.
    const bool filtered = startDate && endDate;
    // The start day counts and the end day does not: from 1 January to 1 February, a sale on 1
    // January is in and one on 1 February is out, so adjoining ranges never share a flow.
    const auto inRange = [&](const orv::Date& date) { return !filtered || (!(*startDate > date) && *endDate > date); };
    QList<ORVInvestmentIRRItem> flows;
    for (const auto& lot : item.lots()) {
        if (!lot)
            continue;
        if (inRange(lot->purchaseDate())) {
            flows.append({lot->purchaseDate(), lot->costBasis(), std::nullopt});
        } else if (filtered && startPrice && lot->purchaseDate() < *startDate) {
            // A lot held before the range is bought, as it were, at the start price on the start date.
            const orv::Decimal sharesThen = lot->numberOfSharesOnDate(startDate, false);
            // With a start price of 20 in the account's currency, a multiplier of 100 and 3
            // shares, the flow is -6000, negated because the series takes money paid as negative.
            if (!sharesThen.isZero())
                flows.append({*startDate,
                              item.accountPriceOfSecurityPrice(startPrice)
                                  ->multiplying(item.perSharePriceMultiplier())
                                  .multiplying(sharesThen)
                                  .negated(),
                              std::nullopt});
        }
        for (const auto& lotItem : lot->sales()) {
            // Lot items that are not sales fail the cast and add no flow.
            const auto sale = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotSale>(lotItem);
            if (sale && inRange(sale->saleDate()))
                flows.append({sale->saleDate(), std::nullopt, sale->netProceeds()});
        }
    }
    for (const auto& income : item.incomes()) {
        if (income && inRange(income->incomeDate()))
            flows.append({income->incomeDate(), std::nullopt, amountOrZero(income->incomeAmount())});
    }
    const orv::Date valueDate = endDate.value_or(orv::Date::now());
    // Without this flow, shares bought and never sold would count as money paid with nothing but
    // income coming back.
    if (!item.numberOfSharesOnDate(valueDate, true).isZero())
        flows.append({valueDate, std::nullopt, item.accountValueOfHoldingValue(item.holdingValueForDate(valueDate))});
    return flows;
}

} // namespace

ORVFAmount orvcHoldingInternalRateOfReturn(const ORVCAccountingPortfolioSecurityItem& item, const std::optional<orv::Date>& startDate,
                                           const ORVFAmount& startPrice, const std::optional<orv::Date>& endDate, const ORVFAmount&)
{
    // Times count from the earliest purchase, even one before the range: with lots of March 2020
    // and June 2021, a range starting in 2022 is still timed from March 2020. Without lots the
    // reference stays at now.
    orv::Date referenceDate = orv::Date::now();
    for (const auto& lot : item.lots()) {
        if (lot && lot->purchaseDate() < referenceDate)
            referenceDate = lot->purchaseDate();
    }
    const auto context = holdingAccountingContext(item);
    const orv::Calendar calendar = context ? context->contextCalendar() : orv::Calendar();
    const QList<ORVInvestmentIRRItem> flows = holdingCashFlows(item, startDate, startPrice, endDate);
    QVariantList dataset;
    dataset.reserve(flows.size());
    // The dataset carries only positions; the callback finds each flow by its index, so the list
    // must stay unchanged during the call.
    for (qsizetype index = 0; index < flows.size(); ++index)
        dataset.append(index);
    return ORVFAmortizationCalculator::internalRateOfReturnForDataset(dataset, {}, [&](const QVariant& element, qsizetype, bool*) {
        const ORVInvestmentIRRItem& flow = flows.at(element.toLongLong());
        // Each flow built above sets just one of the two amounts, so the sum is that amount with
        // its sign.
        const double amount = amountOrZero(flow.amountInvested).toDouble() + amountOrZero(flow.amountReturned).toDouble();
        return ORVFCashFlowPoint{ORVFAmortizationCalculator::annualIntervalFromDate(referenceDate, flow.date, &calendar), amount};
    });
}

ORVFAmount orvcHoldingDailyChange(const ORVCAccountingPortfolioSecurityItem& item, ORVFAmount* openPrice, ORVFAmount* closePrice,
                                  orv::Date date, bool* exactMatch)
{
    const auto context = holdingAccountingContext(item);
    const auto extension = context ? ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context) : nullptr;
    // An extension can exist only if the context was found through the security, so the security
    // is not null here.
    const auto history = extension ? extension->findSecurityPriceItemForId(item.security()->uniqueID(), false) : nullptr;
    if (!history)
        return std::nullopt;
    return orvcSecurityPriceDailyChange(*history, openPrice, closePrice, date, exactMatch);
}
