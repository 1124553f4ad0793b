// One run of the overview's calculation on the shared large document (AccountingBenchDocument.h:
// 100,000 transactions; its 12 bank accounts as net-worth and spending sources, its 8 categories
// as destinations, no budget), "now" pinned to 15 March 2025, beside the model's own work it rests
// on, in the same run:
//
//   OverviewSummary            a fresh read-only context runs ORVOverviewSummaryOperation to its end
//   OverviewSummary_baseline   in a fresh context: the budget report of the same sources and categories
//                              loaded for the same year with every node's year and twelve month totals,
//                              and one balanceByDates per account for the same 25 month boundaries
//   OverviewSummarySQL         the same run as OverviewSummary, for the record against
//   OverviewSummarySQL_baseline  hand-written SQLite: the year's and the twelve months' sums per
//                              category and the 25 month-end balances per account
//
// Target: within 2x of the model's work; the SQLite ratio is printed without a target.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "Dashboards/Presenters/ORVOverviewSummaryOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// Measures the overview calculation and, for comparison, similar figures taken straight from the
// accounting model and from SQLite. main first fills two caches, the bench document and
// overviewBenchInputs, then registers four benchmarks that share them. overviewBenchRun gives the
// operation a consumer, starts it and judges the run by what the consumer collected. The constant
// below is the one "now" of the program: the operation's cutoffs, the model's year and the SQL
// boundaries derive from it, so changing it moves them together.
const orv::Date overviewBenchNow = orv::Date::fromQDateTime(QDateTime(QDate(2025, 3, 15), QTime(10, 0), QTimeZone::utc()));

// Counts what the run hands on.
class OverviewBenchConsumer : public ORVOverviewSummaryOperationConsumer {
public:
    // Atomic, so an increment stays whole whichever thread it comes from. processIncomeExpense
    // raises it.
    std::atomic<int> months{0};
    std::atomic<int> periods{0};
    // Stays false when didFinish is not called or reports done as false, so the run treats both as
    // a failure.
    std::atomic<bool> finished{false};
    // Empty until the balance-sheet totals arrive. A cash balance of 0 still fills it, so the
    // check in overviewBenchRun can tell zero from missing.
    std::optional<orv::Decimal> cash;
    void processSavingsRates(ORVOverviewSummaryOperation*, const ORVOverviewSummarySavingsRates&) override {}
    void processBalanceSheetTotals(ORVOverviewSummaryOperation*, const ORVOverviewSummaryBalanceSheetTotals& totals) override
    {
        cash = totals.cash;
    }
    void processNetWorthPeriod(ORVOverviewSummaryOperation*, const ORVOverviewSummaryNetWorthPeriod&) override { ++periods; }
    void processUpcomingReminder(ORVOverviewSummaryOperation*, const ORVOverviewSummaryUpcomingReminder&) override {}
    void finishedProcessingReminders(ORVOverviewSummaryOperation*, bool) override {}
    void processSpending(ORVOverviewSummaryOperation*, const ORVOverviewSummaryTagSpending&) override {}
    void finishedProcessingSpending(ORVOverviewSummaryOperation*, bool) override {}
    void processIncomeExpense(ORVOverviewSummaryOperation*, const ORVOverviewSummaryMonthIncomeExpense&) override { ++months; }
    void finishedProcessingIterativeIncomeAndExpenses(ORVOverviewSummaryOperation*, bool) override {}
    void processBudgetDay(ORVOverviewSummaryOperation*, const ORVOverviewSummaryBudgetDay&) override {}
    void processBudgetTotals(ORVOverviewSummaryOperation*, const ORVOverviewSummaryBudgetTotals&) override {}
    void processInvestmentChange(ORVOverviewSummaryOperation*, const ORVOverviewSummaryInvestmentChange&) override {}
    void didFinish(ORVOverviewSummaryOperation*, bool done) override { finished = done; }
};

