// A bulk type change in the register, on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h), in one run (a widget application, offscreen):
//
//   RegisterBulkTypeChange     5,000 selected withdrawals of the account's register changed to
//                              Deposit through the register's command; the amounts conflict, the
//                              sheet is answered "Adjust Amounts" (the amounts are negated), the
//                              edit is committed from its writing context into the account page's
//                              context and the page's register follows (its refresh)
//   _baseline                  the same type change and negations made through the model by hand
//                              in a child context, the account's running balances held once,
//                              saved into the same parent context
//
// Target: within 2x. Every repetition starts from a fresh context over the unchanged document;
// set-up (context, register, selection) is not timed.

#include "AccountPageShown.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

constexpr int RegisterBulkEditCount = 5000;

std::shared_ptr<ORVCAccountingContext> RegisterBulkEditMainContext()
{
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(orvbench::openLargeDocument().coordinator);
    orv::Error error;
    auto accountingContext = makeNewAccountingContextForManagedObjectContext(orvbench::openLargeDocument().store, context, &error);
    requireSuccess(bool(accountingContext), "context", error);
    return accountingContext;
}

// Answers every alert with its third button ("Adjust Amounts").
class RegisterBulkEditPresenter : public ORVMSheetPresenter {
public:
    int alerts = 0;
    void presentAlert(QWidget*, const ORVMAlert&, ORVMSheetCompletion completion) override
    {
        ++alerts;
        completion(NSAlertThirdButtonReturn);
    }
    void presentSheet(QWidget*, QDialog*, ORVMSheetCompletion completion) override { completion(NSModalResponseCancel); }
};

// Every fourth row of the account: 5,000 withdrawals.
ORVLineItemTableLineItems RegisterBulkEditChosen(const ORVLineItemTableLineItems& rows)
{
    ORVLineItemTableLineItems chosen;
    for (qsizetype index = 0; index < rows.size() && chosen.size() < RegisterBulkEditCount; index += 4)
        chosen << rows.at(index);
    requireSuccess(chosen.size() == RegisterBulkEditCount, "5,000 rows");
    return chosen;
}

// The account page on the account's register with the chosen rows selected. Its edits are written
// in a child of the page's context, so that a commit reaches the page's context only: the shared
// document stays as it is for the next repetition.
struct RegisterBulkEditPage {
    std::shared_ptr<ORVCAccountingContext> context = RegisterBulkEditMainContext();
    std::unique_ptr<orvbench::AccountPageWindow> window;
    ORVPrimaryAccountViewController* page = new ORVPrimaryAccountViewController; // the window's
    std::shared_ptr<ORVLineItemTablePrimitive> table;
    RegisterBulkEditPage()
    {
        const auto account =
            ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), *context->managedObjectContext());
        requireSuccess(bool(account), "largest account");
        window = std::make_unique<orvbench::AccountPageWindow>([this] { return context; }, [this] { return writingContext(); });
        window->setContentViewController(page);
        window->window()->resize(1000, 700);
        ORVDisplayableItem item(
            QStringLiteral("com.orvworks.tallora.displayable.account"), account->uniqueID(),
            QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, 1}, {ORVPrimaryAccountDisplayableItemResolveGroupingKey, false}});
        page->loadDataForDisplayableItem(item);
        window->window()->show();
        page->refreshDataForView();
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        table = page->registerTable();
        requireSuccess(bool(table), "register");
        table->selectLineItems(RegisterBulkEditChosen(lineItems()), false);
    }
    ~RegisterBulkEditPage()
    {
        table.reset();
        window.reset();
    }
    std::shared_ptr<ORVCAccountingContext> writingContext()
    {
        orv::Error error;
        auto child = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        requireSuccess(bool(child), "child context", error);
        context->attachChildContext(child);
        return child;
    }
    // The register's rows as the page holds them.
    const ORVLineItemTableLineItems& lineItems()
    {
        auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerTransactionListAspect*>(page->aspects().value(0));
        requireSuccess(aspect != nullptr, "the register aspect");
        return aspect->lineItems();
    }
};

void RegisterBulkTypeChange(benchmark::State& state)
{
    auto presenter = std::make_shared<RegisterBulkEditPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<RegisterBulkEditPage>();
        const auto deposit = transactionTypeForBaseType(*page->context, ORVCAccountingBaseTypeDeposit);
        QAction choice;
        choice.setData(deposit->uniqueID());
        const int asked = presenter->alerts;
        state.ResumeTiming();
        requireSuccess(page->table->performAction(ORVTransactionEntryActions::updateWithTransactionType, ORVMCommand(&choice)), "command");
        state.PauseTiming();
        requireSuccess(presenter->alerts == asked + 1, "the adjust sheet was answered");
        requireSuccess(page->lineItems().first()->accountAmount().sign() > 0, "amounts adjusted");
        page.reset();
        state.ResumeTiming();
    }
    ORVMSheetPresenter::setShared(previous);
}

void RegisterBulkTypeChange_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<RegisterBulkEditPage>(); // the same held rows and screen
        QStringList ids;
        for (const auto& lineItem : RegisterBulkEditChosen(page->lineItems()))
            ids << lineItem->uniqueID();
        state.ResumeTiming();
        orv::Error error;
        auto child = page->context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        page->context->attachChildContext(child);
        const auto type = transactionTypeForBaseType(*child, ORVCAccountingBaseTypeDeposit);
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(
            child->primaryAccountForName(AccountingBenchDocument::largestAccountName()));
        account->beginEditingLineItems();
        for (const auto& object : child->managedObjectsForIdsInOrder(ids, ORVCAccountingLineItem::EntityName)) {
            const auto lineItem = std::static_pointer_cast<ORVCAccountingLineItem>(object);
            requireSuccess(lineItem->transaction()->setTransactionType(type, &error), "type", error);
            requireSuccess(lineItem->setTransactionAmount(std::nullopt, std::nullopt, lineItem->accountAmount().negated(), &error), "amount",
                           error);
        }
        account->endEditingLineItems();
        requireSuccess(child->managedObjectContext()->save(&error), "commit", error);
        page->context->managedObjectContext()->processPendingChanges();
        state.PauseTiming();
        page->context->detachChildContext(child);
        page.reset();
        state.ResumeTiming();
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
    orvbench::describePath("RegisterBulkTypeChange", "5,000 rows to Deposit with Adjust Amounts vs the same by hand, balances held once", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("RegisterBulkTypeChange", RegisterBulkTypeChange);
    add("RegisterBulkTypeChange_baseline", RegisterBulkTypeChange_baseline);
    return orvbench::runWithRatios(argc, argv);
}
