// The categorized transaction report of a year on the shared large document
// (AccountingBenchDocument.h: 100,000 transactions, 12 bank accounts as sources, 8 expense
// categories as destinations, about 26,000 category line items in 2025), in one run:
//
//   CategoryTransactionReport         a fresh read-only context runs the category transaction
//                                     calculation over 2025, consumed by the page's run: every
//                                     node a section with its total, every line item a row with
//                                     its transaction's values and its line item in the sources;
//                                     the sections sorted by name and their rows by date, as the
//                                     page shows them
//   _baseline                         the budget report engine loading the same year, each node's
//                                     line items taken with their transactions' values and the
//                                     line item in the sources, and each node's total, by hand
//
// Target: within 3x of the engine.
//
//   CategoryTransactionTables         the page in a window (a widget application, offscreen) on
//                                     the same report: the run's results taken (the calculation
//                                     itself runs with the clock stopped), every section's rows
//                                     sorted, both tables laid out and the window drawn with its
//                                     first band of rows
//   _baseline                         the model fetching the same line items by id in a fresh
//                                     context, each with the values a row shows (date, payee,
//                                     note, memo, check number, the source line item's account,
//                                     amount)
//
// Target: within 2x of the fetch.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"
#include "SpendingBenchAccounts.h"

#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRun.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionRowOrder.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include "Reports/ORVReportsModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"
#include "SpendingReports/ORVSpendingReportsModule.h"

#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;

// Gives midnight UTC on 1 January of the year. Ranges are written as two of these, so the year
// 2025 runs from transactionBenchDate(2025) to transactionBenchDate(2026).
orv::Date transactionBenchDate(int year)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

// Made once and shared by the report case and the tables case, so both show the same accounts and
// the same year. The first call opens the large document, so main makes it before any case runs.
const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& transactionBenchConfiguration()
{
    static const auto configuration = [] {
        auto made = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
        orvbench::setSpendingBenchAccounts(*made, orvbench::openLargeDocument());
        // Both uncategorized choices are switched off so that the sections are the document's own
        // categories; the cases fail unless there are exactly kCategories of them. This follows
        // setSpendingBenchAccounts so that it has the last word on the destination accounts.
        made->destinationAccounts()->setIncludeUncategorizedExpense(false);
        made->destinationAccounts()->setIncludeUncategorizedIncome(false);
        auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
        year->setReferenceDate(transactionBenchDate(2025));
        made->setReportDateRange(year);
        made->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
        return made;
    }();
    return configuration;
}

// Times the calculation, the delivery of its sections and the sorting of their rows. Making the
// context and the operation, counting the rows and resetting the context happen with the clock
// stopped.
void CategoryTransactionReport(benchmark::State& state)
{
    qsizetype sections = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocument().newContext();
        const auto run = std::make_shared<ORVCategoryTransactionReportRun>();
        ORVCategoryTransactionReportResults results;
        bool finished = false;
        // Fires from the event loop and writes to locals of this iteration, so the body must not
        // go on to read results before finished is set.
        run->didFinish = [&](const ORVCategoryTransactionReportResults& taken) {
            results = taken;
            finished = true;
        };
        const auto operation = std::dynamic_pointer_cast<ORVCAccountingOperation>(
            ORVCategoryTransactionReportPageReads::makeOperation(transactionBenchConfiguration(), nullptr, run));
        requireSuccess(operation != nullptr, "the operation");
        // The context must be set before start(). A new one for each iteration means that no
        // objects loaded earlier make the calculation faster.
        operation->setParentContext(calculation);
        state.ResumeTiming();
        operation->start();
        orvbench::processEventsUntil([&] { return finished; }, "the report's sections");
        // The page sorts every section's rows by date when it takes them.
        for (const auto* side : {&results.expenseAccounts, &results.incomeAccounts})
            for (const auto& section : *side)
                ORVCategoryTransactionRowOrder::sortRows(section->lineItemSummaries, {{QStringLiteral("date"), true}});
        state.PauseTiming();
        sections = results.expenseAccounts.size() + results.incomeAccounts.size();
        // Set back to zero in each iteration, so the counter shows the rows of one run and not the
        // sum of all.
        rows = 0;
        for (const auto* side : {&results.expenseAccounts, &results.incomeAccounts})
            for (const auto& section : *side)
                rows += section->lineItemSummaries.size();
        benchmark::DoNotOptimize(results.expensesTotal);
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["sections"] = double(sections);
    state.counters["rows"] = double(rows);
    if (sections != AccountingBenchDocument::kCategories)
        state.SkipWithError("the report does not hold every category");
}

