/*
 * Works out the figures of a dashboard overview from one accounting context and hands each result
 * to a consumer as soon as it is ready. A run first fixes its clock, currency and account lists in
 * a shared record, then loads one spending report over the widest range needed, which the savings,
 * tag and month steps read. The balance sheet step also builds the investment portfolios that the
 * investment and net worth steps look up, so it has to come before them. A missing exchange rate
 * turns the sum it belongs to into none and names the currency pair, so no figure passes off an
 * unconverted amount as converted. Cancellation is polled between reads, and the closing calls
 * tell the consumer whether the run got through.
 */
#include "Dashboards/Presenters/ORVOverviewSummaryOperation.h"

#include "Reports/Public/ORVReportCalendar.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// A sum that becomes none, naming the missing pairs, as soon as one part needs a rate that is not
// there; parts that are none for other reasons (nothing to add) add nothing.
struct OverviewSummarySum {
    // Keeps growing even after the sum has become unavailable, so read it through result() or
    // after checking available.
    orv::Decimal value;
    // Cleared by the callers when a rate is missing; add() neither clears nor restores it, so one
    // unconverted part voids the sum for good.
    bool available = true;

    // Adding 100, none and 50 leaves 150: a none is skipped here, and the caller decides whether
    // it also voids the sum. The rounding may be null.
    void add(const std::optional<orv::Decimal>& amount, const orv::DecimalBehavior* rounding)
    {
        if (amount)
            value = value.adding(*amount, rounding);
    }
    // A sum to which nothing was added gives its starting value, not none: having no loan accounts
    // is a known figure, while a missing rate is not.
    std::optional<orv::Decimal> result() const { return available ? std::optional<orv::Decimal>(value) : std::nullopt; }
};

// The pointer is borrowed from the currency, so the currency has to stay alive while it is used;
// the run's record holds it throughout. Null when there is no currency.
const orv::DecimalBehavior* overviewSummaryRounding(const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    return currency ? currency->behavior().get() : nullptr;
}

// Falls back to the date itself when the calendar gives no answer, so callers always have a date
// to work with.
orv::Date overviewSummaryShift(const orv::Calendar& calendar, const orv::Date& date, qint64 count, orv::CalendarUnit unit)
{
    return orvfDateByAddingInterval(calendar, count, unit, date).value_or(date);
}

// Like the shift above, keeps the date unchanged when it cannot be rounded.
orv::Date overviewSummaryUp(const orv::Calendar& calendar, const orv::Date& date, orv::CalendarUnit unit)
{
    return orvfDateByRoundingDateUpToCalendarUnit(calendar, date, unit).value_or(date);
}

// The start of the first of the twelve months shown and the end of the last (the current month).
std::pair<orv::Date, orv::Date> overviewSummaryMonthsShown(const orv::Calendar& calendar, const orv::Date& endOfToday)
{
    // Starts from the end of today rather than from now. On 15 March that is the start of 16
    // March, which rounds up to 1 April.
    const orv::Date monthEnd = overviewSummaryUp(calendar, endOfToday, orv::CalendarUnitMonth);
    // Twelve months back from 1 April is 1 April of the year before, so the months shown run from
    // that April to the current March.
    return {overviewSummaryShift(calendar, monthEnd, -12, orv::CalendarUnitMonth), monthEnd};
}

orv::Date overviewSummaryDown(const orv::Calendar& calendar, const orv::Date& date, orv::CalendarUnit unit)
{
    return orvfDateByRoundingDateDownToCalendarUnit(calendar, date, unit).value_or(date);
}

// Adds the pairs, keeping them sorted and without duplicates.
void overviewSummaryNotePairs(QStringList& into, const QStringList& pairs)
{
    // The membership test also catches duplicates within the added list itself, since each pair is
    // appended before the next is looked at.
    for (const QString& pair : pairs)
        if (!into.contains(pair))
            into.append(pair);
    // Sorting makes the list independent of the order in which accounts and periods were read.
    into.sort();
}

} // namespace

ORVOverviewSummaryOperationConsumer::~ORVOverviewSummaryOperationConsumer() = default;

// What one run reads once and shares between its steps.
struct ORVOverviewSummaryOperation::Run {
    std::shared_ptr<ORVCAccountingContext> context;
    orv::Calendar calendar;
    // Read once at the start, so that all steps agree on what today is even when midnight passes
    // during the run.
    orv::Date now;
    // The start of the next day: at 14:30 on 15 March it is midnight at the start of 16 March.
    // Ranges ending here take in all of today.
    orv::Date endOfToday;
    // Null when the currency id finds nothing; amounts of accounts are then taken at a rate of 1
    // and sums are not rounded.
    std::shared_ptr<ORVCAccountingCurrency> currency;
    // Also decides which reminders are shown: a scheduled template has to touch one of these
    // accounts.
    QList<AccountRef> spendingSources;
    // Stays empty without a net worth configuration. Entries may be null, so the loops over it
    // test each one.
    QList<AccountRef> netWorthAccounts;
    QList<AccountRef> spendingDestinations;

