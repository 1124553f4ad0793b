#pragma once
// The account page in a window of a document's engine, as the program shows it: the report tests'
// book (a checking and a savings account in dollars, categories, a tag), the pages' clock pinned
// to 20 March 2026 at noon UTC and their preferences in a settings file of the test's own.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerStatementListSection.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace accountpagetest {

using reporttest::day;
using reporttest::dec;

// The pages' services for one test: a pinned clock and a settings file of the test's own.
struct PageServices {
    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    orv::Date now = day(3, 20);
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    PageServices()
    {
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));
        ORVApplicationEnvironment environment;
        ORVAccountViewsModule::registerModule(environment); // the pictures and colours
        environment.setUserDefaults(*defaults);
        environment.setClock([this] { return now; });
        environment.setSheetPresenter(presenter);
        ORVPrimaryAccountViewController::setEnvironment(environment);
    }
    ~PageServices() { ORVPrimaryAccountViewController::setEnvironment(ORVApplicationEnvironment()); }
};

// The book's page of an account in a window of its engine.
struct PageWindow {
    PageServices services;
    reporttest::Book book;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVPrimaryAccountViewController* page;
    int refreshed = 0;

    explicit PageWindow(ORVPrimaryAccountViewController* made = nullptr) : page(made ? made : new ORVPrimaryAccountViewController)
    {
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 620);
        QObject::connect(page, &ORVPrimaryAccountViewController::pageRefreshed, page, [this] { ++refreshed; });
    }
    ~PageWindow() { window.reset(); }

    ORVDisplayableItem itemFor(const ORVCAccountingAccountBaseRef& account, qint64 mode = ORVPrimaryAccountPresenterFactory::RememberedMode,
                               const std::optional<QStringList>& select = std::nullopt)
    {
        ORVDisplayableItem item;
        book.perform([&] {
            item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account).get(), mode, select, std::nullopt, false);
        });
        return item;
    }
    // Loads the item, shows the window and waits for the page's refresh.
    bool show(const ORVDisplayableItem& item)
    {
        const int before = refreshed;
        page->loadDataForDisplayableItem(item);
        window->window()->show();
        return settle(before);
    }
    // Waits for a refresh after `before` and for the calculation queue to be quiet.
    bool settle(int before)
    {
        const bool done = apptest::processEventsUntil([&] { return refreshed > before && window->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        if (page->layoutRootView())
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return done;
    }
    bool refreshNow()
    {
        const int before = refreshed;
        page->setNeedsRefreshDataForViewIncludeChildren(true, true);
        return settle(before);
    }
    ORVPrimaryAccountViewControllerTransactionListAspect* registerAspect()
    {
        return dynamic_cast<ORVPrimaryAccountViewControllerTransactionListAspect*>(page->aspects().value(0));
    }
    ORVPrimaryAccountViewControllerStatementListAspect* statementAspect()
    {
        return dynamic_cast<ORVPrimaryAccountViewControllerStatementListAspect*>(page->aspects().value(1));
    }
    // The titles of the register's rows, section by section (sections joined with " | ").
    QString registerTitles()
    {
        auto* aspect = registerAspect();
        QStringList sections;
        const auto titles = [&](const ORVLineItemTableLineItems& lineItems) {
            QStringList names;
            book.perform([&] {
                for (const auto& lineItem : lineItems)
                    names << lineItem->transaction()->title();
            });
            return names.join(QStringLiteral(", "));
        };
        if (aspect->emphasizedLineItems())
            sections << titles(*aspect->emphasizedLineItems());
        sections << titles(aspect->lineItems());
        return sections.join(QStringLiteral(" | "));
    }
    QString uniqueID(const ORVCAccountingLineItemRef& lineItem)
    {
        QString id;
        book.perform([&] { id = lineItem->uniqueID(); });
        return id;
    }
};

} // namespace accountpagetest