// Does the report's work by hand on the engine: one load of the year, then for each node its total
// and a walk through its line items, reading the values a row needs. Nothing is stored or sorted,
// so this is the bare cost of reaching the data.
void CategoryTransactionReport_baseline(benchmark::State& state)
{
    const orv::Date start = transactionBenchDate(2025);
    const orv::Date end = transactionBenchDate(2026);
    qsizetype nodes = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            // The report and the lists are locals of this block, so they are gone before the
            // context is reset below. Only the two counts leave it.
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            report.loadBudgetDataFromDate(start, end);
            rows = 0;
            for (const auto& node : report.deepDestinationAccountReports()) {
                benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(start, end, nullptr));
                for (const auto& lineItem : node->lineItemsFromStartDate(start, end)) {
                    const auto transaction = lineItem->transaction();
                    // Picks the transaction's line item that stands for the source side, whose
                    // account name the row shows. A line item can lack a transaction, and a
                    // transaction a matching source line, so each step is guarded and an empty
                    // value is read instead.
                    const auto best = transaction ? transaction->bestLineItemForSourceAccounts(report.sourceAccounts()) : nullptr;
                    benchmark::DoNotOptimize(transaction ? transaction->title() : QString());
                    benchmark::DoNotOptimize(transaction ? transaction->date() : std::nullopt);
                    benchmark::DoNotOptimize(best && best->account() ? best->account()->name() : QString());
                    benchmark::DoNotOptimize(lineItem->accountAmount());
                    ++rows;
                }
            }
            nodes = report.deepDestinationAccountReports().size();
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    state.counters["rows"] = double(rows);
    // Checks that the engine saw the same number of categories as the page's case, without which
    // the two times would not compare like with like.
    if (nodes != AccountingBenchDocument::kCategories)
        state.SkipWithError("the engine does not hold every category");
}

// The report's window: calculations run at once on a fresh context of the document with the
// benchmark's clock stopped, so that only what the page does with the results is timed.
class TransactionTablesWindow : public ORVMWindowController, public ORVCalculationEnvironmentProvider, public ORVCalculationEnvironment {
public:
    // Keeps a reference to the benchmark's state, so a window must not outlive the case that made
    // it; CategoryTransactionTables destroys its window within each iteration.
    explicit TransactionTablesWindow(benchmark::State& state) : m_state(state) {}
    ORVCalculationEnvironment* calculationEnvironment() override { return this; }
    // Starts the operation here instead of queueing it and stops the clock around it, then reports
    // completion with the clock running again. It must be called while the clock runs, since
    // pauses and resumes have to alternate; the page is therefore loaded after ResumeTiming.
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner&, Completion completion) override
    {
        m_state.PauseTiming();
        // An operation of another type is still started, just without a context of its own from
        // here.
        if (const auto calculation = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation))
            calculation->setParentContext(makeNewAccountingContext(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        m_state.ResumeTiming();
        if (completion)
            completion(operation, true);
    }
    // Nothing is ever queued in this environment, so there is nothing to cancel, and a block that
    // wants the queue paused can run at once.
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    // Both arguments are ignored: each caller gets a new context on the shared large document.
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType, bool) override
    {
        return orvbench::openLargeDocument().newContext();
    }

private:
    benchmark::State& m_state;
};

// Times what the page does from loading the item to the drawn window. The calculation is taken out
// of the time by TransactionTablesWindow, which stops the clock while it starts the operation.
void CategoryTransactionTables(benchmark::State& state)
{
    // The environment and its registered modules are made once, outside the loop, and outlive
    // every window created in it.
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    ORVSpendingReportsModule::registerModule(environment);
    const auto definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForTransactionsConfiguration(
        transactionBenchConfiguration());
    qsizetype sections = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TransactionTablesWindow>(state);
        auto* page = new ORVCategoryTransactionReportViewController;
        window->setContentViewController(page);
        // A fixed size keeps the number of rows in the first band, and so the drawing work, the
        // same in each iteration.
        window->window()->resize(1000, 700);
        bool published = false;
        // Connected before the page is loaded, because the calculation starts during loading and a
        // signal sent early would otherwise be missed, leaving the wait below without an end. With
        // page as the context object, the connection goes when the page does.
        QObject::connect(page, &ORVCategoryTransactionReportViewController::resultsPublished, page, [&] { published = true; });
        state.ResumeTiming();
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        orvbench::processEventsUntil([&] { return published; }, "the page's published results");
        // Pending layout is brought up to date before grab() renders the window into a pixmap, so
        // the picture is drawn from the tables in their final places. Rendering to a pixmap works
        // without a visible screen.
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        benchmark::DoNotOptimize(window->window()->grab());
        state.PauseTiming();
        // The sections are counted before the window is destroyed, as the page is not to be
        // touched after that.
        sections = page->expenseAccounts().size() + page->incomeAccounts().size();
        window.reset();
        // Events left over from closing the window are handled while the clock is stopped, so they
        // do not fall into the next iteration's time.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["sections"] = double(sections);
    if (sections != AccountingBenchDocument::kCategories)
        state.SkipWithError("the page does not show every category");
}

