// The budget assistant's envelope cash step building its rows for one month of the shared bench
// document (the budget of BudgetBenchDocument.h, as budget_categories uses it: envelopes from the
// document's first months, so the report loads the whole envelope history), editing the saved
// envelope budget with "now" in the middle of the month, beside the model's own work it rests on,
// in the same run (a widget application, offscreen):
//
//   BudgetEnvelopeCash           a fresh context in a session of the budget assistant: the step's
//                                setup, its row-building operation (the budget report from the
//                                envelope start to the month's end, the goal rows, the account rows
//                                with their figures) and the sorted, headed rows it shows
//   BudgetEnvelopeCash_baseline  in a fresh context: the budget's report loaded over the same range
//                                and, per node, the actual total the step shows (from the envelope
//                                start to the month's end), the month's expected unscheduled and
//                                scheduled totals and the envelope balance at "now"
//   BudgetEnvelopeCashScale      the same two on the 1,000,000-transaction document: the month in
//                                its last year, envelopes started ten years before
//
// Target: within 3x of the model's work.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "BudgetBenchDocument.h"
#include "RatioReporter.h"

#include "Budgets/Presenters/ORVBudgetEnvelopePresenter.h"
#include "Budgets/Public/ORVBudgetAssistant.h"
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::BudgetBenchDocument;
namespace Envelopes = ORVBudgetEnvelopePresenter;

constexpr int kScaleTransactions = 1000000;
constexpr double kHalfMonth = 15 * 86400.0;

BudgetBenchDocument& envelopeBench()
{
    static BudgetBenchDocument document(orvbench::accountingBenchDocument(), orvbench::budgetBenchMonthStart(2026, 1),
                                        orvbench::budgetBenchMonthStart(2023, 3));
    return document;
}

BudgetBenchDocument& envelopeScaleBench()
{
    const int lastYear = AccountingBenchDocument::dateOfTransaction(kScaleTransactions - 1).toQDateTime().toUTC().date().year() - 1;
    static BudgetBenchDocument document(orvbench::accountingBenchDocumentOfSize(kScaleTransactions),
                                        orvbench::budgetBenchMonthStart(lastYear, 6), orvbench::budgetBenchMonthStart(lastYear - 10, 6));
    return document;
}

orv::Date envelopeNow(const BudgetBenchDocument& book)
{
    return orv::Date(book.monthStart.timeIntervalSinceReferenceDate() + kHalfMonth);
}

void runStep(benchmark::State& state, const BudgetBenchDocument& book)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = book.newContext();
        ORVMAssistantSessionPtr session = orvSessionWithResourceNamed(QStringLiteral("orv-budget-setup"));
        requireSuccess(bool(session), "the budget assistant's session");
        orvSetSessionAccountingContext(*session, context);
        ORVBudgetAssistantSessionData::setBudgetID(*session, book.budgetID);
        ORVBudgetAssistantSessionData::setEditingExistingBudget(*session, true);
        ORVBudgetAssistantSessionData::setEffectiveDate(*session, book.monthStart);
        state.ResumeTiming();
        const Envelopes::Setup setup = Envelopes::setup(*session, envelopeNow(book));
        const auto operation = Envelopes::rowsOperation(*session, setup);
        operation->start();
        const Envelopes::Rows built = Envelopes::rowsFromOperation(operation, {});
        state.PauseTiming();
        requireSuccess(setup.found && setup.editingExistingCashFlow, "the saved envelope budget");
        rows = built.rows.size();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

void runReport(benchmark::State& state, const BudgetBenchDocument& book)
{
    qsizetype nodes = 0;
    const orv::Date now = envelopeNow(book);
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = book.newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const auto budgets = budgetContextExtension(*context);
            const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(book.budgetID));
            const auto currency = budget->currency();
            ORVCAccountingBudgetReport report(budget);
            report.loadBudgetDataFromDate(book.envelopeStart, book.monthEnd);
            nodes = 0;
            for (const auto& node : report.deepDestinationAccountReports()) {
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(book.envelopeStart, book.monthEnd, currency));
                benchmark::DoNotOptimize(node->totalExpectedUnscheduledAmountFromStartDate(book.monthStart, book.monthEnd, currency));
                benchmark::DoNotOptimize(node->totalExpectedScheduledAmountFromStartDate(book.monthStart, book.monthEnd, currency));
                benchmark::DoNotOptimize(node->cashFlowBalanceByDate(now, currency));
                ++nodes;
            }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
}

void BudgetEnvelopeCash(benchmark::State& state)
{
    runStep(state, envelopeBench());
}
void BudgetEnvelopeCash_baseline(benchmark::State& state)
{
    runReport(state, envelopeBench());
}
void BudgetEnvelopeCashScale(benchmark::State& state)
{
    runStep(state, envelopeScaleBench());
}
void BudgetEnvelopeCashScale_baseline(benchmark::State& state)
{
    runReport(state, envelopeScaleBench());
}

} // namespace

int main(int argc, char** argv)
{
    // The assistant's registration draws its button pictures, so this is a widget application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    orvRegisterBudgetAssistant();
    envelopeBench(); // made before anything is timed
    orvbench::describePath("BudgetEnvelopeCash", "the envelope cash step's rows for one month vs the budget report and its figures", 3);
    orvbench::describePath("BudgetEnvelopeCashScale", "the same on 1,000,000 transactions vs the budget report", 3);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("BudgetEnvelopeCash", BudgetEnvelopeCash);
    add("BudgetEnvelopeCash_baseline", BudgetEnvelopeCash_baseline);
    add("BudgetEnvelopeCashScale", BudgetEnvelopeCashScale);
    add("BudgetEnvelopeCashScale_baseline", BudgetEnvelopeCashScale_baseline);
    return orvbench::runWithRatios(argc, argv);
}
