// The statement sheet on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h), in one run (a widget application, offscreen):
//
//   ReconcileSheetOpen      a new statement of the account, the sheet opened on it and taken to the
//                           full view: the list of unreconciled line items built and its first band
//                           laid out
//   _baseline               the model's fetch of the same rows (orvcFetchRegisterRows of the line
//                           items on no statement) plus laying out the same visible band of plain
//                           label rows
//
// Target: within 2x. Set-up (the context, the parent window) and the sheet's closing are not timed.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "AccountViews/Controllers/ORVStatementEditorWindowController.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// The sheet's list at its least size: 616 wide, 302 high.
constexpr QSize ReconcileSheetListSize(616, 302);

// Makes a main-queue context on the shared document's store. The widgets live on the main thread
// too, so the benchmarks below use the context directly, without performBlockAndWait.
std::shared_ptr<ORVCAccountingContext> ReconcileSheetContext()
{
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(orvbench::openLargeDocument().coordinator);
    orv::Error error;
    auto accountingContext = makeNewAccountingContextForManagedObjectContext(orvbench::openLargeDocument().store, context, &error);
    requireSuccess(bool(accountingContext), "context", error);
    return accountingContext;
}

// Returns the id and not the account object, because the callers reset the context next and the id
// stays usable after that.
QString ReconcileSheetAccountID(ORVCAccountingContext& context)
{
    const auto account =
        ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), *context.managedObjectContext());
    requireSuccess(bool(account), "largest account");
    return account->uniqueID();
}

// The parent window is made once and shared by all iterations, while the context, the statement
// and the sheet are new each time. Nothing is committed, so each pass finds the same unreconciled
// line items.
void ReconcileSheetOpen(benchmark::State& state)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = ReconcileSheetContext();
        const QString accountID = ReconcileSheetAccountID(*context);
        // Looking up the id loaded the account into this context. The reset drops it, so the timed
        // part starts with no objects loaded.
        context->managedObjectContext()->reset();
        state.ResumeTiming();
        orv::Error error;
        const auto statement = ORVAccountPageSheets::insertNewStatement(*context, accountID, &error);
        requireSuccess(bool(statement), "statement", error);
        auto* sheet = new ORVStatementEditorWindowController(&window);
        requireSuccess(sheet->beginSheetModalForWindow(&window, statement, {}), "sheet");
        // Both balances are filled in before beginReconcile() is called. The check after it stops
        // the run if the sheet did not reach the full view, so a shorter path is never timed by
        // mistake.
        sheet->beginningBalanceField()->setText(QStringLiteral("0"));
        sheet->endingBalanceField()->setText(QStringLiteral("0"));
        sheet->beginReconcile();
        requireSuccess(sheet->isShowingFullView(), "full view");
        // Layout is asked for explicitly because main never enters the event loop, where pending
        // layout would normally be carried out. The first band of rows is therefore laid out
        // inside the timed part.
        sheet->rootLayoutView()->updatePrimitiveLayoutIfNeeded();
        benchmark::DoNotOptimize(sheet->lineItemTablePrimitive()->numberOfLineItems());
        state.PauseTiming();
        // The sheet is closed and deleted before the context discards the new statement, so no
        // live sheet is left showing an object that is gone. Deleting it here also keeps sheets
        // from piling up as children of the window.
        sheet->cancel();
        delete sheet;
        context->discardChanges();
        state.ResumeTiming();
    }
}

// The baseline's table: one plain label a row.
class ReconcileSheetLabels : public ORVCLayoutTablePrimitiveDataSource {
public:
    // One entry for each row. The list is filled before the table is first laid out, since the row
    // count is read from it.
    QStringList titles;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return titles.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // value() gives an empty string for a row outside the list, where at() would require a
        // valid index.
        return titles.value(qsizetype(path.row));
    }
};

// Covers the least work the sheet's list needs: fetching the line items and laying out one screen
// of rows. The context is prepared as in the benchmark above, so both start with nothing loaded.
void ReconcileSheetOpen_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = ReconcileSheetContext();
        const QString accountID = ReconcileSheetAccountID(*context);
        context->managedObjectContext()->reset();
        state.ResumeTiming();
        const auto account = context->primaryAccountForId(accountID);
        ORVCAccountingRegisterQuery unreconciled;
        unreconciled.condition = QStringLiteral("pStatement == nil");
        const auto rows = orvcFetchRegisterRows(*account, *context->managedObjectContext(), unreconciled);
        requireSuccess(rows.has_value(), "rows");
        auto labels = std::make_shared<ReconcileSheetLabels>();
        // Only the number of rows comes from the fetch. Every row shows the same text, so no line
        // item is read to make a label.
        labels->titles = QStringList(rows->lineItems.size(), QStringLiteral("Payee"));
        auto table = std::make_shared<ORVMLayoutTablePrimitive>();
        auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
        // The single label serves as the template for all rows. Its value is bound to the
        // represented object, which is the title the data source returns for that row.
        row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
        table->setTemplatePrimitive(row);
        table->setDataSource(labels);
        ORVMLayoutRootView* rootView = nullptr;
        QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&rootView);
        // The size is set before layout because it limits the visible band, and with it the number
        // of rows laid out. It matches the sheet's list so that both benchmarks lay out a
        // comparable area.
        area->resize(ReconcileSheetListSize);
        area->show();
        rootView->setRootPrimitive(table);
        rootView->setNeedsPrimitiveLayout();
        rootView->updatePrimitiveLayoutIfNeeded();
        state.PauseTiming();
        // The table is taken out of the root view before the scroll area is deleted, so it is not
        // attached to a view that is being destroyed. The shared pointers to the table and its
        // data source are let go after that, at the end of the iteration.
        rootView->setRootPrimitive(nullptr);
        delete area;
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is being constructed, so the variable has
    // to be set before the next line. With offscreen the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    // The layout elements are registered once here, before the first sheet or table is built.
    ORVMLayoutElements::initializeMacLayout();
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVLineItemTablePrimitive::setShowsTransactionImagesReader([] { return true; });
    // With a duration of 0 the sheet need not wait for an animation, so the timings hold work and
    // not waiting.
    ORVStatementEditorWindowController::setAnimationDuration(0);
    orvbench::describePath("ReconcileSheetOpen", "statement sheet on a new statement, full view vs unreconciled fetch + label rows", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("ReconcileSheetOpen", ReconcileSheetOpen);
    add("ReconcileSheetOpen_baseline", ReconcileSheetOpen_baseline);
    return orvbench::runWithRatios(argc, argv);
}
