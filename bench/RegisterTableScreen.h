#pragma once
// The register on screen as the register benchmarks show it (a widget application, offscreen):
// the program's account page (AccountPageShown.h) in a window of its size, on the account's
// register over a main-queue context of the opened bench document, its layout laid out, so the
// first screen of rows (date, payee, amount, running balance) is made; and the baselines' scroll
// area of the same size with a layout root view.

#include "AccountPageShown.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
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

// A scroll area with its layout root view, laid out again on demand.
struct RegisterTableArea {
    QScrollArea* area = nullptr;
    ORVMLayoutRootView* rootView = nullptr;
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

// A scroll area of a window's size with a layout root view showing `root` (the baselines').
struct RegisterTableScreen : RegisterTableArea {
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
};

// The account page on the account's register in its window, loaded and its first screen laid
// out. Let go of it with close() outside the timing, as a window closing does. The page reads
// the given context.
struct RegisterTableFirstScreen {
    std::unique_ptr<AccountPageWindow> window;
    ORVPrimaryAccountViewController* page = new ORVPrimaryAccountViewController; // the window's
    std::shared_ptr<ORVLineItemTablePrimitive> table;
    std::unique_ptr<RegisterTableArea> screen = std::make_unique<RegisterTableArea>();
    RegisterTableFirstScreen(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
        : window(std::make_unique<AccountPageWindow>([context] { return context; }))
    {
        window->setContentViewController(page);
        window->window()->resize(kRegisterTableWindow);
        ORVDisplayableItem item(
            QStringLiteral("com.orvworks.tallora.displayable.account"), accountID,
            QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, 1}, {ORVPrimaryAccountDisplayableItemResolveGroupingKey, false}});
        page->loadDataForDisplayableItem(item);
        window->window()->show();
        page->refreshDataForView();
        table = page->registerTable();
        requireSuccess(bool(table), "register");
        screen->rootView = page->layoutRootView();
        for (QWidget* widget = screen->rootView; widget && !screen->area; widget = widget->parentWidget())
            screen->area = qobject_cast<QScrollArea*>(widget);
        requireSuccess(screen->area != nullptr, "the page's scroll area");
        screen->rootView->updatePrimitiveLayoutIfNeeded();
    }
    // The register's rows as the page holds them.
    const ORVLineItemTableLineItems& lineItems()
    {
        auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerTransactionListAspect*>(page->aspects().value(0));
        requireSuccess(aspect != nullptr, "the register aspect");
        return aspect->lineItems();
    }
    void close()
    {
        table.reset();
        window.reset();
    }
};

} // namespace orvbench
