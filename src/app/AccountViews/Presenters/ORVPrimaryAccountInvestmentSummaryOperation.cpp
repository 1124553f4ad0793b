/*
 * Computes the figures behind an account's investment summary and pushes them, piece by piece, to
 * a consumer that is locked anew before each call, so it may disappear in mid-run. The run first
 * reads the account's cash lines once, then walks the portfolio's securities, gathering each one's
 * dated flows both for its own yearly rate and for a list that feeds the account's rate. The same
 * cash lines later give the uncleared totals and the year's deposits, and one list of bar dates
 * indexes both the goal plans and the bars, so these must stay in step. Cancellation is polled
 * between stages, and every way out of the run passes through one closing step. The grouping and
 * share functions at the end work on finished holdings and need no running operation.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryOperation.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingSecurityLineItemData.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityIncome.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLotItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountCashLines.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "Foundation/Amortization/ORVFAnnualIntervalCache.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <vector>

namespace {

// One dated cash flow of a rate of return: money put in (negative for purchases) or taken out.
struct InvestmentSummaryFlow {
    orv::Date date;
    double amount = 0;
};

// The yearly rate at which the flows' present value is zero, years counted from the reference.
std::optional<orv::Decimal> investmentSummaryRate(const QList<InvestmentSummaryFlow>& flows, const std::optional<orv::Date>& reference,
                                                  ORVFAnnualIntervalCache& years)
{
    // The solver walks a list of variants, so it is given the positions 0, 1, 2 and so on, and the
    // callback looks each flow up by its position. The flows need no variant type of their own
    // this way, but the list must not change while the solver runs.
    QVariantList dataset;
    dataset.reserve(flows.size());
    for (qsizetype index = 0; index < flows.size(); ++index)
        dataset.append(qint64(index));
    return ORVFAmortizationCalculator::internalRateOfReturnForDataset(dataset, {}, [&](const QVariant& element, qsizetype, bool*) {
        const InvestmentSummaryFlow& flow = flows.at(element.toLongLong());
        ORVFCashFlowPoint point;
        // The reference may be empty, as when no lot has given a purchase date, and is handed to
        // the cache as it is.
        point.x = years.between(reference, flow.date);
        point.y = flow.amount;
        return point;
    });
}

// Every purchase, sale and income of the holding, undated by any range.
void investmentSummaryAppendFlows(const ORVCAccountingPortfolioSecurityItem& item, QList<InvestmentSummaryFlow>& flows,
                                  std::optional<orv::Date>& latestPurchase, std::optional<orv::Date>& earliestPurchase)
{
    for (const auto& lot : item.lots()) {
        if (!lot)
            continue;
        // The cost basis is taken with the sign the lot gives it; nothing here negates it. The
        // rule that purchases are negative flows therefore rests on the lot, and a change of sign
        // there would upset each rate built from these flows.
        flows.append({lot->purchaseDate(), lot->costBasis().toDouble()});
        // Both dates are carried over from the caller, so calling this for several holdings in
        // turn gives the latest and earliest purchase of them all. Lots bought on 3 March and 10
        // January leave 3 March as the latest and 10 January as the earliest; an empty date is
        // simply replaced by the first lot's.
        latestPurchase = latestPurchase ? latestPurchase->laterDate(lot->purchaseDate()) : lot->purchaseDate();
        earliestPurchase = earliestPurchase ? earliestPurchase->earlierDate(lot->purchaseDate()) : lot->purchaseDate();
        // Only entries that are lot sales become flows; the cast turns anything else, and a null
        // entry, into null and so skips it.
        for (const auto& sale : lot->sales())
            if (const auto* sold = dynamic_cast<const ORVCAccountingPortfolioSecurityLotSale*>(sale.get()))
                flows.append({sold->saleDate(), sold->netProceeds().toDouble()});
    }
    // An income without an amount still adds a flow, of zero.
    for (const auto& income : item.incomes())
        if (income)
            flows.append({income->incomeDate(), income->incomeAmount().value_or(orv::Decimal()).toDouble()});
}

// The holding's own rate up to the day: its flows and, while shares are held that day, its value
// then (in the account's currency); years counted from its first purchase (or now, when that is
// earlier). The series of orvcHoldingInternalRateOfReturn over the whole history, with the years
// counted through the run's cache, which that one lacks: its day counts cost the run a third more.
std::optional<orv::Decimal> investmentSummaryHoldingRate(const ORVCAccountingPortfolioSecurityItem& item, const orv::Date& day,
                                                         const orv::Date& now, ORVFAnnualIntervalCache& years)
{
    QList<InvestmentSummaryFlow> flows;
    std::optional<orv::Date> latest;
    std::optional<orv::Date> earliest;
    investmentSummaryAppendFlows(item, flows, latest, earliest);
    // The value on the day stands for selling everything then, which closes the series. A holding
    // with no shares left that day has its real sales as its closing flows and gets no such entry.
    if (!item.numberOfSharesOnDate(day, true).isZero())
        flows.append({day, item.accountValueOfHoldingValue(item.holdingValueForDate(day)).toDouble()});
    // Without any lot the years are counted from now. The account's own rate takes a different
    // reference, the latest purchase of all its holdings.
    const orv::Date reference = earliest ? earliest->earlierDate(now) : now;
    return investmentSummaryRate(flows, reference, years);
}

// Adds up what the goals plan at one position of the shared date list. Plans of 100, none and 50
// give 150, while plans that are all without an entry give none rather than zero, so a caller can
// tell "nothing planned" from "zero planned". A plan shorter than the index, or an empty one,
// reads as no entry.
std::optional<orv::Decimal> investmentSummaryGoalSum(const QList<QList<std::optional<orv::Decimal>>>& plans, qsizetype index,
                                                     const orv::DecimalBehavior* rounding)
{
    std::optional<orv::Decimal> sum;
    for (const auto& plan : plans)
        if (const auto& entry = plan.value(index))
            sum = sum.value_or(orv::Decimal()).adding(*entry, rounding);
    return sum;
}

// Every line item of the account, in no order (a plain fetch: no sort, no join).
ORVCAccountingLineItemRefs investmentSummaryLineItems(ORVCAccountingContext& context, const ORVCAccountingAccountBase& account)
{
    ORVCAccountingLineItemRefs lineItems;
    const auto objects = context.managedObjectContext();
    if (!objects)
        return lineItems;
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    // The predicate needs a shared, non-const reference to the account, hence the cast; the
    // account is not changed by it. The account must already be owned by a shared pointer for this
    // to work.
    request.setPredicate(orv::Predicate::predicateWithFormat(
        QStringLiteral("pAccount == %@"), {orv::variantFromObject(const_cast<ORVCAccountingAccountBase&>(account).shared_from_this())}));
    // A failed fetch gives an empty list, the same as an account without line items.
    const auto fetched = orvcExecuteFetchRequest(*objects, request).value_or(QList<orv::ManagedObjectRef>{});
    lineItems.reserve(fetched.size());
    // Objects of another type are dropped here, so the list never holds a null; the cash line loop
    // dereferences its entries without a check and relies on that.
    for (const auto& object : fetched)
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            lineItems.append(std::move(lineItem));
    return lineItems;
}

// The security data and transaction type a line item's cash figures read, loaded for all the
// line items at once rather than one read per line item. Held while used.
QList<orv::ManagedObjectRef> investmentSummaryPrefetch(ORVCAccountingContext& context, const QList<ORVCAccountingLineItemRef>& lineItems)
{
    QList<orv::ManagedObjectRef> objects;
    objects.reserve(lineItems.size());
    for (const auto& lineItem : lineItems)
        if (lineItem)
            objects.append(lineItem);
    // The second path goes through the transaction to its type, so both levels are loaded
    // together. The list is built once and shared by later runs.
    static const QStringList paths{QStringLiteral("pSecurityLineItem"), QStringLiteral("pTransaction.pTransactionType")};
    return context.managedObjectContext()->prefetchRelationships(objects, paths);
}

// The cash figures of the account's line items, in no order: read from stored values where the
// store alone answers, else from the objects (which see unsaved changes).
QList<ORVCAccountingAccountCashLine> investmentSummaryCashLines(ORVCAccountingContext& context, const ORVCAccountingAccountBase& account)
{
    if (auto stored = orvcAccountCashLinesFromStoredValues(account))
        return std::move(*stored);
    const ORVCAccountingLineItemRefs lineItems = investmentSummaryLineItems(context, account);
    // The result is not read again. It only keeps references to the prefetched objects until the
    // loop below is done, so it must not be dropped as a leftover.
    const auto held = investmentSummaryPrefetch(context, lineItems);
    QList<ORVCAccountingAccountCashLine> lines;
    lines.reserve(lineItems.size());
    for (const auto& lineItem : lineItems)
        lines.append(orvcAccountCashLineOfLineItem(*lineItem));
    return lines;
}

// The deposits from `start` to `end` (excluded): cash paid in, and shares transferred in at their
// amount; adjustments take no part. None once `cancelled` answers yes.
std::optional<orv::Decimal> investmentSummaryDeposits(const QList<ORVCAccountingAccountCashLine>& lines, const orv::Date& start,
                                                      const orv::Date& end, const orv::DecimalBehavior* rounding,
                                                      const std::function<bool()>& cancelled)
{
    orv::Decimal deposits;
    for (const ORVCAccountingAccountCashLine& line : lines) {
        // Polled for each line, so a long history can be left quickly. The empty answer means only
        // that the work was cancelled; a year without deposits gives zero.
        if (cancelled())
            return std::nullopt;
        // The start counts and the end does not: from 1 January to 1 August, a line dated 1
        // January is in and one dated 1 August is out. Lines without a date are left out.
        if (!line.date || *line.date < start || !(*line.date < end) || line.adjustment)
            continue;
        // Only money coming in is summed; withdrawals are not taken off. Lines of +500 and -200
        // give deposits of 500, not 300.
        if (!line.hasSecurityData) {
            if (line.accountAmount.sign() > 0)
                deposits = deposits.adding(line.accountAmount, rounding);
        } else if (line.distributionType == ORVCAccountingSecurityLineItem::DistributionTransfer && line.securityAmount.sign() < 0) {
            // For a transfer, a negative security amount marks shares coming in, so it is turned
            // round before adding: -1000 adds 1000. Transfers with a positive amount, and other
            // kinds of security line such as trades, add nothing.
            deposits = deposits.adding(line.securityAmount.negated(), rounding);
        }
    }
    return deposits;
}

// The item's holding of `shares` on `end`: its cost, the latest close before `tomorrow` with the
// day's change (from the security's price history), its market value at that price (none: zero)
// and the security's names. `priced` tells whether a close was found. The rate is the caller's.
// Prices are kept in the security's currency and the cost in the account's; the row shows every
// amount in the account's currency, so the price, its change and the value are taken into it.
ORVPrimaryAccountInvestmentHolding investmentSummaryHolding(const ORVCAccountingPortfolioSecurityItem& item, const orv::Decimal& shares,
                                                            const orv::Date& end, const orv::Date& tomorrow,
                                                            ORVCAccountingSecuritiesContextExtension* priceHistories, bool* priced)
{
    const auto& security = item.security();
    ORVPrimaryAccountInvestmentHolding holding;
    holding.shares = shares;
    holding.cost = item.costBasisOnDate(end, false);
    ORVFAmount closePrice;
    // Without price histories or without a security there is no history, and the close price stays
    // empty. That one state then decides the price, the change and the answer in `priced`.
    const auto history = priceHistories && security ? priceHistories->findSecurityPriceItemForId(security->uniqueID(), false) : nullptr;
    if (history) {
        ORVFAmount previousClose;
        bool matches = false;
        // This call also fills in the close price, which the lines below depend on, so it has to
        // come before them.
        holding.priceChange =
            item.accountPriceOfSecurityPrice(history->dailyChangeForDate(tomorrow, &closePrice, &previousClose, &matches));
    }
    // Price and change are shown together or not at all: when no close was found, a change that
    // may have been set above is cleared again.
    if (closePrice && security)
        holding.price = security->displayPriceForSecurityPrice(item.accountPriceOfSecurityPrice(closePrice));
    else
        holding.priceChange.reset();
    *priced = bool(closePrice);
    // A missing price is replaced by zero so that a market value is still set. Such a zero looks
    // like a real one, which is why the caller is told through `priced`.
    holding.marketValue = item.accountValueOfHoldingValue(
        item.holdingValueWithSecurityPrice(closePrice.value_or(orv::Decimal()), end).value_or(orv::Decimal()));
    if (security) {
        holding.symbol = security->symbol();
        holding.name = security->name();
        holding.securityID = security->uniqueID();
        holding.securityType = security->securityType();
        holding.securityRisk = security->securityRiskType();
    } else {
        // Without a security the holding keeps its default symbol, name, type and risk, but still
        // carries an ID, taken from the item.
        holding.securityID = item.securityUniqueID();
    }
    return holding;
}

// The bars between the dates: the account's cash on each end date (as an asset, or a liability
// below zero), its long and short holdings for an account of securities, and the goals' reserve.
QList<ORVPrimaryAccountInvestmentBarItem> investmentSummaryBars(ORVCAccountingPrimaryAccount& account,
                                                                ORVCAccountingAccountPortfolio& portfolio, const QList<orv::Date>& dates,
                                                                const QList<QList<std::optional<orv::Decimal>>>& plans,
                                                                const orv::DecimalBehavior* rounding)
{
    const bool securities = account.supportsSecurityLineItems();
    // The long, short and cash values are all asked for the same dates, so one index reads them
    // all. If the portfolio has no answer the list is empty, and reading it by index gives a
    // default amount.
    const QList<orv::Decimal> longValues =
        portfolio.portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::LongHoldings).value_or(QList<orv::Decimal>());
    const QList<orv::Decimal> shortValues =
        portfolio.portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::ShortHoldings).value_or(QList<orv::Decimal>());
    const QList<orv::Decimal> cash = balanceByDates(account, dates);
    QList<ORVPrimaryAccountInvestmentBarItem> bars;
    // Each bar spans two neighbouring dates, so the loop starts at 1 and 26 dates make 25 bars.
    // The amounts are those at the later date.
    for (qsizetype index = 1; index < dates.size(); ++index) {
        ORVPrimaryAccountInvestmentBarItem bar;
        const orv::Decimal balance = cash.value(index);
        (balance.sign() < 0 ? bar.cashLiability : bar.cashAsset) = balance;
        if (securities) {
            bar.securityAsset = longValues.value(index);
            bar.securityLiability = shortValues.value(index);
        }
        bar.goalReserve = investmentSummaryGoalSum(plans, index, rounding);
        bar.startDate = dates.at(index - 1);
        bar.endDate = dates.at(index);
        bars.append(bar);
    }
    return bars;
}

// The uncleared total and count (line items neither cleared nor reconciled; adjustments take no
// part), and the cleared balance that leaves of the cash balance. The line items are the
// account's, so their amounts are all in its currency.
void investmentSummaryAddClearedTotals(ORVPrimaryAccountInvestmentTotals& totals, const QList<ORVCAccountingAccountCashLine>& lines,
                                       const orv::DecimalBehavior* rounding)
{
    // The sum runs without the currency's rounding, which is applied only when the cleared balance
    // is worked out at the end.
    orv::Decimal uncleared;
    quint64 count = 0;
    orv::Error failure;
    for (const ORVCAccountingAccountCashLine& line : lines) {
        if (line.adjustment || line.reconciledState != ORVCAccountingLineItem::NotCleared)
            continue;
        // Counted before the amount is looked at, so an uncleared line of zero is part of the
        // count though it adds nothing to the sum.
        ++count;
        if (!line.accountAmount.isZero())
            uncleared = uncleared.adding(line.accountAmount, nullptr, &failure);
    }
    totals.unclearedBalance = uncleared;
    totals.numberOfUnclearedLineItems = count;
    // The cash balance must already be set in `totals`. With a balance of 1000 and uncleared lines
    // of -200 and 50, the uncleared total is -150, the count 2 and the cleared balance 1150.
    totals.clearedBalance = totals.cashBalance.subtracting(uncleared, rounding);
}

} // namespace

ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer::~ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer() = default;

ORVPrimaryAccountInvestmentSummaryAspectOperation::ORVPrimaryAccountInvestmentSummaryAspectOperation(
    QString accountID, orv::Date barGraphStartDate, orv::Date barGraphEndDate, ORVFDateRecurrenceRule recurrenceRule,
    std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVPrimaryAccountInvestmentSummaryAspectOperation")), m_accountID(std::move(accountID)),
      m_startDate(barGraphStartDate), m_endDate(barGraphEndDate), m_recurrenceRule(std::move(recurrenceRule)),
      m_consumer(std::move(consumer))
{
}

std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperation> ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(
    QString accountID, const orv::Date& now, const orv::Calendar& calendar,
    std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer)
{
    // For a `now` of 17 May 2024 the month starts on 1 May 2024, the bars begin on 1 May 2022 and
    // end on 1 June 2024. Each step falls back on the date it started from if the calendar gives
    // no answer.
    const orv::Date monthStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitMonth).value_or(now);
    const orv::Date start = orvfDateByAddingInterval(calendar, -24, orv::CalendarUnitMonth, monthStart).value_or(monthStart);
    const orv::Date end = orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitMonth).value_or(now);
    auto operation = std::make_shared<ORVPrimaryAccountInvestmentSummaryAspectOperation>(
        std::move(accountID), start, end, ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1), std::move(consumer));
    // The clock is pinned to the same instant the dates were derived from. A run that starts
    // later, perhaps past midnight or in a new month, still agrees with its own bar dates.
    operation->setClock([now] { return now; });
    return operation;
}

std::optional<double> ORVPrimaryAccountInvestmentSummaryAspectOperation::boundedIRR(const std::optional<orv::Decimal>& rate)
{
    if (!rate)
        return std::nullopt;
    const double value = rate->toDouble();
    if (value > maxIRR() || value < minIRR())
        return std::nullopt;
    return value;
}

// With steps on the first of each month, a start of 1 January and an end of 15 March give 1
// January, 1 February, 1 March and 15 March, the last bar being a short one. The result holds at
// least two dates, even when cancelled or when start and end are equal.
QList<orv::Date> ORVPrimaryAccountInvestmentSummaryAspectOperation::barDates(const orv::Calendar& calendar)
{
    QList<orv::Date> dates{m_startDate};
    const ORVFDateRecurrenceEnd until = ORVFDateRecurrenceEnd::withEndDate(m_endDate);
    m_recurrenceRule.enumerateDatesForCalendar(calendar, m_startDate, &until, false, [&](orv::Date date, quint64, bool& stop) {
        if (isCancelled() || !(date < m_endDate)) {
            stop = true;
            return;
        }
        // The start is already in the list, so a rule that reports it as its first step must not
        // add it again.
        if (m_startDate < date)
            dates.append(date);
    });
    dates.append(m_endDate);
    return dates;
}

QVariant ORVPrimaryAccountInvestmentSummaryAspectOperation::performOperationWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*)
{
    // Whether the run was cancelled is read at the moment of closing, and the consumer and the
    // returned value get the same answer.
    const auto finish = [this]() {
        const bool finished = !isCancelled();
        if (const auto heard = consumer())
            heard->didFinish(this, finished);
        return QVariant(finished);
    };
    const auto account = context ? context->primaryAccountForId(m_accountID) : nullptr;
    // An account that cannot be found is not a cancellation: the consumer gets no figures, only
    // the end, reported as finished.
    if (!account)
        return finish();

    // Read once, so that all the dates below come from the same instant.
    const orv::Date current = now();
    const orv::Calendar calendar = context->contextCalendar();
    const orv::Date tomorrow = orvfDateByRoundingDateUpToCalendarUnit(calendar, current, orv::CalendarUnitDay).value_or(current);
    // The end date is the first moment after the range, so the last day inside it is one day
    // earlier: 31 May for an end of 1 June. Closing values enter the rates on this day.
    const orv::Date lastDay = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitDay, m_endDate).value_or(m_endDate);
    const auto currency = account->currency();
    // Null for an account without a currency; the helpers pass it on unchanged.
    const orv::DecimalBehavior* rounding = currency ? currency->behavior().get() : nullptr;
    QList<ORVCAccountingGoalRef> goals;
    if (const auto extension = goalContextExtension(*context))
        goals = extension->orderedGoalsForAccount(account);
    // The portfolio replays the account's trades as its own load does (from stored values where
    // the store alone answers); the totals and the year's deposits read the line items' cash
    // figures, read once for the run.
    const QList<ORVCAccountingAccountCashLine> cashLines = investmentSummaryCashLines(*context, *account);
    if (isCancelled())
        return finish();
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    const auto priceHistories = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);

    // ---- Holdings and the account's flows ----
    ORVFAnnualIntervalCache years(calendar);
    QList<InvestmentSummaryFlow> flows;
    std::optional<orv::Date> latestPurchase;
    std::optional<orv::Date> earliestPurchase;
    orv::Decimal totalMarketValue;
    bool heldWithoutPrice = false;
    for (const auto& item : portfolio->orderedSecurityItems()) {
        if (!item)
            continue;
        // Done for each item, even one with no shares left, because its past purchases, sales and
        // income still belong to the account's return.
        investmentSummaryAppendFlows(*item, flows, latestPurchase, earliestPurchase);
        const orv::Decimal shares = item->numberOfSharesOnDate(m_endDate, false);
        // Any count other than zero is reported, so a negative one passes too.
        if (!shares.isZero()) {
            bool priced = false;
            ORVPrimaryAccountInvestmentHolding holding =
                investmentSummaryHolding(*item, shares, m_endDate, tomorrow, priceHistories.get(), &priced);
            holding.irr = boundedIRR(investmentSummaryHoldingRate(*item, lastDay, current, years));
            // Once set this stays set: a single unpriced holding is enough to withhold the
            // account's rate, while the other holdings keep theirs.
            heldWithoutPrice = heldWithoutPrice || !priced;
            flows.append({lastDay, holding.marketValue.toDouble()});
            totalMarketValue = totalMarketValue.adding(holding.marketValue, rounding);
            if (!isCancelled())
                if (const auto heard = consumer())
                    heard->processHolding(this, holding);
        }
        if (isCancelled())
            return finish();
    }
    // The reference is the latest purchase over all the lots seen above, including those of
    // holdings since sold.
    const std::optional<double> accountIRR =
        heldWithoutPrice ? std::nullopt : boundedIRR(investmentSummaryRate(flows, latestPurchase, years));

    // ---- Totals ----
    ORVPrimaryAccountInvestmentTotals totals;
    totals.totalMarketValue = totalMarketValue;
    // Asked for the distant future so that lines dated ahead are included. It has to be set before
    // the cleared totals are worked out from it.
    totals.cashBalance = balanceByDate(*account, orv::Date::distantFuture());
    totals.thresholdBalance = account->thresholdBalance();
    totals.irr = accountIRR;
    const QList<orv::Date> dates = barDates(calendar);
    // The outer list goes by goal, the inner one by bar date. A goal without a plan adds an empty
    // list, which reads as no entry at each date.
    QList<QList<std::optional<orv::Decimal>>> plans;
    for (const auto& goal : goals)
        if (goal)
            plans.append(goal->plannedBalancesForAccount(account, dates).value_or(QList<std::optional<orv::Decimal>>()));
    // The last date is the end date, so the reserve in the totals matches that of the last bar.
    totals.goalReserve = investmentSummaryGoalSum(plans, dates.size() - 1, rounding);
    investmentSummaryAddClearedTotals(totals, cashLines, rounding);
    // Cancelling may have cut the list of bar dates short, so this check must stand between
    // building it and using it for the consumer.
    if (isCancelled())
        return finish();
    if (const auto heard = consumer())
        heard->processTotals(this, totals);

    // ---- Deposits of the year: cash paid in, and shares transferred in ----
    const orv::Date yearStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, current, orv::CalendarUnitYear).value_or(current);
    // The deposits run up to the end date and not to now, so lines dated later in the current
    // month count as well.
    const std::optional<orv::Decimal> deposits =
        investmentSummaryDeposits(cashLines, yearStart, m_endDate, rounding, [this] { return isCancelled(); });
    if (!deposits || isCancelled())
        return finish();
    if (const auto heard = consumer())
        heard->processYearToDateDeposits(this, *deposits);

    // ---- Bars ----
    for (const ORVPrimaryAccountInvestmentBarItem& bar : investmentSummaryBars(*account, *portfolio, dates, plans, rounding)) {
        // All bars are worked out before the first is delivered; cancelling here only stops the
        // delivery, and the closing step then reports it.
        if (isCancelled())
            break;
        if (const auto heard = consumer())
            heard->processBar(this, bar);
    }
    return finish();
}

// ---- Groups ----

QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>
ORVPrimaryAccountAspectSecurityByRiskTypeSummary::groups(const QList<ORVPrimaryAccountInvestmentHolding>& holdings,
                                                         const orv::Decimal& cash, Grouping grouping)
{
    // The map keeps its keys sorted, so the groups come out in ascending order of code whatever
    // the order of the holdings. Values of 300 in type 2, 100 in type 1 and 50 in type 2, with
    // cash of 40, give 100, 350 and then cash of 40.
    QMap<qint64, ORVPrimaryAccountAspectSecurityByRiskTypeSummary> byCode;
    for (const ORVPrimaryAccountInvestmentHolding& holding : holdings) {
        const qint64 code = grouping == Grouping::SecurityType ? holding.securityType : holding.securityRisk;
        auto found = byCode.find(code);
        if (found == byCode.end()) {
            ORVPrimaryAccountAspectSecurityByRiskTypeSummary group;
            group.code = code;
            group.name = grouping == Grouping::SecurityType ? ORVCAccountingSecurity::displayNameForSecurityType(code, true)
                                                            : ORVCAccountingSecurity::displayNameForSecurityRiskType(code);
            found = byCode.insert(code, group);
        }
        found->amount = found->amount.adding(holding.marketValue);
        // A set, so a security held in two entries is listed once although both values are added.
        found->securityIDs.insert(holding.securityID);
    }
    QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary> ordered = byCode.values();
    // Cash goes last, outside the sorted codes, and keeps the default code. A negative balance
    // gets a group too; only zero is left out.
    if (!cash.isZero()) {
        ORVPrimaryAccountAspectSecurityByRiskTypeSummary cashGroup;
        cashGroup.name = QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", "Cash");
        cashGroup.amount = cash;
        ordered.append(cashGroup);
    }
    return ordered;
}

// The group's part of the sum of all groups, in single precision: for amounts of 100, 350 and 50,
// index 1 gives about 0.7. Negative amounts lower the sum, so 150 and -50 give 1.5 for the first.
// An index out of range or a sum of zero gives 0, which also avoids the division.
double ORVPrimaryAccountAspectSecurityByRiskTypeSummary::share(const QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>& groups,
                                                               qsizetype index)
{
    float total = 0;
    for (const auto& group : groups)
        total += float(group.amount.toDouble());
    if (index < 0 || index >= groups.size() || total == 0)
        return 0;
    return double(float(groups.at(index).amount.toDouble()) / total);
}