// Identifiers instead of account objects, because the iterations work in contexts of their own and
// these strings can be used in whichever one is open.
struct OverviewBenchInputs {
    QSet<QString> bankIDs;
    QString currencyID;
};

// The lambda runs on the first call; later calls return the same object. Its context is needed
// just while the strings are gathered.
const OverviewBenchInputs& overviewBenchInputs()
{
    static const OverviewBenchInputs inputs = [] {
        OverviewBenchInputs made;
        const auto context = orvbench::openLargeDocument().newContext();
        context->performBlockAndWait([&] {
            for (const auto& source : context->orderedAllSourceAccounts()) {
                made.bankIDs.insert(source->uniqueID());
                // The first source account with a currency decides. One without a currency is
                // passed over, and later ones leave the ID alone.
                if (made.currencyID.isEmpty())
                    if (const auto currency = source->currency())
                        made.currencyID = currency->uniqueId();
            }
        });
        // A set drops duplicates, so the count is wrong both when an account is missing and when
        // two share an ID.
        requireSuccess(made.bankIDs.size() == AccountingBenchDocument::kBankAccounts, "the bank accounts");
        return made;
    }();
    return inputs;
}

// Shared body of OverviewSummary and OverviewSummarySQL. Setup sits inside the loop with the timer
// paused, because an iteration needs its own context, consumer and operation; the work meant to be
// timed is start().
void overviewBenchRun(benchmark::State& state)
{
    int months = 0;
    int periods = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new context per iteration, so that one run cannot profit from objects the previous run
        // loaded.
        const auto calculation = orvbench::openLargeDocument().newContext();
        const auto consumer = std::make_shared<OverviewBenchConsumer>();
        auto banks = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        banks->setIncludedAccountIDs(overviewBenchInputs().bankIDs);
        const auto operation = std::make_shared<ORVOverviewSummaryOperation>();
        operation->setConsumer(consumer);
        // With a fixed clock the month and period counts checked below do not depend on the day
        // the program runs.
        operation->setClock([] { return overviewBenchNow; });
        operation->currencyID = overviewBenchInputs().currencyID;
        operation->netWorthSourceAccountConfiguration = banks;
        operation->spendingSourceAccountConfiguration = banks->copy();
        operation->spendingDestinationAccountConfiguration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        // Start and end are the same instant, which leaves the budget range without length.
        operation->budgetStartDate = overviewBenchNow;
        operation->budgetEndDate = overviewBenchNow;
        // Thirty days of 86,400 seconds: reminders reach to 14 April 2025, 10:00 UTC, and the two
        // cutoffs below fall on 13 February 2025, 10:00 UTC.
        operation->remindersCutoffDate = overviewBenchNow.addingTimeInterval(30 * 86400.0);
        operation->tagsCutoffDate = overviewBenchNow.addingTimeInterval(-30 * 86400.0);
        operation->investmentCutoffDate = overviewBenchNow.addingTimeInterval(-30 * 86400.0);
        operation->setParentContext(calculation);
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        // Read directly after start() returns, with no wait in between; a run that had not
        // reported its end by then is caught by the finished check.
        months = consumer->months;
        periods = consumer->periods;
        if (!consumer->finished || !consumer->cash)
            state.SkipWithError("the calculation did not finish with the balance-sheet totals");
        // The locals die at the closing brace, after ResumeTiming. Resetting here releases the
        // loaded objects while the timer still stands.
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["months"] = double(months);
    state.counters["periods"] = double(periods);
    // Looks at the last iteration's counts. A calculation that left months out would seem fast, so
    // a wrong count becomes an error and not a time.
    if (months != 12 || periods != 24)
        state.SkipWithError("not 12 months and 24 net-worth periods");
}

void OverviewSummary(benchmark::State& state)
{
    overviewBenchRun(state);
}

// The same body under a second name, which gives the SQLite ratio a measurement of its own.
void OverviewSummarySQL(benchmark::State& state)
{
    overviewBenchRun(state);
}

