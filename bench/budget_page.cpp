// The budget page's refresh of one month of the shared bench document (the budget of
// BudgetBenchDocument.h), in one run (a widget application, offscreen):
//
//   BudgetPage             the page model reads the document, starts its calculation with a run of
//                          its own, takes the published rows on the main thread, and the page's
//                          layout "ORVBudgetEnvelope" is bound to it and its first screen laid out
//   BudgetPage_baseline    the calculation alone with a consumer that keeps nothing (the model
//                          fetch the page shows)
//   BudgetPageScale        the same two on the 1,000,000-transaction document (the month in its
//                          last year, envelopes started ten years before)
//
// Target: within 2x of the calculation alone.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "BudgetBenchDocument.h"
#include "RatioReporter.h"

#include "Budgets/Presenters/ORVBudgetSummaryPage.h"
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "platform/KeyValueCoding.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::BudgetBenchDocument;

constexpr int kScaleTransactions = 1000000;

BudgetBenchDocument& budgetBench()
{
    static BudgetBenchDocument document(orvbench::accountingBenchDocument(), orvbench::budgetBenchMonthStart(2026, 1),
                                        orvbench::budgetBenchMonthStart(2023, 3));
    return document;
}

BudgetBenchDocument& budgetScaleBench()
{
    const int lastYear = AccountingBenchDocument::dateOfTransaction(kScaleTransactions - 1).toQDateTime().toUTC().date().year() - 1;
    static BudgetBenchDocument document(orvbench::accountingBenchDocumentOfSize(kScaleTransactions),
                                        orvbench::budgetBenchMonthStart(lastYear, 6), orvbench::budgetBenchMonthStart(lastYear - 10, 6));
    return document;
}

// The page model's calculation environment: contexts of the bench book; nothing is queued here
// (the benchmark runs the calculation itself).
class BudgetPageEnvironment : public ORVCalculationEnvironment {
public:
    explicit BudgetPageEnvironment(const BudgetBenchDocument& book) : m_book(book) {}
    void addCalculationOperation(const OperationPtr&, const ORVCalculationOwner&, Completion) override {}
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool) override
    {
        return m_book.scheduled.newContext(type);
    }

private:
    const BudgetBenchDocument& m_book;
};

// What the layout reads of the page.
class BudgetPageOwner : public orv::KeyValueCoding {
public:
    explicit BudgetPageOwner(const ORVBudgetSummaryPage& page) : m_page(page) {}
    QVariant valueForKey(const QString& key) const override
    {
        const QVariant value = m_page.valueForKey(key);
        return value.isValid() ? value : orv::KeyValueCoding::valueForKey(key);
    }
    QVariant valueForUndefinedKey(const QString&) const override { return {}; }

private:
    const ORVBudgetSummaryPage& m_page;
};

ORVCLayoutPrimitivePtr budgetPageLayout()
{
    QFile file(ORVLayoutViewController::layoutFilePath(QStringLiteral("ORVBudgetEnvelope")));
    requireSuccess(file.open(QIODevice::ReadOnly), "the page's layout");
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto keyed = reader.parseData(file.readAll(), QStringLiteral("ORVBudgetEnvelope.layout"), &error);
    requireSuccess(keyed.has_value(), "parse", error);
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("main"))));
}

void runPage(benchmark::State& state, const BudgetBenchDocument& book)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BudgetPageEnvironment environment(book);
        auto page = std::make_unique<ORVBudgetSummaryPage>();
        page->setClock([&] { return book.monthStart.addingTimeInterval(14 * 86400.0); });
        page->state().budgetID = book.budgetID;
        page->state().referenceDate = book.monthStart;
        const auto root = budgetPageLayout();
        ORVMLayoutRootView* rootView = nullptr;
        auto* area = ORVMLayoutRootView::makeScrollArea(&rootView);
        area->resize(860, 820);
        area->show();
        state.ResumeTiming();
        const auto operation = page->refresh(&environment);
        requireSuccess(bool(operation), "the page's calculation");
        std::dynamic_pointer_cast<ORVCAccountingOperation>(operation)->setParentContext(book.newContext());
        operation->start();
        // The run hands its results to the main thread.
        orvbench::processEventsUntil([&] { return page->hasResults(); }, "the page's results");
        rootView->setPrimitiveOwner(std::make_shared<BudgetPageOwner>(*page));
        rootView->setRootPrimitive(root);
        rootView->updatePrimitiveLayoutIfNeeded();
        state.PauseTiming();
        rows = page->results().allRows.size();
        rootView->setRootPrimitive(nullptr);
        delete area;
        page.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (rows < AccountingBenchDocument::kCategories)
        state.SkipWithError("the page does not hold every category");
}

void runCalculation(benchmark::State& state, const BudgetBenchDocument& book)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = book.newContext();
        const auto consumer = std::make_shared<orvbench::BudgetNullConsumer>();
        const orv::Date end = book.monthEnd;
        const auto operation =
            std::make_shared<ORVBudgetedCategoriesOperation>(book.budgetID, QString(), book.monthStart, end, book.currencyID, consumer);
        operation->setCashFlowConsumer(consumer);
        operation->setParentContext(context);
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        if (!consumer->finished)
            state.SkipWithError("the calculation did not finish");
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
}

void BudgetPage(benchmark::State& state)
{
    runPage(state, budgetBench());
}
void BudgetPage_baseline(benchmark::State& state)
{
    runCalculation(state, budgetBench());
}
void BudgetPageScale(benchmark::State& state)
{
    runPage(state, budgetScaleBench());
}
void BudgetPageScale_baseline(benchmark::State& state)
{
    runCalculation(state, budgetScaleBench());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ORVMLayoutElements::initializeMacLayout();
    budgetBench(); // made before anything is timed
    orvbench::describePath("BudgetPage", "the page's month: refresh, published rows, first screen vs the calculation alone", 2);
    orvbench::describePath("BudgetPageScale", "the same on 1,000,000 transactions", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("BudgetPage", BudgetPage);
    add("BudgetPage_baseline", BudgetPage_baseline);
    add("BudgetPageScale", BudgetPageScale);
    add("BudgetPageScale_baseline", BudgetPageScale_baseline);
    return orvbench::runWithRatios(argc, argv);
}