    // The pairs from a security's currency into its account's that had no rate, by account id:
    // such a holding's value is none, never converted at 1.
    QHash<QString, std::shared_ptr<QStringList>> holdingPairs;

    // A portfolio that converts its holdings by the reports' currency rule, noting what it misses.
    void convertHoldingsByTheReportRule(ORVCAccountingAccountPortfolio& portfolio, const QString& accountID)
    {
        // The list is shared between this record and the handler kept by the portfolio. Pairs the
        // portfolio runs into later, while it values its holdings, therefore show up here without
        // another call.
        const auto pairs = std::make_shared<QStringList>();
        // A second call for the same account replaces the list, and pairs noted through the
        // earlier portfolio are then no longer found.
        holdingPairs.insert(accountID, pairs);
        portfolio.setExchangeRateHandler([pairs](const auto& from, const auto& to) -> ORVFAmount {
            return ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, to, std::nullopt);
        });
    }
    // Notes the account's holding pairs into the list; true when there were any.
    bool noteHoldingPairs(const QString& accountID, QStringList& missingPairs) const
    {
        // An account for which no portfolio was set up gives a null pointer here, which counts as
        // having no missing pairs.
        const auto pairs = holdingPairs.value(accountID);
        // A false tells the caller that a missing holdings value has some other cause than a rate,
        // so it need not void a sum.
        if (!pairs || pairs->isEmpty())
            return false;
        overviewSummaryNotePairs(missingPairs, *pairs);
        return true;
    }

    // The rate from the account's currency into the report's: 1 for the same currency, the stored
    // rate otherwise; none (the pair noted) without one.
    std::optional<orv::Decimal> rateForAccount(const ORVCAccountingAccountBase& account, QStringList& missingPairs) const
    {
        const auto from = account.currency();
        // Compares ids, not objects. An account without a currency, or a run without one, also
        // counts as needing no conversion.
        if (!from || !currency || from->uniqueId() == currency->uniqueId())
            return orv::Decimal::one();
        // Collected in a list of its own and then merged, so the caller's list stays sorted and
        // free of duplicates however many accounts lack the same rate.
        const auto pairs = std::make_shared<QStringList>();
        const auto rate = ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, currency, std::nullopt);
        overviewSummaryNotePairs(missingPairs, *pairs);
        return rate;
    }
};

ORVOverviewSummaryOperation::ORVOverviewSummaryOperation() : ORVCAccountingOperation(QStringLiteral("ORVOverviewSummaryOperation")) {}

ORVOverviewSummaryOperation::~ORVOverviewSummaryOperation() = default;

// Neighbouring dates bound one net worth period, so a list of n dates gives n - 1 periods, and a
// list of one date or none gives none. The cancel check is passed on so that building the list can
// stop early.
QList<orv::Date> ORVOverviewSummaryOperation::timelineDates(const orv::Calendar& calendar, const orv::Date& now) const
{
    return monthBoundariesOfTwoYearsTo(calendar, now, [this] { return isCancelled(); });
}

