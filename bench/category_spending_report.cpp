// The Income & Expense report of a year with monthly bars and its comparison year on the shared
// large document (AccountingBenchDocument.h: 100,000 transactions, 12 bank accounts as sources,
// 8 expense categories as destinations), in one run:
//
//   CategorySpendingReport            a fresh read-only context runs the category spending
//                                     calculation (tag totals on) over 2025 with monthly bars,
//                                     compared with 2024, consumed by the page's run: the
//                                     category tree, the empty-row filter, the totals, the pie's
//                                     rings and the timeline's bars
//   _baseline                         the budget report engine doing the same work directly: one
//                                     load over both years, then each node's own total for each
//                                     year and each of the 24 months
//   CategorySpendingReportSQLite      the same run again, for the record beside
//   _baseline                         one hand-written SQLite aggregate (prepared once) of the
//                                     same totals: per category and month over both years
//
// Target: within 3x of the engine.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"
#include "SpendingBenchAccounts.h"

#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportRun.h"

#include "Reports/Public/ORVReportTimelineController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// Gives midnight UTC on the first day of the month, January when no month is passed. The report's
// reference date and the bounds of both baselines come from here, so the compared cases share
// their limits; spendingBenchDate(2026) is the exclusive end of 2025 in the SQLite query.
orv::Date spendingBenchDate(int year, int month = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, 1), QTime(0, 0), QTimeZone::utc()));
}

// Built on the first call by a function-local static, then handed out by reference, so every run
// reads the same definition. That first call also opens the large document, so main makes it
// before any case can run.
const ORVCAccountingReportDefinitionRef& spendingBenchDefinition()
{
    static const auto definition = [] {
        auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
        orvbench::setSpendingBenchAccounts(*configuration, orvbench::openLargeDocument());
        auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
        year->setReferenceDate(spendingBenchDate(2025));
        configuration->setReportDateRange(year);
        auto months = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        months->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        configuration->setBarDateRange(months);
        auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        // The comparison year is what doubles the bars: twelve months of 2025 and twelve of 2024
        // give the 24 that spendingBenchPage checks for. With it off, that check would fail.
        periods->setHasComparisonPeriod(true);
        periods->setComparisonPeriodIndex(-1);
        configuration->setDatePeriodIndexConfiguration(periods);
        return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
    }();
    return definition;
}

// One run of the report as the page makes it, on a fresh context; the rows it formed.
ORVCategorySpendingReportResults spendingBenchRun(benchmark::State& state, const std::shared_ptr<ORVCAccountingContext>& calculation,
                                                  int& bars)
{
    // Must be entered with the clock stopped and returns with it stopped. The set-up here is
    // untimed, the clock runs from just before start() until the results have arrived, and the
    // caller resumes it after its own clean-up.
    const auto definition = spendingBenchDefinition();
    // The timeline cuts its bars with a UTC calendar because the period's reference date is
    // midnight UTC; another zone would move the month edges away from it.
    const auto timeline = std::make_shared<ORVReportTimelineController>(definition, nullptr, ORVCAccountingFiscalBoundary(),
                                                                        orv::Calendar(QStringLiteral("UTC")));
    const auto run = std::make_shared<ORVCategorySpendingReportRun>();
    run->calculateComparisonAmounts = true;
    const auto timelineRun = timeline->startRun();
    // These three callbacks carry the run's bars into the timeline: the range first, then the
    // amounts with their dates and comparison flag, then the end. They capture timelineRun by
    // value, so none of them depends on this function's local variable.
    run->bars = {[timelineRun](const orv::Date& start, const orv::Date& end) { timelineRun->beginProcessingTimeline(start, end); },
                 [timelineRun](const std::optional<orv::Decimal>& income, const std::optional<orv::Decimal>& expense, const orv::Date& from,
                               const orv::Date& to, bool comparison) { timelineRun->processIncome(income, expense, from, to, comparison); },
                 [timelineRun] { timelineRun->finishTimelineProcessing(); }};
    ORVCategorySpendingReportResults results;
    bool finished = false;
    // The callback writes to two locals by reference, so this function must not return before it
    // has fired. The wait on finished below keeps the frame alive until then.
    run->didFinish = [&](const ORVCategorySpendingReportResults& taken) {
        results = taken;
        finished = true;
    };
    // makeRun can come back without a value, so it is checked before its operation is taken out.
    auto started = ORVCategorySpendingReportPageReads::makeRun(definition, nullptr, run);
    requireSuccess(started.has_value(), "the run");
    const auto operation = std::dynamic_pointer_cast<ORVCAccountingOperation>(started->operation);
    // The parent context has to be in place before start(). It is the caller's new one, so the
    // calculation does not profit from objects an earlier iteration loaded.
    operation->setParentContext(calculation);
    state.ResumeTiming();
    operation->start();
    // The published blocks (rows, then bars) reach the main thread here.
    orvbench::processEventsUntil([&] { return finished; }, "the report's rows and bars");
    state.PauseTiming();
    // Events still queued are handled with the clock stopped, before the timeline's two lists are
    // counted.
    QCoreApplication::processEvents();
    bars = int(timeline->timelineData().size() + timeline->comparisonTimelineData().size());
    return results;
}

