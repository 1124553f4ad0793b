// Entering one transaction in the register end to end, on the account page of the shared
// large document (AccountingBenchDocument.h), in one run (a widget application, offscreen):
//
//   RegisterEntry               the 20,000-row account: New Transaction, payee and amount typed
//                               into the inline editor's fields, Save, the edit committed into the
//                               store from a writing context of its own (as the document's door
//                               does), the page's refresh, the register showing the new row selected
//   _baseline                   the same entry on a 40-row account of the same document
//   RegisterEntrySmall          the entry on the 40-row account again
//   _baseline                   the model's own insert, commit into the parent and save of the same
//                               transaction on that account, dated as the register dates its entries
//
// Targets: the entry on the large account within 2x of the small one (its cost must not grow with
// the account); the entry on the small account within 10x of the model's own (about 30 ms: the row
// is there when Return is let go). Set-up (the small account, the pages) is not timed. Entries are
// dated after the document's last transaction (the date generator's clock), as today's spending is.
// Runs are in docs/decisions/registers.md ("Entering one transaction").

#include "BenchWait.h"
#include "AccountPageShown.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

const QString RegisterEntrySmallAccount = QStringLiteral("Entry Small Checking");

std::shared_ptr<ORVCAccountingContext> RegisterEntryMainContext()
{
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(orvbench::openLargeDocument().coordinator);
    orv::Error error;
    auto accountingContext = makeNewAccountingContextForManagedObjectContext(orvbench::openLargeDocument().store, context, &error);
    requireSuccess(bool(accountingContext), "context", error);
    return accountingContext;
}

std::shared_ptr<ORVCAccountingPrimaryAccount> RegisterEntryAccount(ORVCAccountingContext& context, const QString& name)
{
    return ORVCAccountingPrimaryAccount::primaryAccountForName(name, *context.managedObjectContext());
}

// A 40-row checking account in the large document, made once per process (not timed).
void RegisterEntryMakeSmallAccount()
{
    const auto context = RegisterEntryMainContext();
    if (RegisterEntryAccount(*context, RegisterEntrySmallAccount))
        return;
    const auto large = RegisterEntryAccount(*context, AccountingBenchDocument::largestAccountName());
    requireSuccess(bool(large), "largest account");
    orv::Error error;
    const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, RegisterEntrySmallAccount, false,
                                                                           large->currency(), QString(), context->managedObjectContext(), &error);
    requireSuccess(bool(account), "small account", error);
    const auto small = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
    for (int i = 0; i < 40; ++i) {
        const auto lineItem = small->insertNewTransactionOfType(nullptr, AccountingBenchDocument::dateOfTransaction(i), orv::Decimal(-(i + 1)), &error);
        requireSuccess(bool(lineItem), "small account's transaction", error);
        requireSuccess(lineItem->transaction()->setTitle(QStringLiteral("Small %1").arg(i), &error), "title", error);
    }
    requireSuccess(context->managedObjectContext()->save(&error), "save", error);
}

// The account's page in a window, reading its own main-queue context; each edit is written in a
// new root context over the store.
struct RegisterEntryPage {
    std::shared_ptr<ORVCAccountingContext> context = RegisterEntryMainContext();
    std::unique_ptr<orvbench::AccountPageWindow> window;
    ORVPrimaryAccountViewController& page = *new ORVPrimaryAccountViewController; // the window's
    QString accountID;