// Runs the steps in a fixed order and returns whether the run finished uncancelled. Nothing is
// written to the error argument: an early stop shows in the returned value and in the flags given
// to the consumer.
QVariant ORVOverviewSummaryOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                            orv::Error*)
{
    Run run;
    run.context = context;
    run.calendar = context->contextCalendar();
    // A clock that has been set takes the place of the system time, which makes the dates of a run
    // repeatable.
    run.now = m_clock ? m_clock() : orv::Date::now();
    run.endOfToday = overviewSummaryUp(run.calendar, run.now, orv::CalendarUnitDay);
    // The run goes on after logging: the net worth account list stays empty, and the spending,
    // reminder and budget steps do not depend on it.
    if (!netWorthSourceAccountConfiguration)
        ORVFLog("Failed condition: self.netWorthSourceAccountConfiguration != nil. Cannot be nil");
    run.currency = context->currencyForId(currencyID);
    // A configuration that was not set is replaced by a new one, so the spending steps can use it
    // without testing for null.
    const auto spendingSource = spendingSourceAccountConfiguration ? spendingSourceAccountConfiguration
                                                                   : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    const auto spendingDestination = spendingDestinationAccountConfiguration ? spendingDestinationAccountConfiguration
                                                                             : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    run.spendingSources = spendingSource->workingSourceAccountsForAccountingContext(*context, 0);
    if (netWorthSourceAccountConfiguration)
        run.netWorthAccounts = netWorthSourceAccountConfiguration->workingSourceAccountsForAccountingContext(*context, 1);
    // Needs the source accounts just read, so it cannot move above them.
    run.spendingDestinations = spendingDestination->workingDestinationAccountsForSourceAccounts(run.spendingSources, 0, *context);

    // This report is built from the run's accounts and categories, not from a stored budget; the
    // budget step makes a separate report for that.
    ORVCAccountingBudgetReport spending(context, nullptr, run.spendingSources, run.spendingDestinations, {},
                                        spendingDestination->includeUncategorizedIncome(),
                                        spendingDestination->includeUncategorizedExpense());
    // Loaded for the year back and the twelve months shown, which end with the current month: every
    // range asked of it below is then answered from what was loaded.
    const orv::Date yearBack = overviewSummaryShift(run.calendar, run.endOfToday, -1, orv::CalendarUnitYear);
    // On 15 March the year back starts on 16 March of the year before and the months shown on 1
    // April of that year. The load then covers 16 March to the coming 1 April.
    const auto [firstMonth, monthEnd] = overviewSummaryMonthsShown(run.calendar, run.endOfToday);
    spending.loadBudgetDataFromDate(std::min(yearBack, firstMonth), std::max(run.endOfToday, monthEnd), [this] { return isCancelled(); });

    sendSavingsRates(run, spending);
    // Filled by the balance sheet step and read by the steps after it. An account it does not hold
    // gives a null portfolio.
    PortfolioLookup portfolios;
    sendBalanceSheetTotals(run, portfolios);
    sendTagSpending(run, spending);
    sendMonths(run, spending);
    sendReminders(run);
    sendBudget(run);

    const QList<orv::Date> dates = timelineDates(run.calendar, run.now);
    Series securityAssets;
    Series securityLiabilities;
    for (const auto& account : run.netWorthAccounts) {
        if (isCancelled())
            break;
        // This test is wider or narrower than the investment subtype that decides who gets a
        // portfolio, so an account may pass here and still have none.
        if (!account || !account->supportsSecurityLineItems())
            continue;
        // Without a portfolio the series is stored as an empty list rather than left out. The net
        // worth step reads an absent series as unavailable and an empty one as nothing held.
        const auto portfolio = portfolios.value(account->uniqueID());
        // A series that could not be converted stays out (none), so its periods are unavailable.
        if (const auto longs = portfolio ? portfolio->portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::LongHoldings)
                                         : std::optional<QList<orv::Decimal>>(QList<orv::Decimal>()))
            securityAssets.insert(account->uniqueID(), *longs);
        // Long and short holdings are converted separately and either may fail alone; the net
        // worth step then gives up both security figures.
        if (const auto shorts = portfolio ? portfolio->portfolioValuesForDates(dates, ORVCAccountingAccountPortfolio::ShortHoldings)
                                          : std::optional<QList<orv::Decimal>>(QList<orv::Decimal>()))
            securityLiabilities.insert(account->uniqueID(), *shorts);
    }
    sendInvestmentChange(run, portfolios);
    // After a cancel the loop above may not have reached every account, and the series left out
    // would look like holdings without a rate. The periods are therefore skipped altogether.
    if (!isCancelled())
        sendNetWorthPeriods(run, dates, securityAssets, securityLiabilities);
    // Read once, so the consumer and the caller get the same answer even if a cancel arrives
    // between the two.
    const bool finished = !isCancelled();
    // The consumer is asked for anew before each call and may be gone by then, in which case the
    // result is simply dropped.
    if (const auto heard = consumer())
        heard->didFinish(this, finished);
    return QVariant(finished);
}

// Sums income and expenses over two periods ending with today and derives the share of income that
// was kept. Decreases of the categories count as income and increases as expenses.
void ORVOverviewSummaryOperation::sendSavingsRates(Run& run, ORVCAccountingBudgetReport& spending)
{
    const orv::Date yearBack = overviewSummaryShift(run.calendar, run.endOfToday, -1, orv::CalendarUnitYear);
    // Counted back from the end of today, so today is one of the thirty days.
    const orv::Date thirtyDaysBack = overviewSummaryShift(run.calendar, run.endOfToday, -30, orv::CalendarUnitDay);
    ORVOverviewSummarySavingsRates rates;
    // The order is visible to the consumer: the lists of rates, incomes, expenses and dates are
    // filled side by side, with the thirty days at index 0 and the year at index 1.
    for (const orv::Date& start : {thirtyDaysBack, yearBack}) {
        ORVReportAmount income{orv::Decimal(), {}};
        ORVReportAmount expenses{orv::Decimal(), {}};
        // Each category's line items are a read of their own, long in a large document: a
        // cancelled run (the window closing, the document changed again) reads no further. Its
        // call still comes, holding only the rates of the periods read whole.
        for (const auto& node : spending.deepDestinationAccountReports()) {
            if (isCancelled())
                break;
            if (!node)
                continue;
            // The loaded amounts answer without the line items where they are of the one currency.
            if (const auto sides = node->cachedSideTotalsFromStartDate(start, run.endOfToday, run.currency)) {
                income = income.adding({sides->decreases, {}});
                expenses = expenses.adding({sides->increases, {}});
                continue;
            }
            // The slower way, for categories whose loaded amounts cannot answer: the line items
            // are read and totalled in the run's currency, once for each side.
            const ORVCAccountingLineItemList lineItems = node->lineItemsFromStartDate(start, run.endOfToday);
            income = income.adding(ORVReportCurrencyConversion::totalForLineItems(lineItems, run.currency, ORVCAccountingSumDecreases));
            expenses = expenses.adding(ORVReportCurrencyConversion::totalForLineItems(lineItems, run.currency, ORVCAccountingSumIncreases));
        }
        // The break above leaves only the category loop, with sums that may be partial. This
        // second check keeps them out of the lists.
        if (isCancelled())
            break;
        std::optional<orv::Decimal> rate;
        // Income arrives negative, hence the negations: -4000 of income and 3000 of expenses give
        // (4000 - 3000) / 4000 = 0.25. Zero income gives a rate of 0 instead of a division by
        // zero, and a side that could not be converted leaves the rate none.
        if (income.amount && expenses.amount)
            rate = income.amount->isZero() ? orv::Decimal()
                                           : income.amount->negated().subtracting(*expenses.amount).dividing(income.amount->negated());
        rates.savingsRates.append(rate);
        rates.incomes.append(income.amount);
        rates.expenses.append(expenses.amount);
        rates.forDates.append(start);
        // Both periods share one list, so a pair missing only in the longer period is reported for
        // the whole result.
        overviewSummaryNotePairs(rates.missingCurrencyPairs, income.missingCurrencyPairs + expenses.missingCurrencyPairs);
    }
    if (const auto heard = consumer())
        heard->processSavingsRates(this, rates);
}