// Times the page's run once per iteration. The clock is stopped for making the context, for the
// set-up inside spendingBenchRun and for the clean-up, and resumed at the end of the body because
// the next pass starts by pausing it again.
void spendingBenchPage(benchmark::State& state)
{
    int bars = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocument().newContext();
        const ORVCategorySpendingReportResults results = spendingBenchRun(state, calculation, bars);
        rows = results.expense.topLevelRows.size() + results.income.topLevelRows.size();
        benchmark::DoNotOptimize(results.expense.total);
        // The reset goes through performBlockAndWait so that it happens on the context's own queue
        // and is finished before the clock resumes.
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["bars"] = double(bars);
    // The counts are those of the last iteration. A wrong count marks the case as failed, so a
    // fast time from a report with missing rows or bars is not taken as a result.
    if (rows != AccountingBenchDocument::kCategories)
        state.SkipWithError("the report does not hold every category");
    if (bars != 24)
        state.SkipWithError("not 24 monthly bars");
}

void CategorySpendingReport(benchmark::State& state)
{
    spendingBenchPage(state);
}

// Runs the same body as CategorySpendingReport under a second name, which lets the same work stand
// beside a different baseline.
void CategorySpendingReportSQLite(benchmark::State& state)
{
    spendingBenchPage(state);
}

// Makes the amounts of the report straight from the engine. Each node is asked for 26 totals, two
// years and 24 months, so the 8 categories come to 208 calls after a single load.
void CategorySpendingReport_baseline(benchmark::State& state)
{
    const orv::Date comparisonStart = spendingBenchDate(2024);
    const orv::Date start = spendingBenchDate(2025);
    const orv::Date end = spendingBenchDate(2026);
    qsizetype nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            // The accounts are copied into a list of the base type, which the calls below take.
            // This happens inside the timed block, so finding the accounts counts as part of the
            // baseline.
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            // One load from the start of 2024 to the end of 2025 serves both years; the totals
            // below then ask for parts of that range.
            report.loadBudgetDataFromDate(comparisonStart, end);
            const auto calendar = context->contextCalendar();
            for (const auto& node : report.deepDestinationAccountReports()) {
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(comparisonStart, start, nullptr));
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(start, end, nullptr));
                orv::Date month = comparisonStart;
                // Each month's end becomes the next one's start, so the 24 steps cover the two
                // years with no gap: the first runs from 1 January to 1 February 2024, the last
                // ends where 2026 begins. If the calendar gives no next date, end is used.
                for (int i = 0; i < 24; ++i) {
                    const orv::Date next = calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, month).value_or(end);
                    benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(month, next, nullptr));
                    month = next;
                }
            }
            nodes = report.deepDestinationAccountReports().size();
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    if (nodes != AccountingBenchDocument::kCategories)
        state.SkipWithError("the engine does not hold every category");
}

// Opening the file and preparing the statement happen before the loop, so an iteration times just
// the binding, stepping and reset of a ready query.
void CategorySpendingReportSQLite_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    // Category line items of both years whose transaction touches a bank account, summed per
    // category and month (the year totals are the months' sums).
    sqlite3_stmt* query = nullptr;
    // EXISTS tests for a bank line without joining it, so a category line counts once even when
    // its transaction has two bank lines; a join would add it twice. Two years of months give at
    // most 24 groups per account. The day column is not read below.
    sqlite3_prepare_v2(db,
                       "SELECT l.pAccount, CAST((t.pDate + 978307200) / 86400 AS INTEGER) AS day, SUM(CAST(l.pTransactionAmount AS REAL)) "
                       "FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction JOIN E_Account a ON a._pk = l.pAccount "
                       "WHERE t.pDate >= ? AND t.pDate < ? AND a.pAccountClass >= 6000 "
                       "AND EXISTS (SELECT 1 FROM E_LineItem b JOIN E_Account ba ON ba._pk = b.pAccount "
                       "WHERE b.pTransaction = t._pk AND ba.pAccountClass < 6000) "
                       "GROUP BY l.pAccount, strftime('%Y-%m', t.pDate + 978307200, 'unixepoch')",
                       -1, &query, nullptr);
    // SQLite leaves the statement null when preparing fails, so this one test covers errors in the
    // SQL and in the tables it names.
    requireSuccess(query != nullptr, "prepare");
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        // The bounds are half-open, from the start of 2024 up to but not including the start of
        // 2026. Binding needs a statement that is not in the middle of stepping, which the reset
        // at the end of the previous iteration provides.
        sqlite3_bind_double(query, 1, spendingBenchDate(2024).timeIntervalSinceReferenceDate());
        sqlite3_bind_double(query, 2, spendingBenchDate(2026).timeIntervalSinceReferenceDate());
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 2));
            ++rows;
        }
        sqlite3_reset(query);
    }
    state.counters["rows"] = double(rows);
    // The statement is finalized first because sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(query);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before any case runs, since the page's results are
    // delivered through its event processing.
    QCoreApplication application(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    spendingBenchDefinition();
    orvbench::describePath("CategorySpendingReport", "Income & Expense year vs comparison year, monthly bars, page's run vs the engine", 3);
    // This pair is kept for the record and has no target, hence 0 where the engine pair passes 3.
    orvbench::describePath("CategorySpendingReportSQLite", "the same run, for the record, vs one SQLite aggregate", 0);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        // Each case is repeated three times and reported by its aggregates, such as mean and
        // median, instead of by single repetitions. Registering runs nothing; the cases start in
        // runWithRatios.
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("CategorySpendingReport", CategorySpendingReport);
    add("CategorySpendingReport_baseline", CategorySpendingReport_baseline);
    add("CategorySpendingReportSQLite", CategorySpendingReportSQLite);
    add("CategorySpendingReportSQLite_baseline", CategorySpendingReportSQLite_baseline);
    return orvbench::runWithRatios(argc, argv);
}
