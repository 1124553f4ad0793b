#pragma once
// The register on screen as the register benchmarks show it (a widget application, offscreen):
// the plain account page's register source over a main-queue context of the opened bench
// document, its line-item table, and a scroll area of a window's size with a layout root view
// laid out, so the first screen of rows (date, payee, amount, running balance) is made.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"

#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace orvbench {

inline constexpr QSize kRegisterTableWindow(1000, 700);

inline std::shared_ptr<ORVCAccountingContext> registerTableMainContext(const OpenLargeDocument& document = openLargeDocument())
{
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    context->setPersistentStoreCoordinator(document.coordinator);
    orv::Error error;
    auto accountingContext = makeNewAccountingContextForManagedObjectContext(document.store, context, &error);
    requireSuccess(bool(accountingContext), "context", error);
    return accountingContext;
}

inline QString registerTableAccountID(ORVCAccountingContext& context)
{
    const auto account =
        ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), *context.managedObjectContext());
    requireSuccess(bool(account), "largest account");
    return account->uniqueID();
}

// A scroll area with a layout root view showing `root`.
struct RegisterTableScreen {
    QScrollArea* area = nullptr;
    ORVMLayoutRootView* rootView = nullptr;
    explicit RegisterTableScreen(const ORVCLayoutPrimitivePtr& root)
    {
        area = ORVMLayoutRootView::makeScrollArea(&rootView);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->resize(kRegisterTableWindow);
        area->show();
        rootView->setRootPrimitive(root);
        layOut();
    }
    ~RegisterTableScreen()
    {
        rootView->setRootPrimitive(nullptr);
        delete area;
    }
    RegisterTableScreen(const RegisterTableScreen&) = delete;
    RegisterTableScreen& operator=(const RegisterTableScreen&) = delete;
    void layOut()
    {
        rootView->setNeedsPrimitiveLayout();
        rootView->updatePrimitiveLayoutIfNeeded();
    }
    void scrollTo(int value)
    {
        area->verticalScrollBar()->setValue(value);
        layOut();
    }
};

// The account's register loaded and its first screen laid out. Let go of it with the table's data
// source cleared first (clearDataSource), as a page closing does.
struct RegisterTableFirstScreen {
    std::shared_ptr<ORVPlainAccountRegisterSource> source;
    std::shared_ptr<ORVLineItemTablePrimitive> table = std::make_shared<ORVLineItemTablePrimitive>();
    std::unique_ptr<RegisterTableScreen> screen;
    RegisterTableFirstScreen(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
        : source(std::make_shared<ORVPlainAccountRegisterSource>(context, accountID))
    {
        requireSuccess(source->load(), "register");
        source->setTable(table);
        table->setDataSource(source);
        screen = std::make_unique<RegisterTableScreen>(table);
    }
    void clearDataSource() { table->setDataSource(nullptr); }
};

} // namespace orvbench