// Puts each net worth account into one of the sums by its subtype, with the holdings of investment
// accounts summed apart from their cash. Along the way it stores the portfolios that later steps
// need.
void ORVOverviewSummaryOperation::sendBalanceSheetTotals(Run& run, PortfolioLookup& portfolios)
{
    const orv::Date valuation = run.endOfToday;
    const orv::DecimalBehavior* rounding = overviewSummaryRounding(run.currency);
    OverviewSummarySum cash, creditCards, investmentCash, investmentsAtRisk, loans, assets, liabilities;
    ORVOverviewSummaryBalanceSheetTotals totals;
    for (const auto& account : run.netWorthAccounts) {
        if (isCancelled())
            break;
        if (!account)
            continue;
        const ORVCAccountSubType subtype = ORVCAccountingAccountBaseClassTables::accountSubTypeForClass(account->accountClass());
        // The far future as the date keeps entries dated after today in the balance, while
        // holdings are valued at the end of today.
        const orv::Decimal balance = balanceByDate(*account, orv::Date::distantFuture());
        const auto portfolio = subtype == ORVCAccountSubTypeInvestment ? ORVCAccountingAccountPortfolio::makeWithAccount(account) : nullptr;
        // Has to come before the first valuation: the pairs are noted while the portfolio
        // converts, and the check below reads them.
        if (portfolio)
            run.convertHoldingsByTheReportRule(*portfolio, account->uniqueID());
        const ORVFAmount holdings =
            portfolio ? portfolio->portfolioValueForDate(valuation, ORVCAccountingAccountPortfolio::AllHoldings) : std::nullopt;
        // Holdings whose security's currency has no rate into the account's have no value.
        const bool holdingsUnconverted = portfolio && !holdings && run.noteHoldingPairs(account->uniqueID(), totals.missingCurrencyPairs);
        // Nothing to convert needs no rate.
        const bool needsRate = !balance.isZero() || (holdings && !holdings->isZero());
        // An empty account in a currency without a rate is worth 0 in any currency, so it gets a
        // rate of 1 and does not void the sum it belongs to.
        const auto rate =
            needsRate ? run.rateForAccount(*account, totals.missingCurrencyPairs) : std::optional<orv::Decimal>(orv::Decimal::one());
        const std::optional<orv::Decimal> converted =
            rate ? std::optional<orv::Decimal>(balance.multiplying(*rate, rounding)) : std::nullopt;
        OverviewSummarySum* into = nullptr;
        switch (subtype) {
        case ORVCAccountSubTypeOtherAsset:
        case ORVCAccountSubTypeOtherLiability:
            // The side follows the sign of the balance, not the subtype: 500 is added to the
            // assets and -200 to the liabilities. A balance of zero goes to the liabilities and
            // changes nothing.
            into = converted && converted->sign() > 0 ? &assets : &liabilities;
            break;
        case ORVCAccountSubTypeCashAndBank:
            into = &cash;
            break;
        case ORVCAccountSubTypeInvestment: {
            into = &investmentCash;
            // Stored even when null, which a lookup cannot tell from an account that was never
            // stored; readers test the pointer.
            portfolios.insert(account->uniqueID(), portfolio);
            // Holdings of 1000 at a rate of 0.9 add 900. Holdings that are none without a missing
            // pair add nothing and leave the sum available.
            if (!rate || holdingsUnconverted)
                investmentsAtRisk.available = false;
            else if (holdings)
                investmentsAtRisk.add(holdings->multiplying(*rate, rounding), rounding);
            break;
        }
        case ORVCAccountSubTypeLoan:
            into = &loans;
            break;
        case ORVCAccountSubTypeRevolvingDebt:
            // Credit cards have a figure of their own; other revolving debt is counted with the
            // loans.
            into = account->accountClass() == ORVCAccountClassCreditCard ? &creditCards : &loans;
            break;
        default:
            break;
        }
        // Accounts of the subtypes not handled above are left out of the totals.
        if (!into)
            continue;
        // The add that follows skips the none, so voiding the sum here is what keeps the account
        // from going unnoticed.
        if (!converted)
            into->available = false;
        into->add(converted, rounding);
    }
    totals.cash = cash.result();
    totals.creditCards = creditCards.result();
    totals.investmentCash = investmentCash.result();
    totals.investmentsAtRisk = investmentsAtRisk.result();
    totals.loans = loans.result();
    totals.assets = assets.result();
    totals.liabilities = liabilities.result();
    // The totals are sent after a cancel too; this flag tells the consumer that they may lack
    // accounts.
    totals.didFinish = !isCancelled();
    if (const auto heard = consumer())
        heard->processBalanceSheetTotals(this, totals);
}

