// Cutting, copying, pasting, deleting and dragging transactions between the registers of account
// pages: the pages answer the register's requests with the document's changes. Copies and drops
// run on pages in windows of one document's engine; deletions, which the document carries out
// after its confirmation, in the program window.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "Shell/Public/ORVConfirmationAlert.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTreeView>

namespace {

// The checking account's page with four purchases of groceries, and a second page of the same
// document on another account in a window of its own.
struct RegisterPageClipboardPages {
    accountpagetest::PageWindow checking;
    // Refers into checking, so checking has to stay declared above it; both windows and the store
    // reads below work through this one book.
    reporttest::Book& book = checking.book;
    std::unique_ptr<reporttest::EngineWindow> otherWindow;
    ORVPrimaryAccountViewController* other = new ORVPrimaryAccountViewController;
    // Raised by each pageRefreshed of the other page and not set back, so the wait in showOther
    // tells about the first account shown on it.
    int otherRefreshed = 0;

    // Bookings made by more are added after the four purchases and before the save, so they are in
    // the store by the time either page is shown.
    explicit RegisterPageClipboardPages(const std::function<void(reporttest::Book&)>& more = {})
    {
        // Each purchase has its own day and title, so a row can be told by its title: n = 1 gives
        // Shop 1, n = 4 gives Shop 4, and together they take 40 from checking.
        for (int n = 1; n <= 4; ++n)
            book.book(book.checking, book.groceries, "-10", accountpagetest::day(3, n), QStringLiteral("Shop %1").arg(n));
        if (more)
            more(book);
        // The tests read the store through new contexts, which see saved data, so the book is
        // saved before any page opens. A constructor can't use the ASSERT macros, which return
        // from the function, so a failure here is recorded and the test goes on.
        EXPECT_TRUE(book.save());
        EXPECT_TRUE(checking.show(checking.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::RegisterMode)));
        otherWindow = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        otherWindow->setContentViewController(other);
        otherWindow->window()->resize(900, 500);
        // The lambda holds this, so the struct must stay where it was built. Naming the page as
        // context ends the connection when the page is destroyed.
        QObject::connect(other, &ORVPrimaryAccountViewController::pageRefreshed, other, [this] { ++otherRefreshed; });
    }
    // Closes the other window while the members are all still alive: a refresh during its teardown
    // can still count into otherRefreshed, and the engine's book goes after it.
    ~RegisterPageClipboardPages() { otherWindow.reset(); }
    // Shows the other page on the account.
    bool showOther(const ORVCAccountingAccountBaseRef& account)
    {
        other->loadDataForDisplayableItem(checking.itemFor(account, ORVPrimaryAccountPresenterFactory::RegisterMode));
        otherWindow->window()->show();
        // A refresh alone is not enough, as the window may still have operations running; both
        // conditions must hold in the same pass.
        const bool shown = apptest::processEventsUntil([&] { return otherRefreshed > 0 && otherWindow->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // Forces the layout now instead of at the next paint, so that the rows can be asked for.
        // The events are drained before it to let the refresh settle, and after it for what the
        // layout itself posts.
        other->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // The table pointer is part of the answer because otherTable() dereferences it unchecked;
        // tests assert this result before they touch that table.
        return shown && other->registerTable();
    }
    ORVLineItemTablePrimitive& table() { return *checking.page->registerTable(); }
    ORVLineItemTablePrimitive& otherTable() { return *other->registerTable(); }
    // Runs the block on the account (by unique id) in a new context of the engine: what the store holds.
    void readStored(const QString& accountID, const std::function<void(const std::shared_ptr<ORVCAccountingPrimaryAccount>&)>& block)
    {
        // A new context for each read keeps changes that a page holds but hasn't saved out of the
        // answer. The call returns only after the block has run, so callers can capture locals by
        // reference and carry results out in them.
        const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] { block(context->primaryAccountForId(accountID)); });
    }
    // Titles come in the order of the account's line items, not sorted. The account must exist in
    // the store, since it is dereferenced without a check.
    QStringList storedTitles(const QString& accountID)
    {
        QStringList titles;
        readStored(accountID, [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& account) {
            for (const auto& lineItem : orderedLineItems(*account))
                titles << lineItem->transaction()->title();
        });
        return titles;
    }
};