// The 25 month boundaries of the timeline: two years back from the start of the next month.
QList<orv::Date> overviewBenchBoundaries(const orv::Calendar& calendar)
{
    // Rounds 15 March up to 1 April 2025; if the calendar yields no date, the unrounded one is
    // used.
    const orv::Date end =
        orvfDateByRoundingDateUpToCalendarUnit(calendar, overviewBenchNow, orv::CalendarUnitMonth).value_or(overviewBenchNow);
    QList<orv::Date> dates;
    // Counts from the fixed end: -24 gives 1 April 2023, -1 gives 1 March 2025. The ascending
    // order matters to the SQL baseline, which walks the list once per account.
    for (int month = -24; month <= 0; ++month)
        dates.append(orvfDateByAddingInterval(calendar, month, orv::CalendarUnitMonth, end).value_or(end));
    return dates;
}

void OverviewSummary_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const orv::Calendar calendar = context->contextCalendar();
            // Rounded to the day, not the month: this year runs from 16 March 2024 to 16 March
            // 2025, while the balance boundaries below end on 1 April.
            const orv::Date end =
                orvfDateByRoundingDateUpToCalendarUnit(calendar, overviewBenchNow, orv::CalendarUnitDay).value_or(overviewBenchNow);
            const orv::Date start = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, end).value_or(end);
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            // One load spans the year. The 13 totals asked of a node below stay within it.
            report.loadBudgetDataFromDate(start, end);
            const auto currency = context->currencyForId(overviewBenchInputs().currencyID);
            for (const auto& node : report.deepDestinationAccountReports()) {
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(start, end, currency));
                // Month 0 is 16 March to 16 April 2024, month 11 is 16 February to 16 March 2025.
                // Both edges are counted from start, so neighbouring months meet exactly.
                for (int month = 0; month < 12; ++month) {
                    const orv::Date from = orvfDateByAddingInterval(calendar, month, orv::CalendarUnitMonth, start).value_or(start);
                    const orv::Date to = orvfDateByAddingInterval(calendar, month + 1, orv::CalendarUnitMonth, start).value_or(end);
                    benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(from, to, currency));
                }
            }
            const QList<orv::Date> boundaries = overviewBenchBoundaries(calendar);
            // One call per account takes the whole list of dates, instead of one call per date.
            for (const auto& account : sources)
                benchmark::DoNotOptimize(balanceByDates(*account, boundaries));
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
}

