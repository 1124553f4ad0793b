// A bulk type change in the register, on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h), in one run (a widget application, offscreen):
//
//   RegisterBulkTypeChange     5,000 selected withdrawals of the account's register changed to
//                              Deposit through the register's command; the amounts conflict, the
//                              sheet is answered "Adjust Amounts" (the amounts are negated), the
//                              edit is committed into the page's context and the register follows
//   _baseline                  the same type change and negations made through the model by hand
//                              in a child context, the account's running balances held once,
//                              saved into the same parent context
//
// Target: within 2x. Every repetition starts from a fresh context over the unchanged document;
// set-up (context, register, selection) is not timed.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"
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

// The account page's register source, except that a finished edit is saved into the page's
// context only: the shared document stays as it is for the next repetition.
class RegisterBulkEditSource : public ORVPlainAccountRegisterSource {
public:
    using ORVPlainAccountRegisterSource::ORVPlainAccountRegisterSource;
    std::shared_ptr<ORVCAccountingContext> mainContext;
    std::shared_ptr<ORVCAccountingContext>
    lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems&) override
    {
        orv::Error error;
        auto child = mainContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        requireSuccess(bool(child), "child context", error);
        mainContext->attachChildContext(child);
        return child;
    }
    void lineItemTablePrimitiveFinshedEdtingWithAccountingContext(ORVLineItemTablePrimitive*, const std::shared_ptr<ORVCAccountingContext>& context,
                                                                  bool commit, const ORVLineItemTableCompletion& completion) override
    {
        orv::Error error;
        const bool saved = commit && context->managedObjectContext()->save(&error);
        requireSuccess(saved, "commit", error);
        mainContext->managedObjectContext()->processPendingChanges();
        mainContext->detachChildContext(context);
        if (completion)
            completion(saved);
    }
};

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

struct RegisterBulkEditPage {
    std::shared_ptr<ORVCAccountingContext> context = RegisterBulkEditMainContext();
    std::shared_ptr<RegisterBulkEditSource> source;
    std::shared_ptr<ORVLineItemTablePrimitive> table = std::make_shared<ORVLineItemTablePrimitive>();
    QScrollArea* area = nullptr;
    ORVMLayoutRootView* rootView = nullptr;
    RegisterBulkEditPage()
    {
        const auto account =
            ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), *context->managedObjectContext());
        requireSuccess(bool(account), "largest account");
        source = std::make_shared<RegisterBulkEditSource>(context, account->uniqueID());
        source->mainContext = context;
        requireSuccess(source->load(), "register");
        source->setTable(table);
        table->setDataSource(source);
        area = ORVMLayoutRootView::makeScrollArea(&rootView);
        area->resize(1000, 700);
        area->show();
        rootView->setRootPrimitive(table);
        rootView->updatePrimitiveLayoutIfNeeded();
        table->selectLineItems(RegisterBulkEditChosen(source->lineItems()), false);
    }
    ~RegisterBulkEditPage()
    {
        rootView->setRootPrimitive(nullptr);
        table->setDataSource(nullptr);
        delete area;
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
        requireSuccess(page->source->lineItems().first()->accountAmount().sign() > 0, "amounts adjusted");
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
        for (const auto& lineItem : RegisterBulkEditChosen(page->source->lineItems()))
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
    orvbench::describePath("RegisterBulkTypeChange", "5,000 rows to Deposit with Adjust Amounts vs the same by hand, balances held once", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("RegisterBulkTypeChange", RegisterBulkTypeChange);
    add("RegisterBulkTypeChange_baseline", RegisterBulkTypeChange_baseline);
    return orvbench::runWithRatios(argc, argv);
}