QStringList registerPageClipboardSelectedTitles(ORVLineItemTablePrimitive& table)
{
    QStringList titles;
    for (const auto& lineItem : table.selectedLineItems())
        titles << lineItem->transaction()->title();
    // The order in which the table reports its selection is not under test, so the titles are
    // sorted before they are compared.
    titles.sort();
    return titles;
}

// Answers the document's transaction delete confirmation with its first button, or cancels it;
// keeps each message asked.
struct RegisterPageClipboardConfirming : apptest::ScriptedPresenter {
    bool cancel = false;
    QStringList asked;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // Only confirmation alerts are answered here; every other sheet goes on to the base
        // presenter with its completion.
        auto* alert = qobject_cast<ORVConfirmationAlert*>(sheet);
        if (!alert) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        // Recorded before the answer is given, so a cancelled question counts too. The list grows
        // over the whole test: its size is the number of questions so far.
        asked << alert->messageText();
        // Connected before done() below, because done() emits finished at once and a later
        // connection would miss it, leaving the completion uncalled. Single shot keeps the
        // completion from running twice for one alert.
        QObject::connect(
            alert, &QDialog::finished, alert, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        alert->done(cancel ? NSAlertThirdButtonReturn : NSAlertFirstButtonReturn);
    }
};

// Looks at the first pane only. Null means there is no pane yet or something other than an account
// page is selected, so the function can be polled while the document is still loading.
ORVPrimaryAccountViewController* registerPageClipboardShownPage(ORVDocumentMainViewController* main)
{
    const auto panes = main->contentViewController()->panes();
    return panes.isEmpty() ? nullptr
                           : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
}

} // namespace

TEST(RegisterPageClipboard, CopyInOneRegisterPasteInAnotherMakesSelectedSavedCopies)
{
    RegisterPageClipboardPages pages;
    ASSERT_TRUE(pages.showOther(pages.book.savings));
    ASSERT_EQ(pages.table().numberOfLineItems(), 4u);
    const auto rows = pages.checking.registerAspect()->lineItems();
    ASSERT_EQ(rows.size(), 4);
    // Rows 0 and 2 are not neighbours, so the copy must follow the selection and not a range: Shop
    // 1 and Shop 3 are taken and Shop 2 is left out.
    pages.table().selectLineItems({rows.at(0), rows.at(2)}, false);
    ASSERT_TRUE(pages.table().performAction(ORVTransactionEntryActions::copy));
    // The answer is optional; a table that gives none counts as refusing the paste.
    ASSERT_TRUE(pages.otherTable().validateAction({ORVTransactionEntryActions::paste, nullptr}).value_or(false));
    ASSERT_TRUE(pages.otherTable().performAction(ORVTransactionEntryActions::paste));
    // Savings starts with no bookings, so two line items mean that both copies have arrived.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return pages.otherTable().numberOfLineItems() == 2; }));

    EXPECT_EQ(pages.storedTitles(pages.book.savingsID), (QStringList{QStringLiteral("Shop 1"), QStringLiteral("Shop 3")}));
    // The result of this wait is not used: if it runs out, the comparison below fails and shows
    // which titles were selected.
    apptest::processEventsUntil([&] { return pages.otherTable().selectedLineItems().size() == 2; });
    EXPECT_EQ(registerPageClipboardSelectedTitles(pages.otherTable()), (QStringList{QStringLiteral("Shop 1"), QStringLiteral("Shop 3")}))
        << "the pasted rows are selected";
    // Saved into the store, and with right running balances.
    pages.readStored(pages.book.savingsID, [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& savings) {
        const auto pasted = orderedLineItems(*savings);
        ASSERT_EQ(pasted.size(), 2);
        // Two copies of -10 each: the balance runs to -10 after the first and -20 after the last.
        // Comparing with a filled optional also fails a copy that has no balance.
        EXPECT_EQ(pasted.last()->runningBalance(), std::optional<orv::Decimal>(accountpagetest::dec("-20")));
        // The other side of the transaction must come along: the copy is still booked against
        // groceries, while its own side has moved to savings.
        EXPECT_EQ(pasted.first()->orderedSiblingLineItems().first()->account()->uniqueID(), pages.book.groceriesID);
    });
    // The copied rows stay where they were.
    EXPECT_EQ(pages.table().numberOfLineItems(), 4u);
    // The table's count above speaks for the page; this one confirms that the store kept the four
    // originals as well.
    EXPECT_EQ(pages.storedTitles(pages.book.checkingID).size(), 4);
}

