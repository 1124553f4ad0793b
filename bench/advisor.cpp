// One calculation of every test of the advisor's shipped tracks on the shared large document
// (AccountingBenchDocument.h: 100,000 transactions; its 12 checking accounts are the spending
// accounts; a budget over its 8 categories added in set-up, BudgetBenchDocument.h), "now" pinned
// to 15 March 2026, beside the model's own work it rests on, in the same run:
//
//   AdvisorCalculation            a fresh read-only context and a queue on it run the advisor's
//                                 calculation to its completion
//   AdvisorCalculation_baseline   in a fresh context: the budget report of the whole document loaded
//                                 from the previous month's start to today and the budget's report
//                                 from three months back to today, the uncategorized transactions of
//                                 the spending accounts' types of the last 30 days, and each spending
//                                 account's newest transaction date
//
// Target: within 2x of the model's work.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "BudgetBenchDocument.h"
#include "RatioReporter.h"

#include "Dashboards/Presenters/ORVAdvisor.h"
#include "Dashboards/Presenters/ORVAdvisorPage.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QSemaphore>

#include <benchmark/benchmark.h>

namespace {

using orvbench::BudgetBenchDocument;

const orv::Date advisorBenchNow = orvbench::budgetBenchMonthStart(2026, 3).addingTimeInterval(14 * 86400.0 + 10 * 3600.0);

BudgetBenchDocument& advisorBench()
{
    static BudgetBenchDocument document(orvbench::accountingBenchDocument(), orvbench::budgetBenchMonthStart(2026, 3),
                                        orvbench::budgetBenchMonthStart(2023, 3));
    return document;
}

// The budget of the bench and the context the results resolve in.
class AdvisorBenchSource : public ORVAdvisorDataSource {
public:
    std::shared_ptr<ORVCAccountingContext> accountingContextForAdvisor(const ORVAdvisor&) override { return context; }
    QString budgetIDForAdvisor(const ORVAdvisor&) override { return advisorBench().budgetID; }
    std::shared_ptr<ORVCAccountingContext> context;
};

void AdvisorCalculation(benchmark::State& state)
{
    const auto source = std::make_shared<AdvisorBenchSource>();
    const auto advisor =
        ORVAdvisor::makeWithRecommendationsAtPath(ORVAdvisorResources::recommendationsPath(), ORVAdvisorResources::tracksPath());
    requireSuccess(!advisor->tracks().isEmpty(), "the shipped tracks");
    advisor->setClock([] { return advisorBenchNow; });
    advisor->setDelegate(source);
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = advisorBench().newContext();
        source->context = context;
        const auto queue = std::make_shared<ORVCAccountingOperationQueue>(context);
        const auto done = std::make_shared<QSemaphore>();
        const auto results = std::make_shared<ORVAdvisorResultsByTrack>();
        state.ResumeTiming();
        advisor->calculateRecommendationsOnQueue(queue, [done, results](const ORVAdvisorResultsByTrack& answer) {
            *results = answer;
            done->release();
        });
        done->acquire();
        state.PauseTiming();
        shown = 0;
        for (const auto& list : *results)
            shown += list.size();
        orvbench::waitUntilQueueIsEmpty(*queue, "the advisor's queue");
        source->context = nullptr;
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["results"] = double(shown);
    if (shown == 0)
        state.SkipWithError("the calculation gave no result");
}

void AdvisorCalculation_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = advisorBench().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const orv::Calendar calendar = context->contextCalendar();
            const orv::Date today =
                orvfDateByRoundingDateDownToCalendarUnit(calendar, advisorBenchNow, orv::CalendarUnitDay).value_or(advisorBenchNow);
            const orv::Date monthStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, today, orv::CalendarUnitMonth).value_or(today);
            const orv::Date previous = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitMonth, monthStart).value_or(monthStart);
            const orv::Date threeBack = orvfDateByAddingInterval(calendar, -3, orv::CalendarUnitMonth, monthStart).value_or(monthStart);
            ORVCAccountingBudgetReport whole(context);
            whole.loadBudgetDataFromDate(previous, today);
            benchmark::DoNotOptimize(whole.destinationAccountReports().size());
            const auto budget = budgetContextExtension(*context)->budgetWithId(advisorBench().budgetID);
            requireSuccess(bool(budget), "the bench budget");
            ORVCAccountingBudgetReport budgeted(budget);
            budgeted.loadBudgetDataFromDate(threeBack, today);
            benchmark::DoNotOptimize(budgeted.destinationAccountReports().size());
            QList<qint64> baseTypes;
            QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> spending;
            for (const auto& account : context->orderedActiveSourceAccounts())
                if (ORVAdvisorRecommendation::isSpendingAccount(*account)) {
                    spending.append(account);
                    for (const quint64 base :
                         ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account->accountClass()))
                        if (!baseTypes.contains(qint64(base)))
                            baseTypes.append(qint64(base));
                }
            const auto since = orvfDateByAddingInterval(calendar, -30, orv::CalendarUnitDay, advisorBenchNow);
            benchmark::DoNotOptimize(
                orderedUncategorizedTransactionsOfTypes(*context, transactionTypesForBaseTypes(*context, baseTypes), since, std::nullopt)
                    .size());
            for (const auto& account : spending)
                benchmark::DoNotOptimize(newestTransactionDate(*account));
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    advisorBench(); // made before anything is timed
    orvbench::describePath("AdvisorCalculation", "every test of the shipped tracks vs the reports, fetch and dates they rest on", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("AdvisorCalculation", AdvisorCalculation);
    add("AdvisorCalculation_baseline", AdvisorCalculation_baseline);
    return orvbench::runWithRatios(argc, argv);
}
