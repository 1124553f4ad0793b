// The interval spending report on the shared large documents (AccountingBenchDocument.h: 12 bank
// accounts as sources, the 8 expense categories as destinations), in one run:
//
//   CategoryIntervalReport            a fresh read-only context runs the category interval
//                                     calculation over 2024-2026 with monthly intervals (36),
//                                     consumed by the page's run: rows by key, cells, total
//                                     cells, the empty-row filter, the total rows and the print
//                                     pages of six columns
//   _baseline                         the budget report engine loaded over the same three years,
//                                     then each node's own total for each of the 36 months
//   CategoryIntervalReportScale       the same on the 1,000,000-transaction document over twenty
//                                     years (240 months)
//   _baseline                         the engine's node totals for the 240 months
//
// Target: within 3x of the engine for both.
//
// Each document (and the report's definition on it) is made the first time a case that reads it
// runs, before its timing starts, so a filter that leaves out the scale cases never builds the
// 1,000,000-transaction document.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"
#include "SpendingBenchAccounts.h"

#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingPageReads.h"
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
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

constexpr int kScaleTransactions = 1000000;

struct IntervalBenchCase {
    int transactions;
    int firstYear;
    int years;
};

const IntervalBenchCase intervalBenchDefault{AccountingBenchDocument::kTransactions, 2024, 3};
const IntervalBenchCase intervalBenchScale{kScaleTransactions, 2024, 20};

orv::Date intervalBenchDate(int year, int month = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, 1), QTime(0, 0), QTimeZone::utc()));
}

ORVCAccountingReportDefinitionRef intervalBenchDefinition(const IntervalBenchCase& shown)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    orvbench::setSpendingBenchAccounts(*configuration, orvbench::openLargeDocumentOfSize(shown.transactions));
    auto period = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    period->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, shown.years));
    period->setReferenceDate(intervalBenchDate(shown.firstYear));
    configuration->setReportDateRange(period);
    auto months = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    months->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration->setBarDateRange(months);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    return ORVCAccountingReportCategorySpendingConfiguration::categoryIntervalSpendingReportForCashFlowConfiguration(configuration);
}

const ORVCAccountingReportDefinitionRef& intervalBenchDefinitionFor(const IntervalBenchCase& shown)
{
    static std::map<int, ORVCAccountingReportDefinitionRef> made;
    auto& definition = made[shown.transactions];
    if (!definition)
        definition = intervalBenchDefinition(shown);
    return definition;
}

void intervalBenchPage(benchmark::State& state, const IntervalBenchCase& shown)
{
    // Made and opened before anything is timed, and only for the cases that run.
    const ORVCAccountingReportDefinitionRef& definition = intervalBenchDefinitionFor(shown);
    qsizetype rows = 0;
    qsizetype columns = 0;
    qsizetype pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocumentOfSize(shown.transactions).newContext();
        const auto run = std::make_shared<ORVCategoryIntervalSpendingRun>();
        ORVCategoryIntervalSpendingResults results;
        bool finished = false;
        run->didFinish = [&](const ORVCategoryIntervalSpendingResults& taken) {
            results = taken;
            finished = true;
        };
        const auto operation =
            std::dynamic_pointer_cast<ORVCAccountingOperation>(ORVCategoryIntervalSpendingPageReads::makeRun(definition, calculation, run));
        requireSuccess(operation != nullptr, "the run");
        operation->setParentContext(calculation);
        state.ResumeTiming();
        operation->start();
        // The published block reaches the main thread here.
        orvbench::processEventsUntil([&] { return finished; }, "the report's block");
        state.PauseTiming();
        rows = results.topLevelExpenseAccounts.size() + results.topLevelIncomeAccounts.size();
        columns = results.columnCount;
        pages = results.printExpenseContainers.size();
        benchmark::DoNotOptimize(results.totalNet);
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    const qsizetype months = qsizetype(shown.years) * 12;
    state.counters["rows"] = double(rows);
    state.counters["columns"] = double(columns);
    if (rows != AccountingBenchDocument::kCategories)
        state.SkipWithError("the report does not hold every category");
    if (columns != months + 1)
        state.SkipWithError("not one column a month and the total");
    if (pages != (months + 1 + 5) / 6)
        state.SkipWithError("not the pages of six columns");
}

void intervalBenchEngine(benchmark::State& state, const IntervalBenchCase& shown)
{
    const orv::Date start = intervalBenchDate(shown.firstYear);
    const orv::Date end = intervalBenchDate(shown.firstYear + shown.years);
    // Opened before anything is timed, and only for the cases that run.
    const orvbench::OpenLargeDocument& document = orvbench::openLargeDocumentOfSize(shown.transactions);
    qsizetype nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = document.newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            report.loadBudgetDataFromDate(start, end);
            const auto calendar = context->contextCalendar();
            for (const auto& node : report.deepDestinationAccountReports()) {
                orv::Date month = start;
                for (int i = 0; i < shown.years * 12; ++i) {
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

void CategoryIntervalReport(benchmark::State& state)
{
    intervalBenchPage(state, intervalBenchDefault);
}

void CategoryIntervalReport_baseline(benchmark::State& state)
{
    intervalBenchEngine(state, intervalBenchDefault);
}

void CategoryIntervalReportScale(benchmark::State& state)
{
    intervalBenchPage(state, intervalBenchScale);
}

void CategoryIntervalReportScale_baseline(benchmark::State& state)
{
    intervalBenchEngine(state, intervalBenchScale);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    orvbench::describePath("CategoryIntervalReport", "interval report, 36 months, page's run vs the engine's node totals", 3);
    orvbench::describePath("CategoryIntervalReportScale", "interval report, 1,000,000 transactions, 240 months, vs the engine", 3);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("CategoryIntervalReport", CategoryIntervalReport);
    add("CategoryIntervalReport_baseline", CategoryIntervalReport_baseline);
    add("CategoryIntervalReportScale", CategoryIntervalReportScale);
    add("CategoryIntervalReportScale_baseline", CategoryIntervalReportScale_baseline);
    return orvbench::runWithRatios(argc, argv);
}