TEST(RegisterPageClipboard, RowsDroppedOnAnotherRegisterAreCopiedThere)
{
    // A register with a row: the host's table takes drops over rows.
    RegisterPageClipboardPages pages([](reporttest::Book& book) {
        book.book(book.savings, book.salary, "70", accountpagetest::day(3, 20), QStringLiteral("Interest"));
    });
    ASSERT_TRUE(pages.showOther(pages.book.savings));
    ORVMLayoutTablePrimitive& from = *pages.table().table();
    ORVMLayoutTablePrimitive& to = *pages.otherTable().table();
    ORVMLayoutTableDraggingInfo info;
    QStringList expected{QStringLiteral("Interest")};
    // Builds the drag by hand from the first two rows. The expected titles are read from the same
    // rows, so the check doesn't depend on how the register sorts them.
    for (quint64 row : {0u, 1u}) {
        info.items << *from.pasteboardItemForRowIndex(row);
        expected << pages.table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, row})->transaction()->title();
    }
    // Interest was put in first here, whereas the store gives register order, so both lists are
    // sorted before they are compared.
    expected.sort();
    // The drop is offered as a copy, not a move, in line with the source register keeping its
    // rows.
    EXPECT_EQ(to.validateDrop(info, 0, ORVMLayoutTableDropAbove), Qt::CopyAction);
    ASSERT_TRUE(to.performDragOperation(info, 0, ORVMLayoutTableDropAbove));
    // One row of its own plus two dropped makes three.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return pages.otherTable().numberOfLineItems() == 3; }));
    QStringList stored = pages.storedTitles(pages.book.savingsID);
    stored.sort();
    EXPECT_EQ(stored, expected) << "the dragged rows are copied";
    // Onto their own register rows of two days stay as they are.
    EXPECT_FALSE(from.performDragOperation(info, 0, ORVMLayoutTableDropAbove));
    // The same drag that the other register accepted is refused by its source, and neither page
    // nor store gains a row.
    EXPECT_EQ(pages.table().numberOfLineItems(), 4u);
    EXPECT_EQ(pages.storedTitles(pages.book.checkingID).size(), 4);
    // Text alone is no drop.
    ORVMLayoutTableDraggingInfo text;
    text.items << ORVMPasteboardItem{{QStringLiteral("text/plain"), "Shop"}};
    EXPECT_EQ(to.validateDrop(text, 0, ORVMLayoutTableDropAbove), Qt::IgnoreAction);
}

