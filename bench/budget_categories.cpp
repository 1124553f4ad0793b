// One run of the budgeted-categories calculation for one month of the shared bench document
// (BudgetBenchDocument.h: its 12 bank accounts and 8 categories under one budget of monthly items,
// four monthly schedules, envelopes from the document's first date with monthly allocations),
// with a consumer that keeps nothing, beside the model's own work it rests on, in the same run:
//
//   BudgetCategories            a fresh context runs ORVBudgetedCategoriesOperation for the month
//   BudgetCategories_baseline   in a fresh context: the budget's report loaded over the same range
//                               (the month's start to the horizon a year past its month) and every
//                               node's actual, unscheduled and scheduled totals for the month
//   BudgetCategoriesSQL         the same run, for the record against
//   BudgetCategoriesSQL_baseline  one hand-written SQLite aggregate of the month's category totals
//   ...Scale                    the same three on the 1,000,000-transaction document: the month in
//                               its last year, envelopes started ten years before
//
// Target: within 3x of the model's work; the SQLite ratio is printed without a target.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "BudgetBenchDocument.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::BudgetBenchDocument;

constexpr int kScaleTransactions = 1000000;

// The month holding the document's middle transaction, envelopes from its first month.
BudgetBenchDocument& budgetBench()
{
    static BudgetBenchDocument document(orvbench::accountingBenchDocument(), orvbench::budgetBenchMonthStart(2026, 1),
                                        orvbench::budgetBenchMonthStart(2023, 3));
    return document;
}

// The month in the scale document's last year, envelopes ten years before it.
BudgetBenchDocument& budgetScaleBench()
{
    const int lastYear = AccountingBenchDocument::dateOfTransaction(kScaleTransactions - 1).toQDateTime().toUTC().date().year() - 1;
    static BudgetBenchDocument document(orvbench::accountingBenchDocumentOfSize(kScaleTransactions),
                                        orvbench::budgetBenchMonthStart(lastYear, 6), orvbench::budgetBenchMonthStart(lastYear - 10, 6));
    return document;
}

void runCalculation(benchmark::State& state, const BudgetBenchDocument& book)
{
    qint64 calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = book.newContext();
        const auto consumer = std::make_shared<orvbench::BudgetNullConsumer>();
        const auto operation = std::make_shared<ORVBudgetedCategoriesOperation>(book.budgetID, QString(), book.monthStart, book.monthEnd,
                                                                                book.currencyID, consumer);
        operation->setCashFlowConsumer(consumer);
        operation->setParentContext(context);
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        calls = consumer->calls;
        if (!consumer->finished)
            state.SkipWithError("the calculation did not finish");
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
}

void runReport(benchmark::State& state, const BudgetBenchDocument& book)
{
    qsizetype nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = book.newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const auto budgets = budgetContextExtension(*context);
            const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(book.budgetID));
            const auto currency = context->currencyForId(book.currencyID);
            const auto calendar = context->contextCalendar();
            const orv::Date horizon = calendar.dateByAddingUnit(orv::CalendarUnitYear, 1, book.monthStart).value_or(book.monthEnd);
            ORVCAccountingBudgetReport report(budget);
            report.loadBudgetDataFromDate(book.monthStart, horizon);
            nodes = 0;
            for (const auto& node : report.deepDestinationAccountReports()) {
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(book.monthStart, book.monthEnd, currency));
                benchmark::DoNotOptimize(node->totalExpectedUnscheduledAmountFromStartDate(book.monthStart, book.monthEnd, currency));
                benchmark::DoNotOptimize(node->totalExpectedScheduledAmountFromStartDate(book.monthStart, book.monthEnd, currency));
                ++nodes;
            }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
}

void runQuery(benchmark::State& state, const AccountingBenchDocument& document, const BudgetBenchDocument& book)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(document.database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
                   "open");
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, orvbench::budgetBenchMonthSQL(), -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    qsizetype rows = 0;
    for (auto _ : state)
        rows = orvbench::budgetBenchMonthQuery(query, book.monthStart, book.monthEnd);
    state.counters["rows"] = double(rows);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void BudgetCategories(benchmark::State& state)
{
    runCalculation(state, budgetBench());
}
void BudgetCategories_baseline(benchmark::State& state)
{
    runReport(state, budgetBench());
}
void BudgetCategoriesSQL(benchmark::State& state)
{
    runCalculation(state, budgetBench());
}
void BudgetCategoriesSQL_baseline(benchmark::State& state)
{
    runQuery(state, orvbench::accountingBenchDocument(), budgetBench());
}
void BudgetCategoriesScale(benchmark::State& state)
{
    runCalculation(state, budgetScaleBench());
}
void BudgetCategoriesScale_baseline(benchmark::State& state)
{
    runReport(state, budgetScaleBench());
}
void BudgetCategoriesScaleSQL(benchmark::State& state)
{
    runCalculation(state, budgetScaleBench());
}
void BudgetCategoriesScaleSQL_baseline(benchmark::State& state)
{
    runQuery(state, orvbench::accountingBenchDocumentOfSize(kScaleTransactions), budgetScaleBench());
}

} // namespace

int main(int argc, char** argv)
{
    budgetBench(); // made before anything is timed
    orvbench::describePath("BudgetCategories", "one month's budgeted categories vs the budget report and its totals", 3);
    orvbench::describePath("BudgetCategoriesSQL", "one month's budgeted categories vs one SQLite aggregate (for the record)", 0);
    orvbench::describePath("BudgetCategoriesScale", "the same on 1,000,000 transactions vs the budget report", 3);
    orvbench::describePath("BudgetCategoriesScaleSQL", "the same on 1,000,000 transactions vs one SQLite aggregate (for the record)", 0);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("BudgetCategories", BudgetCategories);
    add("BudgetCategories_baseline", BudgetCategories_baseline);
    add("BudgetCategoriesSQL", BudgetCategoriesSQL);
    add("BudgetCategoriesSQL_baseline", BudgetCategoriesSQL_baseline);
    add("BudgetCategoriesScale", BudgetCategoriesScale);
    add("BudgetCategoriesScale_baseline", BudgetCategoriesScale_baseline);
    add("BudgetCategoriesScaleSQL", BudgetCategoriesScaleSQL);
    add("BudgetCategoriesScaleSQL_baseline", BudgetCategoriesScaleSQL_baseline);
    return orvbench::runWithRatios(argc, argv);
}