    explicit RegisterEntryPage(const QString& accountName)
    {
        const auto account = RegisterEntryAccount(*context, accountName);
        requireSuccess(bool(account), "account");
        accountID = account->uniqueID();
        window = std::make_unique<orvbench::AccountPageWindow>([this] { return context; }, [] { return RegisterEntryMainContext(); });
        window->setContentViewController(&page);
        window->window()->resize(1000, 700);
        page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            account.get(), ORVPrimaryAccountPresenterFactory::RegisterMode, std::nullopt, std::nullopt, false));
        window->window()->show();
        page.refreshDataForView();
        layOut();
    }
    void layOut()
    {
        QCoreApplication::processEvents();
        page.layoutRootView()->updatePrimitiveLayoutIfNeeded();
    }
    ORVLineItemTablePrimitive& table() { return *page.registerTable(); }
    ORVTransactionEditorView* editor()
    {
        const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(table().tableController()->transactionEditorPrimitive());
        return primitive ? primitive->editorView() : nullptr;
    }
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->setText(text);
        field->setModified(true);
        emit field->textEdited(text);
    }
    // One entry: new transaction, payee and amount, Save, saved and shown selected.
    void enter(int n)
    {
        requireSuccess(ORVTransactionEntryEditing::insertNewTransaction(table(), accountID), "new transaction");
        layOut();
        ORVTransactionEditorView* view = editor();
        requireSuccess(view != nullptr, "editor");
        type(view->payeeField(), QStringLiteral("Entry %1").arg(n));
        type(view->decreaseField(), QStringLiteral("12.34"));
        requireSuccess(view->commitEditing(), "save");
        orvbench::processEventsUntil([&] { return !ORVTransactionEntryEditing::isEditing(table()); }, "the end of the entry");
        layOut();
        const auto selected = table().selectedLineItems();
        requireSuccess(selected.size() == 1 && selected.first()->transaction()
                           && selected.first()->transaction()->title() == QStringLiteral("Entry %1").arg(n),
                       "the new row selected");
    }
};

void RegisterEntryRun(benchmark::State& state, const QString& accountName)
{
    RegisterEntryPage page(accountName);
    int n = 0;
    for (auto _ : state)
        page.enter(n++);
}

void RegisterEntry(benchmark::State& state)
{
    RegisterEntryRun(state, AccountingBenchDocument::largestAccountName());
}

void RegisterEntry_baseline(benchmark::State& state)
{
    RegisterEntryRun(state, RegisterEntrySmallAccount);
}

void RegisterEntrySmall(benchmark::State& state)
{
    RegisterEntryRun(state, RegisterEntrySmallAccount);
}

// The model alone: the same transaction inserted in a main-queue child, committed into the
// page's context and saved.
void RegisterEntrySmall_baseline(benchmark::State& state)
{
    const auto context = RegisterEntryMainContext();
    const QString accountID = RegisterEntryAccount(*context, RegisterEntrySmallAccount)->uniqueID();
    int n = 0;
    for (auto _ : state) {
        orv::Error error;
        auto child = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        requireSuccess(bool(child), "child", error);
        child->setDeferObtainingPermanentIDs(true);
        const auto account = child->primaryAccountForId(accountID);
        // Dated as the register dates its entries (the date generator's clock, after the document's
        // last transaction): an entry dated earlier would rewrite the balances of every entry after it.
        const auto lineItem =
            account->insertNewTransactionOfType(nullptr, ORVTransactionDateGenerator::sharedDateGenerator().now(), std::nullopt, &error);
        requireSuccess(bool(lineItem), "insert", error);
        requireSuccess(lineItem->transaction()->setTitle(QStringLiteral("Model %1").arg(n++), &error), "title", error);
        requireSuccess(lineItem->setAccountAmount(orv::Decimal::fromString(u"-12.34"), &error), "amount", error);
        bool committed = false;
        child->commitChangesAndContinue([&](bool success, const orv::Error&) { committed = success; });
        requireSuccess(committed, "commit");
        requireSuccess(context->managedObjectContext()->save(&error), "save", error);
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
    RegisterEntryMakeSmallAccount();
    // Entries are dated the day after the document's last transaction, as a user enters today's
    // spending: rows after it would have their stored running balances rewritten by every save.
    ORVTransactionDateGenerator::sharedDateGenerator().setClock(
        [] { return orv::Date(AccountingBenchDocument::dateOfTransaction(AccountingBenchDocument::kTransactions).timeIntervalSinceReferenceDate() + 86400); });
    orvbench::describePath("RegisterEntry", "enter one transaction: 20,000-row account vs 40-row account", 2);
    orvbench::describePath("RegisterEntrySmall", "enter one transaction (40 rows) vs the model's insert, commit and save", 10);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("RegisterEntry", RegisterEntry);
    add("RegisterEntry_baseline", RegisterEntry_baseline);
    add("RegisterEntrySmall", RegisterEntrySmall);
    add("RegisterEntrySmall_baseline", RegisterEntrySmall_baseline);
    return orvbench::runWithRatios(argc, argv);
}