TEST(RegisterPageClipboard, DeleteAndCutAskTheDocumentFirst)
{
    using apptest::AppHarness;
    using apptest::SourceListBook;
    AppHarness shell;
    const auto confirming = std::make_shared<RegisterPageClipboardConfirming>();
    // Installed before the document opens, so that every sheet of this test meets the scripted
    // presenter. The one it replaces is kept for the last line.
    const auto shown = ORVMSheetPresenter::setShared(confirming);
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Deletion"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    AppHarness::mainWindowController(document)->window()->resize(1000, 600);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // The sidebar fills while events are processed, so the row is awaited first and then looked up
    // again for the selection.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }));
    sidebar->outlineView()->selectionModel()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking),
                                                              QItemSelectionModel::ClearAndSelect);
    ORVPrimaryAccountViewController* page = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        // Looked up anew in each pass, since selecting the account brings its page up later. The
        // order of the conditions below guards each pointer before it is used.
        page = registerPageClipboardShownPage(main);
        return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
    }));
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ORVLineItemTablePrimitive& table = *page->registerTable();
    const quint64 count = table.numberOfLineItems();
    const auto row = table.lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_TRUE(row && row->transaction());
    // The id and title are copied out now, because the line item itself is about to be deleted.
    // The waits below look for the title to vanish from the account, which needs it to be borne by
    // one transaction only.
    const QString id = row->uniqueID();
    const QString title = row->transaction()->title();
    const auto storedTitles = [&] {
        QStringList titles;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            for (const auto& lineItem : orderedLineItems(*context->primaryAccountForName(SourceListBook::checking)))
                titles << lineItem->transaction()->title();
        });
        return titles;
    };
    // The full list in order, so a later match means the paste restored the transaction to the
    // same place and changed no other title.
    const QStringList before = storedTitles();
    // The line items the register shows (an empty account shows one row of text, no line item).
    const auto shownIDs = [&] {
        QStringList ids;
        for (qint64 section = 0; section < table.numberOfSections(); ++section)
            for (qint64 n = 0; n < table.numberOfLineItemsInSection(section); ++n)
                if (const auto shown = table.lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{quint64(section), quint64(n)}))
                    ids << shown->uniqueID();
        return ids;
    };
    // The page read again from its own context, as a refresh of the window does.
    const auto refreshPage = [&] {
        page->setNeedsRefreshDataForViewIncludeChildren(true, true);
        page->refreshDataForView();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    };
    // Makes sure the id can be found while the row exists; otherwise its absence after the cut
    // would prove nothing.
    ASSERT_TRUE(shownIDs().contains(id));
    table.selectLineItems({row}, false);

    // Cancelled: nothing goes and the row stays selected.
    confirming->cancel = true;
    ASSERT_TRUE(table.performAction(ORVTransactionEntryActions::deleteLineItems));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return confirming->asked.size() == 1; })) << "the document asks first";
    // The question has been answered by now; draining the events gives a wrongly started deletion
    // the chance to show before the checks that nothing went.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(confirming->asked.first().isEmpty());
    EXPECT_EQ(table.numberOfLineItems(), count) << "cancelled: nothing goes";
    EXPECT_EQ(table.selectedLineItems().size(), 1);
    EXPECT_EQ(storedTitles(), before);

    // Cut: asked again; the row is on the clipboard and gone from the store and from the page,
    // which reads its own context (the document deletes in a context of its own), also when the
    // page reads again.
    confirming->cancel = false;
    // Works on the selection that survived the cancelled delete; the row is not selected again.
    ASSERT_TRUE(table.performAction(ORVTransactionEntryActions::cut));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !storedTitles().contains(title); })) << "the cut row leaves the store";
    EXPECT_EQ(confirming->asked.size(), 2);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shownIDs().contains(id); })) << "the cut row leaves the page";
    refreshPage();
    EXPECT_FALSE(shownIDs().contains(id)) << "a refresh does not bring it back";
    {
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        // Looked up by id in the whole context, not just in the account's list, so a line item
        // merely detached from checking would still be found.
        context->performBlockAndWait([&] { EXPECT_FALSE(lineItemForId(*context, id)); });
    }
    // Pasting puts it back.
    ASSERT_TRUE(table.performAction(ORVTransactionEntryActions::paste));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return storedTitles() == before; })) << "the pasted copy is stored";
    // Sizes are compared, not ids, since the pasted row is a copy; its own id is read below once
    // it is selected.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shownIDs().size() == before.size(); })) << "the page shows the pasted copy";

    // Delete with the confirmation answered: the pasted row goes from the store.
    apptest::processEventsUntil([&] { return table.selectedLineItems().size() == 1; });
    // Guards first() on the next line, and makes sure the delete has exactly the pasted row to act
    // on.
    ASSERT_EQ(table.selectedLineItems().size(), 1) << "the pasted row is selected";
    const QString pastedID = table.selectedLineItems().first()->uniqueID();
    ASSERT_TRUE(table.performAction(ORVTransactionEntryActions::deleteLineItems));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !storedTitles().contains(title); }));
    // One question each for the cancelled delete, the cut and this delete; the paste in between
    // asked nothing.
    EXPECT_EQ(confirming->asked.size(), 3);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shownIDs().contains(pastedID); })) << "the deleted row leaves the page";
    refreshPage();
    EXPECT_FALSE(shownIDs().contains(pastedID));
    ORVMSheetPresenter::setShared(shown);
}