// Sends one call for each tag of each category's summaries between the tag cutoff and the end of
// today. The same tag can come from several categories, so adding up per tag is left to the
// consumer.
void ORVOverviewSummaryOperation::sendTagSpending(Run& run, ORVCAccountingBudgetReport& spending)
{
    for (const auto& node : spending.deepDestinationAccountReports()) {
        if (isCancelled())
            break;
        if (!node)
            continue;
        for (const auto& summary : node->tagSummariesFromStartDate(tagsCutoffDate, run.endOfToday, false, run.currency)) {
            if (!summary)
                continue;
            QStringList lineItemIDs;
            for (const auto& lineItem : summary->lineItems())
                if (lineItem)
                    lineItemIDs.append(lineItem->uniqueID());
            // Each tag gets the summary's whole total: 80 spent under two tags is sent as 80 for
            // each. The amounts of different tags may therefore overlap and do not add up to the
            // spending.
            for (const auto& tag : summary->tags()) {
                if (!tag)
                    continue;
                if (const auto heard = consumer())
                    heard->processSpending(this, {summary->total(), tag->name(), tag->uniqueID(), lineItemIDs});
            }
        }
    }
    // Sent after a cancel as well, with false, so the consumer can tell a complete set from a
    // partial one.
    if (const auto heard = consumer())
        heard->finishedProcessingSpending(this, !isCancelled());
}

void ORVOverviewSummaryOperation::sendMonths(Run& run, ORVCAccountingBudgetReport& spending)
{
    const auto [firstMonth, monthEnd] = overviewSummaryMonthsShown(run.calendar, run.endOfToday);
    const orv::DecimalBehavior* rounding = overviewSummaryRounding(run.currency);
    QList<orv::Date> boundaries;
    // Thirteen boundaries enclose twelve months. Each is counted from the first month, so no shift
    // builds on an earlier one.
    for (qint64 month = 0; month <= 12 && !isCancelled(); ++month)
        boundaries.append(overviewSummaryShift(run.calendar, firstMonth, month, orv::CalendarUnitMonth));
    for (qsizetype index = 1; index < boundaries.size(); ++index) {
        const orv::Date start = boundaries.at(index - 1);
        const orv::Date end = boundaries.at(index);
        orv::Decimal income;
        orv::Decimal expense;
        for (const auto& node : spending.deepDestinationAccountReports()) {
            const auto total = node ? node->totalActualAmountFromStartDate(start, end, run.currency) : std::nullopt;
            if (!total)
                continue;
            // Decided anew for each month, so a category can count as an expense in one month and
            // as income in another.
            if (node->shouldReportAsExpenseFromStartDate(start, end, run.currency))
                expense = expense.adding(*total, rounding);
            else
                income = income.adding(*total, rounding);
        }
        // A month during which the run was cancelled is dropped rather than sent.
        if (isCancelled())
            break;
        if (const auto heard = consumer())
            heard->processIncomeExpense(this, {expense, income, start, end});
        if (isCancelled())
            break;
    }
    if (const auto heard = consumer())
        heard->finishedProcessingIterativeIncomeAndExpenses(this, !isCancelled());
}

