#pragma once
// The account page of the checking account over a small book, shown in a window, with the editing
// entry point installed as the module does: the fixture of the inline editor's tests.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/AccountViews/RegisterTableDriving.h"
#include "app/Support/AppTestEvents.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace editingtest {

using registertest::day;

// The account pages' services for one test: the module's pictures and colours, a settings file
// of the test's own and the clock pinned after the book's days. Alerts go to the shared presenter,
// which the tests script.
struct EditingTestsServices {
    QTemporaryDir folder;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.plist"))};
    EditingTestsServices()
    {
        ORVApplicationEnvironment environment;
        ORVAccountViewsModule::registerModule(environment);
        environment.setUserDefaults(defaults);
        environment.setClock([] { return day(28); });
        ORVPrimaryAccountViewController::setEnvironment(environment);
    }
    ~EditingTestsServices() { ORVPrimaryAccountViewController::setEnvironment(ORVApplicationEnvironment()); }
};

// A window whose calculation environment is the book: the page reads the book's main-queue
// context (the one the tests read) and edits in a child of it; a committed edit is saved on into
// the store, as the document's door does. A save of the book made by a test is a change of the
// document: the page is asked to refresh on the next turn, as the document's window asks it. The
// book has no calculation queue: a queued calculation ends unrun (the register's page queues none).
class EditingTestsWindow : public ORVMWindowController, public ORVCalculationEnvironmentProvider, public ORVCalculationEnvironment {
public:
    explicit EditingTestsWindow(registertest::Book& book) : m_book(book)
    {
        m_saveObserver = m_book.moc()->addObserver(orv::NSManagedObjectContextDidSaveNotification, [this](const orv::ContextNotification&) {
            if (m_savingEdit)
                return; // the page refreshes after its own edit
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (auto* page = dynamic_cast<ORVViewController*>(contentViewController()))
                        page->setNeedsRefreshDataForViewIncludeChildren(true, true);
                },
                Qt::QueuedConnection);
        });
    }
    ~EditingTestsWindow() override { m_book.moc()->removeObserver(m_saveObserver); }
    ORVCalculationEnvironment* calculationEnvironment() override { return this; }
    void addCalculationOperation(const OperationPtr& operation, const ORVCalculationOwner&, Completion completion) override
    {
        if (completion)
            completion(operation, false);
    }
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType, bool writable) override
    {
        if (!writable)
            return m_book.context;
        orv::Error error;
        auto child = m_book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        EXPECT_TRUE(child) << error.debugDescription().toStdString();
        if (!child)
            return nullptr;
        m_book.context->attachChildContext(child);
        child->managedObjectContext()->addObserver(orv::NSManagedObjectContextDidSaveNotification, [this](const orv::ContextNotification&) {
            m_savingEdit = true;
            orv::Error saveError;
            EXPECT_TRUE(m_book.moc()->save(&saveError)) << saveError.debugDescription().toStdString();
            m_savingEdit = false;
        });
        return child;
    }

private:
    registertest::Book& m_book;
    int m_saveObserver = 0;
    bool m_savingEdit = false;
};

// The account page of the checking account over a small book in its window, on its register,
// with the editing entry point installed as the module does.
struct EditingTestsPage : RegisterTableDriving<EditingTestsPage> {
    using Book = registertest::Book;
    EditingTestsServices services;
    registertest::Book book;
    ORVLineItemTableLineItems rows;
    std::unique_ptr<EditingTestsWindow> window = std::make_unique<EditingTestsWindow>(book);
    ORVPrimaryAccountViewController& page = *new ORVPrimaryAccountViewController; // the window's
    QWidget* view = nullptr;
    int refreshed = 0;

    EditingTestsPage()
    {
        for (int n = 1; n <= 4; ++n)
            rows.append(book.book(book.checking, book.groceries, "-10", day(n), QStringLiteral("Shop %1").arg(n)));
        EXPECT_TRUE(book.save());
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        ORVTransactionEntryEditing::installEditEntryPoint();
        window->setContentViewController(&page);
        window->window()->resize(1000, 560);
        QObject::connect(&page, &ORVPrimaryAccountViewController::pageRefreshed, &page, [this] { ++refreshed; });
        page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
            std::nullopt, std::nullopt, false));
        window->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        EXPECT_TRUE(apptest::processEventsUntil([&] { return refreshed > 0; })) << "the page's first refresh";
        view = page.view();
        layout();
    }
    ~EditingTestsPage()
    {
        // An edit's end is handed back on the next turn: let it land while the page is alive.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        ORVLineItemTablePrimitiveController::setEditEntryPoint({});
        window.reset();
    }
    void layout()
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        page.layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    ORVLineItemTablePrimitive& table() { return *page.registerTable(); }
    // The checking account's line item with that title in the register's context.
    ORVCAccountingLineItemRef storedLineItem(const QString& title)
    {
        const auto account = book.context->primaryAccountForId(book.checking->uniqueID());
        for (const auto& lineItem : orderedLineItems(*account))
            if (lineItem->transaction() && lineItem->transaction()->title() == title)
                return lineItem;
        return nullptr;
    }
};

} // namespace editingtest
