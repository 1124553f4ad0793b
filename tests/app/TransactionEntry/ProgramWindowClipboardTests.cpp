// Copying a transaction in the program window: the Copy key in one account's register, the Paste
// key in another's, and the document opened again holds the copy.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Looks at the first pane alone. Null comes back both when there are no panes and when the pane
// shows another kind of controller, so callers can poll this while the window is still changing
// pages.
ORVPrimaryAccountViewController* ProgramWindowClipboardPage(ORVDocumentMainViewController* main)
{
    const auto panes = main->contentViewController()->panes();
    return panes.isEmpty() ? nullptr
                           : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
}

// The name of the account a page shows, read in the document's main context.
QString ProgramWindowClipboardAccountName(ORVDocument* document, const ORVPrimaryAccountViewController* page)
{
    // A null page, or an id the context finds no account for, gives an empty name, which can't
    // equal the account title being waited for.
    const auto context = document->accountingEngine()->mainQueueContext();
    const auto account = page ? context->primaryAccountForId(page->accountID()) : nullptr;
    return account ? account->name() : QString();
}

// Chooses the account in the sidebar and answers its register page once it shows.
ORVPrimaryAccountViewController* ProgramWindowClipboardShow(ORVDocument* document, ORVDocumentMainViewController* main,
                                                            const QString& account)
{
    // The sidebar's row is awaited before it is chosen, because an index looked up too early would
    // be invalid and select nothing.
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), account).isValid(); }))
        return nullptr;
    // The account alone: a second selected row would show the page of a selection of items.
    sidebar->outlineView()->selectionModel()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), account),
                                                              QItemSelectionModel::ClearAndSelect);
    // Kept outside the lambda because each poll overwrites it. After success it is the page that
    // passed the checks; after a timeout it is what the last poll saw, and the failure message
    // below reports that.
    ORVPrimaryAccountViewController* page = nullptr;
    const bool shown = processEventsUntil([&] {
        // The name check tells the new page from the old one. Going from checking to savings, the
        // pane already holds an account page with a table, so the other conditions alone would
        // accept the checking register at once. The null checks come first because the later terms
        // dereference the page and its table.
        page = ProgramWindowClipboardPage(main);
        return page && page->registerTable() && page->registerTable()->table()
            && ProgramWindowClipboardAccountName(document, page) == account;
    });
    // A timeout is recorded with ADD_FAILURE because googletest's ASSERT macros need a function
    // that returns void. The null answer then lets the caller's ASSERT_TRUE end the test.
    if (!shown) {
        const auto panes = main->contentViewController()->panes();
        QObject* shownController = panes.isEmpty() ? nullptr : panes.first()->selectedDisplayableItemViewController();
        ADD_FAILURE() << "shown: " << (shownController ? shownController->metaObject()->className() : "nothing") << " in " << panes.size()
                      << " panes, account "
                      << (page ? ProgramWindowClipboardAccountName(document, page).toStdString() : std::string("none")) << ", sidebar row "
                      << sidebar->outlineView()->currentIndex().data().toString().toStdString();
        return nullptr;
    }
    // Layout is brought up to date and posted events are delivered before the page is handed out,
    // since callers go on to read row frames and send input to the table.
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(apptest::waitForPostedEvents());
    return page;
}

} // namespace