void ORVOverviewSummaryOperation::sendReminders(Run& run)
{
    const auto extension = templateContextExtension(*run.context);
    // On 15 March the window opens on 1 February, so overdue events from before the previous month
    // are not looked for.
    const orv::Date windowStart =
        overviewSummaryShift(run.calendar, overviewSummaryDown(run.calendar, run.now, orv::CalendarUnitMonth), -1, orv::CalendarUnitMonth);
    QSet<QString> sourceIDs;
    for (const auto& account : run.spendingSources)
        if (account)
            sourceIDs.insert(account->uniqueID());
    ORVCAccountingScheduledEvents events;
    // Without the extension the events stay empty, so the loop below, which uses the extension
    // untested, is not entered.
    if (extension && !isCancelled())
        events = ORVCAccountingSchedulePosting(*extension).unprocessedScheduledEventsFromDate(windowStart, remindersCutoffDate);
    for (const ORVCAccountingScheduledEvent& event : events) {
        if (isCancelled())
            break;
        const auto selector = extension->scheduledTemplateSelectorForId(event.scheduleID());
        const auto recurring = selector ? selector->recurringTransaction() : nullptr;
        const auto transactionTemplate = selector ? selector->transactionTemplate() : nullptr;
        // A missing selector also leaves the template null, so past this point both can be used
        // without a test.
        if (!transactionTemplate)
            continue;
        // Overdue events only for schedules kept in the reminders.
        if (!(recurring && recurring->includeInReminders()) && event.date() < run.now)
            continue;
        std::shared_ptr<ORVCAccountingPrimaryAccount> account;
        // The schedule's own account is preferred. Otherwise the first line item, in order, that
        // touches a spending account decides, and a template touching none is not sent.
        if (sourceIDs.contains(selector->accountId())) {
            account = run.context->primaryAccountForId(selector->accountId());
        } else {
            for (const auto& line : transactionTemplate->orderedLineItems())
                if (line && sourceIDs.contains(line->accountID())) {
                    account = run.context->primaryAccountForId(line->accountID());
                    break;
                }
        }
        if (!account)
            continue;
        // The kind of cash flow is judged from the account chosen above, so the choice of account
        // affects the type sent.
        const qint32 type = cashFlowTypeForAccount(*transactionTemplate, *account, *run.context);
        std::optional<orv::Decimal> amount = transactionTemplate->amount();
        // A transfer is sent as a size without direction: -250 becomes 250. Other types keep their
        // sign.
        if (amount && type == ORVScheduledCashFlowTransfer && amount->sign() < 0)
            amount = amount->negated();
        const auto currency = transactionTemplate->currency();
        if (const auto heard = consumer())
            heard->processUpcomingReminder(this,
                                           {transactionTemplate->title(), event.date(), amount,
                                            currency ? currency->currencyInfo() : nullptr, type, selector->uniqueID()});
    }
    if (const auto heard = consumer())
        heard->finishedProcessingReminders(this, !isCancelled());
}

// Compares expected and actual spending of one budget, first day by day and then over its whole
// range. The days and the totals are worked out separately.
void ORVOverviewSummaryOperation::sendBudget(Run& run)
{
    const auto budgets = budgetContextExtension(*run.context);
    // An empty id is not looked up, and an object found that is not a budget of the expected class
    // counts as no budget.
    const auto budget =
        budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
    if (!budget) {
        // No budget to compare: no days, and totals of none.
        if (const auto heard = consumer())
            heard->processBudgetTotals(this, {std::nullopt, std::nullopt, !isCancelled()});
        return;
    }
    ORVCAccountingBudgetReport report(budget);
    report.loadBudgetDataFromDate(budgetStartDate, budgetEndDate, [this] { return isCancelled(); });
    const orv::DecimalBehavior* rounding = overviewSummaryRounding(run.currency);
    // The list holds boundaries, not days: from 1 to 4 March it has four entries and gives three
    // days. An end at or before the start leaves one entry and no days.
    QList<orv::Date> days{budgetStartDate};
    while (days.last() < budgetEndDate && !isCancelled())
        days.append(overviewSummaryShift(run.calendar, days.last(), 1, orv::CalendarUnitDay));
    for (qsizetype index = 1; index < days.size(); ++index) {
        const orv::Date from = days.at(index - 1);
        const orv::Date to = days.at(index);
        ORVReportAmount actual{orv::Decimal(), {}};
        OverviewSummarySum expected;
        for (const auto& node : report.deepDestinationAccountReports()) {
            if (isCancelled())
                break;
            // Judged for the single day, while the totals below judge the same category over the
            // whole range. A category can pass one test and fail the other, so the days need not
            // add up to the totals.
            if (!node || !node->shouldReportAsExpenseFromStartDate(from, to, run.currency))
                continue;
            actual = actual.adding(ORVReportCurrencyConversion::totalForLineItems(node->lineItemsFromStartDate(from, to), run.currency));
            // The unscheduled and scheduled parts make up one expected amount: 10 and 40 give 50.
            // A part that is none adds nothing.
            expected.add(node->totalExpectedUnscheduledAmountFromStartDate(from, to, run.currency), rounding);
            expected.add(node->totalExpectedScheduledAmountFromStartDate(from, to, run.currency), rounding);
        }
        if (const auto heard = consumer())
            heard->processBudgetDay(this, {expected.result(), actual.amount, from, to});
        if (isCancelled())
            break;
    }
    OverviewSummarySum expectedTotal;
    OverviewSummarySum actualTotal;
    for (const auto& node : report.deepDestinationAccountReports()) {
        // The same test as for the days, but over the budget's full range.
        if (!node || !node->shouldReportAsExpenseFromStartDate(budgetStartDate, budgetEndDate, run.currency))
            continue;
        actualTotal.add(node->totalActualAmountFromStartDate(budgetStartDate, budgetEndDate, run.currency), rounding);
        expectedTotal.add(node->totalExpectedScheduledAmountFromStartDate(budgetStartDate, budgetEndDate, run.currency), rounding);
        expectedTotal.add(node->totalExpectedUnscheduledAmountFromStartDate(budgetStartDate, budgetEndDate, run.currency), rounding);
    }
    if (const auto heard = consumer())
        heard->processBudgetTotals(this, {expectedTotal.result(), actualTotal.result(), !isCancelled()});
}