// Opening the database and preparing the statements happen before the loop, so the time covers
// binding, stepping and gathering the rows.
void OverviewSummarySQL_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    const orv::Calendar calendar(QStringLiteral("UTC"));
    const orv::Date end =
        orvfDateByRoundingDateUpToCalendarUnit(calendar, overviewBenchNow, orv::CalendarUnitDay).value_or(overviewBenchNow);
    QList<double> months;
    // Thirteen edges enclose twelve months, from 16 March 2024 to 16 March 2025, as seconds that
    // can be compared with pDate.
    for (int month = -12; month <= 0; ++month)
        months.append(
            orvfDateByAddingInterval(calendar, month, orv::CalendarUnitMonth, end).value_or(end).timeIntervalSinceReferenceDate());
    QList<double> boundaries;
    for (const orv::Date& date : overviewBenchBoundaries(calendar))
        boundaries.append(date.timeIntervalSinceReferenceDate());
    sqlite3_stmt* sums = nullptr;
    // Each category's line items of the year with their dates, in date order.
    sqlite3_prepare_v2(db,
                       "SELECT l.pAccount, t.pDate, l.pTransactionAmount FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                       "WHERE l.pAccount_ent = (SELECT number FROM _entities WHERE name = 'Category') AND t.pDate >= ? AND t.pDate < ? "
                       "ORDER BY t.pDate",
                       -1, &sums, nullptr);
    sqlite3_stmt* balances = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT l.pAccount, t.pDate, l.pRunningBalance FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                       "WHERE l.pAccount_ent = (SELECT number FROM _entities WHERE name = 'PrimaryAccount') AND t.pDate < ? "
                       "ORDER BY l.pAccount, t.pDate",
                       -1, &balances, nullptr);
    // A failed sqlite3_prepare_v2 leaves its statement null, so the two pointers show whether both
    // calls worked.
    requireSuccess(sums && balances, "prepare");
    for (auto _ : state) {
        QHash<qint64, QList<orv::Decimal>> perCategory; // the year, then the twelve months
        sqlite3_bind_double(sums, 1, months.first());
        sqlite3_bind_double(sums, 2, months.last());
        while (sqlite3_step(sums) == SQLITE_ROW) {
            auto& totals = perCategory[sqlite3_column_int64(sums, 0)];
            // A category gets its 13 slots with its first row; one without line items in the year
            // gets no entry.
            if (totals.isEmpty())
                totals.resize(13);
            const double date = sqlite3_column_double(sums, 1);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(sums, 2));
            // Converted at once, since SQLite's text pointer does not outlive the next step. NULL
            // counts as a default Decimal.
            const orv::Decimal amount = text ? orv::Decimal::fromString(QString::fromUtf8(text)) : orv::Decimal();
            totals[0] = totals[0].adding(amount);
            // upper_bound finds the first edge after the date, so a date on an edge belongs to the
            // month it opens: 16 March 2024 gives 1, 15 March 2025 gives 12.
            const qsizetype month = std::upper_bound(months.begin(), months.end(), date) - months.begin();
            if (month >= 1 && month <= 12)
                totals[month] = totals[month].adding(amount);
        }
        sqlite3_reset(sums);
        QHash<qint64, QList<orv::Decimal>> perAccount;
        sqlite3_bind_double(balances, 1, boundaries.last());
        qint64 current = -1;
        qsizetype next = 0;
        orv::Decimal balance;
        // Ends an account by giving its last balance to the boundaries still open. Does nothing
        // while current is -1, before the first row.
        const auto close = [&] {
            if (current < 0)
                return;
            auto& list = perAccount[current];
            while (list.size() < boundaries.size())
                list.append(balance);
        };
        while (sqlite3_step(balances) == SQLITE_ROW) {
            const qint64 account = sqlite3_column_int64(balances, 0);
            if (account != current) {
                close();
                current = account;
                next = 0;
                balance = orv::Decimal();
            }
            const double date = sqlite3_column_double(balances, 1);
            auto& list = perAccount[current];
            // Boundaries up to this row's date receive the balance before the row. With 100 on 10
            // March 2023 and 80 on 5 May, the May row writes 100 for 1 April and 1 May, and
            // close() writes 80 for the other 23. This needs the rows ordered by account, then
            // date.
            while (next < boundaries.size() && boundaries.at(next) <= date) {
                list.append(balance);
                ++next;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(balances, 2));
            balance = text ? orv::Decimal::fromString(QString::fromUtf8(text)) : orv::Decimal();
        }
        // No change of account follows the last one, so it is closed here.
        close();
        sqlite3_reset(balances);
        benchmark::DoNotOptimize(perCategory);
        benchmark::DoNotOptimize(perAccount);
    }
    // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
    sqlite3_finalize(sums);
    sqlite3_finalize(balances);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    // Fills the cache now. OverviewSummary_baseline asks for the currency ID inside its timed part
    // and would otherwise pay for the first call when run alone.
    overviewBenchInputs();
    orvbench::describePath("OverviewSummary", "the overview's run vs the budget report's year and balanceByDates at 25 dates", 2);
    orvbench::describePath("OverviewSummarySQL", "the overview's run vs hand-written SQLite (for the record)", 0);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        // Three repetitions, reported as aggregates such as mean and median without the single
        // runs.
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("OverviewSummary", OverviewSummary);
    add("OverviewSummary_baseline", OverviewSummary_baseline);
    add("OverviewSummarySQL", OverviewSummarySQL);
    add("OverviewSummarySQL_baseline", OverviewSummarySQL_baseline);
    return orvbench::runWithRatios(argc, argv);
}