// Runs the whole round trip through the window: open a package, click and copy the first checking
// row, paste into savings, close the document and open the package again. The savings amounts
// under the copied title are worked out before the paste and compared only after reopening, so the
// last check reads what was stored.
TEST(ProgramWindowClipboard, ATransactionCopiedToAnotherAccountIsFoundAfterReopening)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Clipboard"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1000, 600);

    ORVPrimaryAccountViewController* checking = ProgramWindowClipboardShow(document, main, SourceListBook::checking);
    ASSERT_TRUE(checking);
    // The page fills its register after it shows: wait for the rows rather than read them early.
    ASSERT_TRUE(processEventsUntil([&] { return checking->registerTable()->numberOfLineItems() > 0; }));
    // Laid out a second time because the rows may have arrived after the layout done in
    // ProgramWindowClipboardShow; the click below needs the frame of a row that exists.
    checking->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ORVMLayoutTablePrimitive* table = checking->registerTable()->table().get();
    // Section 0, row 0 is taken to be the row that frameForRowIndex(0) gives for the click, so the
    // title and amount noted here belong to the row that gets copied.
    const auto copied = checking->registerTable()->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0});
    ASSERT_TRUE(copied && copied->transaction());
    // Title and amount are kept as strings, so they can still be compared once the document they
    // came from is closed.
    const QString title = copied->transaction()->title();
    const QString amount = copied->accountAmount().toString();
    // The click in the middle of the row selects it, and the Copy key then has a selection to act
    // on.
    QTest::mouseClick(table->tableView(), Qt::LeftButton, {}, table->frameForRowIndex(0).toQRectF().center().toPoint());
    QTest::keySequence(table->tableView(), QKeySequence::Copy);

    // The pane now moves to savings. Nothing below uses the checking page or its table pointer
    // again.
    ORVPrimaryAccountViewController* savings = ProgramWindowClipboardShow(document, main, SourceListBook::savings);
    ASSERT_TRUE(savings);
    const quint64 before = savings->registerTable()->numberOfLineItems();
    // What the account held under that payee before (an opening balance shares its title).
    QStringList expected;
    const auto savingsAccount = document->accountingEngine()->mainQueueContext()->primaryAccountForName(SourceListBook::savings);
    ASSERT_TRUE(savingsAccount);
    // Amounts are gathered with duplicates kept. If savings already held 100 under this title and
    // the copy is -25, the expected list has both values; a lost or doubled copy would change its
    // length.
    for (const auto& lineItem : orderedLineItems(*savingsAccount))
        if (lineItem->transaction() && lineItem->transaction()->title() == title)
            expected << lineItem->accountAmount().toString();
    expected << amount;
    // Sorted as text, like the list found after reopening, so the place of the copy in the
    // register doesn't matter.
    expected.sort();
    ORVMLayoutTableView* savingsView = savings->registerTable()->table()->tableView();
    // No row is clicked in this table, so the focus is set by hand before the key is sent.
    savingsView->setFocus();
    QTest::keySequence(savingsView, QKeySequence::Paste);
    // Exactly one more row is awaited: with 5 rows before, a paste that went straight to 7 would
    // time out here.
    ASSERT_TRUE(processEventsUntil([&] { return savings->registerTable()->numberOfLineItems() == before + 1; }));
    // The page selects the pasted row once its refresh has shown it, which may come after the count.
    processEventsUntil([&] { return savings->registerTable()->selectedLineItems().size() == 1; });
    // Checks again what the wait before it looked for, because that wait's result is not used; a
    // timeout there is reported here. It also guards the first() that follows.
    ASSERT_EQ(savings->registerTable()->selectedLineItems().size(), 1) << "the pasted row is selected";
    EXPECT_EQ(savings->registerTable()->selectedLineItems().first()->transaction()->title(), title);
    apptest::renderWidget(window, QStringLiteral("TransactionEntry/program-window-pasted-transaction"));

    window->close();
    // The document has to leave the controller before the package is opened again. With the list
    // empty, the first document afterwards is the reopened one. The pointers to the old document,
    // its window and its pages are not used past this point.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    const auto context = shell.controller().documents().first()->accountingEngine()->mainQueueContext();
    const auto reopened = context->primaryAccountForName(SourceListBook::savings);
    ASSERT_TRUE(reopened);
    QStringList found;
    for (const auto& lineItem : orderedLineItems(*reopened))
        if (lineItem->transaction() && lineItem->transaction()->title() == title)
            found << lineItem->accountAmount().toString();
    found.sort();
    // Equal lists mean the copy was stored once with its amount, and that the earlier entries
    // under the same title are unchanged.
    EXPECT_EQ(found, expected);
}
