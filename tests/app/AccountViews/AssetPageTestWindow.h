#pragma once
// The asset pages in a window of the asset book's engine, as the program shows them: the pages'
// clock pinned to 20 March 2026 at noon UTC, their settings in a file of the test's own, alerts
// answered by a scripted presenter, and a recorder at the end of every chain that keeps the items
// the page asked to be shown.
#include "app/AccountViews/AssetPageTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "Reports/Public/ORVReportChartViews.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace assetpagetest {

// Stands at the end of every chain and records where it was asked to go.
class NavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    NavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~NavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

// The pages' services for one test.
struct AssetPageServices {
    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    orv::Date now = reporttest::day(3, 20);
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousShared;
    AssetPageServices()
    {
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));
        ORVApplicationEnvironment environment;
        ORVAccountViewsModule::registerModule(environment); // the pictures and colours
        orvchart::registerChartColors();
        environment.setUserDefaults(*defaults);
        environment.setClock([this] { return now; });
        environment.setSheetPresenter(presenter);
        ORVPrimaryAccountViewController::setEnvironment(environment);
        previousShared = ORVMSheetPresenter::setShared(presenter);
    }
    ~AssetPageServices()
    {
        ORVMSheetPresenter::setShared(previousShared);
        ORVPrimaryAccountViewController::setEnvironment(ORVApplicationEnvironment());
    }
};

// A page of the asset book in a window of its engine.
template <class Page = ORVPrimaryAccountAssetViewController>
struct AssetPageWindow {
    AssetPageServices services;
    AssetBook data;
    reporttest::Book& book = data.book;
    std::unique_ptr<reporttest::EngineWindow> window;
    Page* page;
    int refreshed = 0;
    int delivered = 0;

    AssetPageWindow() : page(new Page)
    {
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 760);
        QObject::connect(page, &ORVPrimaryAccountAssetViewController::pageRefreshed, page, [this] { ++refreshed; });
        QObject::connect(page, &ORVPrimaryAccountAssetViewController::valueHistoryDelivered, page, [this] { ++delivered; });
    }
    ~AssetPageWindow() { window.reset(); }

    ORVDisplayableItem itemFor(const QString& accountID)
    {
        ORVDisplayableItem item;
        book.perform([&] {
            item =
                ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(book.context->primaryAccountForId(accountID).get());
        });
        return item;
    }
    // Loads the item, shows the window and waits for the page's refresh and, when the page shows
    // the account, its value history.
    bool show(const ORVDisplayableItem& item)
    {
        const int before = refreshed;
        const int deliveredBefore = delivered;
        page->loadDataForDisplayableItem(item);
        window->window()->show();
        if (!settle(before))
            return false;
        return page->shownRoot() != ORVPrimaryAccountRoot::Main || settle(before, deliveredBefore);
    }
    // Waits for a refresh after `before` (and, when given, a delivery after `deliveredBefore`) and
    // for the calculation queue to be quiet.
    bool settle(int before, int deliveredBefore = -1)
    {
        const bool done = apptest::processEventsUntil(
            [&] { return refreshed > before && (deliveredBefore < 0 || delivered > deliveredBefore) && window->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        if (page->layoutRootView())
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return done;
    }
    // Marks the page for a refresh and waits for it (and, when the page is shown, its history).
    // What other contexts saved reaches the page's context first (as the document's change
    // notice follows the merge in the program).
    bool refreshNow()
    {
        apptest::processEventsUntil([&] { return window->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        const int before = refreshed;
        const int deliveredBefore = delivered;
        page->setNeedsRefreshDataForViewIncludeChildren(true, true);
        if (!settle(before))
            return false;
        return page->shownRoot() != ORVPrimaryAccountRoot::Main || settle(before, deliveredBefore);
    }
    QString uniqueID(const ORVCAccountingLineItemRef& lineItem)
    {
        QString id;
        book.perform([&] { id = lineItem->uniqueID(); });
        return id;
    }
    // The register's titles in the table's order.
    QStringList registerTitles()
    {
        QStringList titles;
        const auto table = page->lineItemTablePrimitive();
        const auto lineItems =
            table ? table->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems()) : ORVLineItemTableLineItems();
        page->mainContext()->performBlockAndWait([&] {
            for (const auto& lineItem : lineItems)
                titles << lineItem->transaction()->title();
        });
        return titles;
    }
};

} // namespace assetpagetest