// Values the holdings at three prices, the latest close, the close before it and the close at the
// cutoff, and reports the differences as amounts and as shares of the starting value.
void ORVOverviewSummaryOperation::sendInvestmentChange(Run& run, PortfolioLookup& portfolios)
{
    const orv::Date startOfToday = overviewSummaryDown(run.calendar, run.now, orv::CalendarUnitDay);
    const orv::Date startOfTomorrow = overviewSummaryShift(run.calendar, startOfToday, 1, orv::CalendarUnitDay);
    const orv::DecimalBehavior* rounding = overviewSummaryRounding(run.currency);
    const auto histories = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*run.context);
    ORVOverviewSummaryInvestmentChange change;
    OverviewSummarySum current, opening, atCutoff;
    for (const auto& account : run.netWorthAccounts) {
        if (isCancelled())
            break;
        if (!account || !account->supportsSecurityLineItems())
            continue;
        const auto portfolio = portfolios.value(account->uniqueID());
        orv::Decimal accountCurrent, accountOpening, accountAtCutoff;
        for (const auto& item : portfolio ? portfolio->orderedSecurityItems() : QList<ORVCAccountingPortfolioSecurityItemRef>()) {
            const auto security = item ? item->security() : nullptr;
            // A security without a price history leaves all its prices none, so its holding counts
            // as zero in all three sums.
            const auto history = histories && security ? histories->findSecurityPriceItemForId(security->uniqueID(), false) : nullptr;
            ORVFAmount close, previousClose, cutoffClose, cutoffPrevious;
            bool matches = false;
            if (history) {
                (void)history->dailyChangeForDate(startOfTomorrow, &close, &previousClose, &matches);
                (void)history->dailyChangeForDate(investmentCutoffDate, &cutoffClose, &cutoffPrevious, &matches);
            }
            // With no earlier close the current one stands in: a security first priced at 20
            // starts the day at 20, so its whole value does not appear as today's gain.
            const ORVFAmount starting = previousClose ? previousClose : close;
            // Prices are in the security's currency: each value is taken into the account's
            // before the account's rate takes the sums into the report's.
            const auto securityValue = [&](const ORVFAmount& price, orv::Date date) {
                return price ? item->holdingValueWithSecurityPrice(price, date).value_or(orv::Decimal()) : orv::Decimal();
            };
            const orv::Decimal atClose = securityValue(close, startOfTomorrow);
            const orv::Decimal atOpening = securityValue(starting, startOfToday);
            const orv::Decimal atCutoffDay = securityValue(cutoffClose, investmentCutoffDate);
            // A holding worth something in a currency without a rate into the account's has no
            // value there (never one at a rate of 1).
            const bool worthSomething = !atClose.isZero() || !atOpening.isZero() || !atCutoffDay.isZero();
            if (worthSomething && portfolio && !portfolio->knownAccountRateOfHolding(*item)) {
                run.noteHoldingPairs(account->uniqueID(), change.missingCurrencyPairs);
                // The three sums are voided together, here and below, which is why testing one of
                // them at the end is enough.
                current.available = opening.available = atCutoff.available = false;
                // Goes on with the next holding although the result is already none, so that
                // further missing pairs are named too.
                continue;
            }
            accountCurrent = accountCurrent.adding(item->accountValueOfHoldingValue(atClose));
            accountOpening = accountOpening.adding(item->accountValueOfHoldingValue(atOpening));
            accountAtCutoff = accountAtCutoff.adding(item->accountValueOfHoldingValue(atCutoffDay));
        }
        const bool needsRate = !accountCurrent.isZero() || !accountOpening.isZero() || !accountAtCutoff.isZero();
        const auto rate =
            needsRate ? run.rateForAccount(*account, change.missingCurrencyPairs) : std::optional<orv::Decimal>(orv::Decimal::one());
        if (!rate) {
            current.available = opening.available = atCutoff.available = false;
            continue;
        }
        // The sums are in the account's currency up to here; the one rate turns all three into the
        // report's, and rounding happens as they are added.
        current.add(accountCurrent.multiplying(*rate), rounding);
        opening.add(accountOpening.multiplying(*rate), rounding);
        atCutoff.add(accountAtCutoff.multiplying(*rate), rounding);
    }
    // With 1050 now, 1000 at the opening and 840 at the cutoff, today's change is 50 or 0.05 and
    // the recent one 210 or 0.25. A starting value of zero gives a share of 0 rather than a
    // division by zero.
    if (current.available) {
        const orv::Decimal today = current.value.subtracting(opening.value);
        const orv::Decimal recent = current.value.subtracting(atCutoff.value);
        change.todayInvestmentAmountChange = today;
        change.todayInvestmentPercentChange = opening.value.isZero() ? orv::Decimal() : today.dividing(opening.value);
        change.recentAmountChange = recent;
        change.recentPercentChange = atCutoff.value.isZero() ? orv::Decimal() : recent.dividing(atCutoff.value);
    }
    // Unlike the other steps, this one sends nothing after a cancel, since its result has no flag
    // to mark it as partial.
    if (isCancelled())
        return;
    if (const auto heard = consumer())
        heard->processInvestmentChange(this, change);
}