// The ids of the report's category line items (those the engine finds over the year), once.
const QList<orv::ManagedObjectID>& transactionBenchLineItemIDs()
{
    // Ids are kept instead of line items because the objects belong to the context made here,
    // which is local to this block, while the baseline looks the ids up again in contexts of its
    // own.
    static const QList<orv::ManagedObjectID> ids = [] {
        QList<orv::ManagedObjectID> found;
        const auto context = orvbench::openLargeDocument().newContext();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& source : context->orderedAllSourceAccounts())
                sources.append(source);
            // Uses the same sources, destinations and year as CategoryTransactionReport_baseline,
            // so the ids name the line items that case walks through.
            ORVCAccountingBudgetReport report(context, nullptr, sources,
                                              context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources));
            report.loadBudgetDataFromDate(transactionBenchDate(2025), transactionBenchDate(2026));
            for (const auto& node : report.deepDestinationAccountReports())
                for (const auto& lineItem : node->lineItemsFromStartDate(transactionBenchDate(2025), transactionBenchDate(2026)))
                    found.append(lineItem->objectID());
        });
        // An empty list would let the baseline pass its check with 0 fetched of 0 asked for, so it
        // is refused here.
        requireSuccess(!found.isEmpty(), "the year's category line items");
        return found;
    }();
    return ids;
}

// Times fetching the line items by id and reading the values of a row from each. The ids are taken
// before the loop, so finding them is never part of the time.
void CategoryTransactionTables_baseline(benchmark::State& state)
{
    const auto& ids = transactionBenchLineItemIDs();
    QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
    qsizetype fetched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            sources.clear();
            for (const auto& source : context->orderedAllSourceAccounts())
                sources.append(source);
            fetched = 0;
            for (const auto& object : context->managedObjectContext()->objectsWithIDs(ids)) {
                // An object that is no line item, or one without a transaction, is passed over and
                // not counted. The total then falls short of the ids and the check after the loop
                // reports it.
                const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
                const auto transaction = lineItem ? lineItem->transaction() : nullptr;
                if (!transaction)
                    continue;
                const auto best = transaction->bestLineItemForSourceAccounts(sources);
                benchmark::DoNotOptimize(transaction->date());
                benchmark::DoNotOptimize(transaction->title());
                benchmark::DoNotOptimize(transaction->note());
                benchmark::DoNotOptimize(transaction->checkNumber());
                benchmark::DoNotOptimize(lineItem->memo());
                benchmark::DoNotOptimize(best && best->account() ? best->account()->name() : QString());
                benchmark::DoNotOptimize(lineItem->accountAmount());
                ++fetched;
            }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] {
            // The list is declared outside the loop and still holds accounts of this context, so
            // it is emptied on the context's queue before the reset drops the objects behind them.
            sources.clear();
            context->managedObjectContext()->reset();
        });
        state.ResumeTiming();
    }
    state.counters["lineItems"] = double(fetched);
    if (fetched != ids.size())
        state.SkipWithError("the model did not fetch every line item asked for");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application is constructed, because Qt picks its platform plugin at
    // that moment. The tables case shows a window, so this program needs a QApplication and not
    // the core one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    orvbench::accountingBenchDocument(); // made before anything is timed
    transactionBenchConfiguration();
    orvbench::describePath("CategoryTransactionReport", "categorized transactions of a year, page's run vs the engine by hand", 3);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("CategoryTransactionReport", CategoryTransactionReport);
    add("CategoryTransactionReport_baseline", CategoryTransactionReport_baseline);
    // Collects the ids now, so that the engine load behind them is done before any case starts.
    transactionBenchLineItemIDs();
    orvbench::describePath("CategoryTransactionTables", "its tables laid out and the first band shown vs the model fetching the line items",
                           2);
    // The tables case and its baseline share a name up to the _baseline suffix, as do the other
    // pairs, and the target of 2 is given for the name without it.
    add("CategoryTransactionTables", CategoryTransactionTables);
    add("CategoryTransactionTables_baseline", CategoryTransactionTables_baseline);
    return orvbench::runWithRatios(argc, argv);
}
