// The account page on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h), in one run (a widget application, offscreen), the page in a window
// whose calculation environment makes contexts over the document's store:
//
//   AccountPageOpen            open the page on the account's item and show the first screen: the
//                              load, the first refresh (header, register reloaded), the visible band
//                              laid out and the window drawn offscreen
//   _baseline                  orvcFetchRegisterRows of the account plus laying out and drawing the
//                              same band of plain label rows
//   AccountPageOpenGrouped     the same with "Group New and Uncleared Transactions" on
//   _baseline                  that fetch plus one read of the rows' line-item sources, plus the band
//   AccountPageRefreshAfterEdit  the page's refresh after a one-row edit committed in the account
//   _baseline                  the fetch alone, in a context holding the rows of its fetch before
//                              (as the page's does), after the same kind of edit
//
// Targets: open within 2x, grouped open within 2x, refresh after an edit within 1.5x. Set-up (the
// document, the window, the edit itself) and letting go of windows and contexts are not timed.

#include "AccountPageShown.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

constexpr QSize AccountPageWindowSize = orvbench::kAccountPageWindowSize;

std::shared_ptr<ORVCAccountingContext> accountPageContext()
{
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(orvbench::openLargeDocument().coordinator);
    orv::Error error;
    auto accountingContext = makeNewAccountingContextForManagedObjectContext(orvbench::openLargeDocument().store, context, &error);
    requireSuccess(bool(accountingContext), "context", error);
    return accountingContext;
}

const QString& accountPageAccountID()
{
    static const QString id = [] {
        const auto context = accountPageContext();
        const auto account =
            ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), *context->managedObjectContext());
        requireSuccess(bool(account), "largest account");
        return account->uniqueID();
    }();
    return id;
}

// The account page on the account, its first screen shown.
struct AccountPageShown : orvbench::AccountPageShown {
    explicit AccountPageShown(bool grouped) : orvbench::AccountPageShown(accountPageContext, accountPageAccountID(), grouped) {}
};

// The baseline's screen: one plain label a row in a scroll area of the window's size.
class AccountPageLabels : public ORVCLayoutTablePrimitiveDataSource {
public:
    QStringList titles;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return titles.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return titles.value(qsizetype(path.row));
    }
};

void accountPageLabelScreen(qsizetype rows)
{
    auto labels = std::make_shared<AccountPageLabels>();
    labels->titles = QStringList(rows, QStringLiteral("Payee"));
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    table->setDataSource(labels);
    ORVMLayoutRootView* rootView = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&rootView);
    area->resize(AccountPageWindowSize);
    area->show();
    rootView->setRootPrimitive(table);
    rootView->updatePrimitiveLayoutIfNeeded();
    benchmark::DoNotOptimize(area->grab());
    rootView->setRootPrimitive(nullptr);
    delete area;
}

std::optional<ORVCAccountingRegisterRows> accountPageFetch(ORVCAccountingContext& context)
{
    const auto account = context.primaryAccountForId(accountPageAccountID());
    auto rows = orvcFetchRegisterRows(*account, *context.managedObjectContext(), {});
    requireSuccess(rows.has_value(), "register");
    return rows;
}

void AccountPageOpen(benchmark::State& state)
{
    for (auto _ : state) {
        AccountPageShown shown(false);
        benchmark::DoNotOptimize(shown.page->registerTable());
        state.PauseTiming();
        shown.window.reset();
        state.ResumeTiming();
    }
}

void AccountPageOpen_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto context = accountPageContext();
        state.ResumeTiming();
        auto rows = accountPageFetch(*context);
        accountPageLabelScreen(rows->lineItems.size());
        // Letting go of the rows and the context is not timed, as the page's window goes untimed.
        state.PauseTiming();
        rows.reset();
        context.reset();
        state.ResumeTiming();
    }
}

void AccountPageOpenGrouped(benchmark::State& state)
{
    for (auto _ : state) {
        AccountPageShown shown(true);
        benchmark::DoNotOptimize(shown.page->registerTable());
        state.PauseTiming();
        shown.window.reset();
        state.ResumeTiming();
    }
}

void AccountPageOpenGrouped_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto context = accountPageContext();
        state.ResumeTiming();
        auto rows = accountPageFetch(*context);
        // One read of the rows' line-item sources.
        auto sources = context->managedObjectContext()->prefetchRelationships(
            QList<orv::ManagedObjectRef>(rows->lineItems.begin(), rows->lineItems.end()), {QStringLiteral("pSources")});
        accountPageLabelScreen(rows->lineItems.size());
        state.PauseTiming();
        sources.clear();
        rows.reset();
        context.reset();
        state.ResumeTiming();
    }
}

// A one-row edit of the account committed in a writable context of its own, which is let go of.
void accountPageCommitEdit(int edit)
{
    const auto writable = accountPageContext();
    const auto rows = accountPageFetch(*writable);
    requireSuccess(rows->lineItems.size() > 100, "rows");
    requireSuccess(rows->lineItems.at(rows->lineItems.size() / 2)->setMemo(QStringLiteral("edit %1").arg(edit)), "edit");
    orv::Error error;
    requireSuccess(writable->commitChanges(&error), "commit", error);
}

void AccountPageRefreshAfterEdit(benchmark::State& state)
{
    AccountPageShown shown(false);
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        accountPageCommitEdit(++edit);
        state.ResumeTiming();
        shown.page->refreshDataForView();
        shown.drawn();
    }
}

// The fetch as the page's refresh makes it: in a context that holds the account's rows from the
// fetch before, after the same kind of edit committed elsewhere.
void AccountPageRefreshAfterEdit_baseline(benchmark::State& state)
{
    const auto context = accountPageContext();
    auto held = accountPageFetch(*context);
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        accountPageCommitEdit(++edit);
        state.ResumeTiming();
        held = accountPageFetch(*context);
        benchmark::DoNotOptimize(held);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    ORVMLayoutElements::initializeMacLayout();
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    const orvbench::AccountPageServices services;
    (void)accountPageAccountID();
    orvbench::describePath("AccountPageOpen", "account page opened on the account: load, refresh, first screen vs fetch + label rows", 2);
    orvbench::describePath("AccountPageOpenGrouped", "the same, grouped, vs fetch + sources read + label rows", 2);
    orvbench::describePath("AccountPageRefreshAfterEdit", "refresh after a committed one-row edit vs the fetch", 1.5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("AccountPageOpen", AccountPageOpen);
    add("AccountPageOpen_baseline", AccountPageOpen_baseline);
    add("AccountPageOpenGrouped", AccountPageOpenGrouped);
    add("AccountPageOpenGrouped_baseline", AccountPageOpenGrouped_baseline);
    add("AccountPageRefreshAfterEdit", AccountPageRefreshAfterEdit);
    add("AccountPageRefreshAfterEdit_baseline", AccountPageRefreshAfterEdit_baseline);
    return orvbench::runWithRatios(argc, argv);
}