// Sends the make-up of the net worth for each pair of neighbouring dates. The series have to be
// built from the same dates, because balances and holdings are matched by index.
void ORVOverviewSummaryOperation::sendNetWorthPeriods(Run& run, const QList<orv::Date>& dates, const Series& securityAssets,
                                                      const Series& securityLiabilities)
{
    // Read once per account for all dates, so the period loop below works from memory for the
    // balances.
    QHash<QString, QList<orv::Decimal>> balances;
    for (const auto& account : run.netWorthAccounts)
        if (account)
            balances.insert(account->uniqueID(), balanceByDates(*account, dates));
    for (qsizetype index = 1; index < dates.size(); ++index) {
        ORVOverviewSummaryNetWorthPeriod period;
        OverviewSummarySum cashAsset, realEstate, cashLiability, securityAsset, securityLiability;
        for (const auto& account : run.netWorthAccounts) {
            if (isCancelled())
                break;
            if (!account)
                continue;
            // The balance is the one at the end of the period: the period from dates 0 to 1 shows
            // the balance at date 1.
            const orv::Decimal balance = balances.value(account->uniqueID()).value(index);
            const auto longs = securityAssets.value(account->uniqueID());
            const auto shorts = securityLiabilities.value(account->uniqueID());
            // The size tests cover accounts with an empty series, which hold nothing at any date.
            const bool needsRate = !balance.isZero() || (index < longs.size() && !longs.at(index).isZero())
                || (index < shorts.size() && !shorts.at(index).isZero());
            // An absent series means that the holdings could not be converted. The security
            // figures become none, while the account's cash balance is still added below.
            if (account->supportsSecurityLineItems()
                && (!securityAssets.contains(account->uniqueID()) || !securityLiabilities.contains(account->uniqueID()))) {
                run.noteHoldingPairs(account->uniqueID(), period.missingCurrencyPairs);
                securityAsset.available = securityLiability.available = false;
            }
            const auto rate =
                needsRate ? run.rateForAccount(*account, period.missingCurrencyPairs) : std::optional<orv::Decimal>(orv::Decimal::one());
            // Real estate goes by the account's class whatever its sign. Other accounts go by the
            // sign at this date, so one that is overdrawn in one period and not in the next moves
            // from the liabilities to the assets.
            OverviewSummarySum& into = account->accountClass() == ORVCAccountClassRealEstate ? realEstate
                : balance.sign() < 0                                                         ? cashLiability
                                                                                             : cashAsset;
            if (!rate) {
                into.available = false;
                // The one rate serves the holdings as well, so without it the security figures
                // fall away along with the balance.
                if (account->supportsSecurityLineItems())
                    securityAsset.available = securityLiability.available = false;
                continue;
            }
            into.add(balance.multiplying(*rate), nullptr);
            if (account->supportsSecurityLineItems()) {
                if (index < longs.size())
                    securityAsset.add(longs.at(index).multiplying(*rate), nullptr);
                if (index < shorts.size())
                    securityLiability.add(shorts.at(index).multiplying(*rate), nullptr);
            }
        }
        period.cashAsset = cashAsset.result();
        period.realEstateAsset = realEstate.result();
        period.cashLiability = cashLiability.result();
        period.securityAsset = securityAsset.result();
        period.securityLiability = securityLiability.result();
        period.forDate = dates.at(index - 1);
        period.toDate = dates.at(index);
        // The account loop may have been left early, so a period caught by a cancel is dropped and
        // the ones already sent stand.
        if (isCancelled())
            break;
        if (const auto heard = consumer())
            heard->processNetWorthPeriod(this, period);
    }
}
