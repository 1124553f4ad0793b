// Every write a person makes on an account's page of a read-only document (an edit of a row, a new
// transaction, a bulk edit of the selection, a deletion, the statement and balance sheets, the
// check printing setup, the account's settings) is refused in the write path's words, once, and
// nothing is stored. The document is opened read-only in the program, in its window.
#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// An account's page of the read-only book, shown in the program's window: the checking account's
// register once `open` has it.
struct AccountViewsReadOnlyPage {
    // The order of these two members matters: book is built from shell and from shell.folder, so
    // shell must be declared first. Destruction runs the other way round, so the document's side
    // goes before the harness it was opened in.
    AppHarness shell;
    apptest::ReadOnlyProgramBook book{shell, SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Read Only"))};
    // Set by show() once the document is open. The page below it is set by open() alone, so
    // registerTable() and the row helpers, which dereference page without a check, need a
    // successful open() first.
    ORVDocumentMainViewController* main = nullptr;
    ORVPrimaryAccountViewController* page = nullptr;

    // Chooses the account in the sidebar; its page once the content pane shows it.
    ORVViewController* show(const QString& account, const std::function<bool(ORVViewController*)>& ready)
    {
        if (!book.opened())
            return nullptr;
        main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(book.document())->documentView());
        if (!main)
            return nullptr;
        AppHarness::mainWindowController(book.document())->window()->resize(1000, 600);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // The sidebar's rows may turn up only after events have run, so the row is awaited. The
        // index found here is not kept: the next line looks it up again, because a model index is
        // only good until the model changes.
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), account).isValid(); }))
            return nullptr;
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), account));
        // Reads the first pane anew on each call instead of keeping a pointer, so a page replaced
        // during the wait is noticed. No panes gives null.
        const auto shownPage = [this]() -> ORVViewController* {
            const auto panes = main->contentViewController()->panes();
            return panes.isEmpty() ? nullptr : panes.first()->selectedDisplayableItemViewController();
        };
        // ready is called only with a page that exists, since the null check comes first. Callers
        // can therefore cast and query the page they are handed.
        if (!processEventsUntil([&] { return shownPage() && ready(shownPage()); }))
            return nullptr;
        // One more round of events, after which the page is asked for again, so the caller gets
        // the page shown after those events and not one they replaced.
        QApplication::processEvents();
        return shownPage();
    }
    bool open()
    {
        // A failed show() returns null and a page of another class casts to null, so both end in
        // the single check below. The wait also demands at least one line item, because the cases
        // click on row 0.
        page = dynamic_cast<ORVPrimaryAccountViewController*>(show(SourceListBook::checking, [](ORVViewController* shown) {
            auto* account = dynamic_cast<ORVPrimaryAccountViewController*>(shown);
            return account && account->registerTable() && account->registerTable()->table()
                && account->registerTable()->numberOfLineItems() > 0;
        }));
        if (!page)
            return false;
        // Row frames are read for the click points, so a pending layout is carried out now, before
        // firstRow() asks for one.
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        QApplication::processEvents();
        return true;
    }
    ORVLineItemTablePrimitive& registerTable() { return *page->registerTable(); }
    // The middle of row 0: a frame at 0,0 of 800 by 40 would give the point 400,20. It is worked
    // out on each call, so it follows the row if the layout has moved.
    QPoint firstRow() { return registerTable().table()->frameForRowIndex(0).toQRectF().center().toPoint(); }
    void selectFirstRow()
    {
        QTest::mouseClick(registerTable().table()->tableView(), Qt::LeftButton, {}, firstRow());
        QApplication::processEvents();
    }
    // The sidebar's editor popover of the checking account, with a new institution typed in, and
    // its Save.
    void saveAccountSettings()
    {
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        const ORVDisplayableItem item =
            sidebar->model()->displayableItemForIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
        // From here each missing piece is recorded with ADD_FAILURE and ends only this helper. The
        // test goes on, so the remaining checks of the case still run.
        if (!sidebar->showEditorForDisplayableItem(item, true)) {
            ADD_FAILURE() << "the sidebar shows no editor for the account";
            return;
        }
        ORVMPopoverViewController* popover = nullptr;
        // Keeps the last popover among the sidebar's children; with none, popover stays null and
        // the editor check below reports it.
        for (auto* shown : sidebar->findChildren<ORVMPopoverViewController*>())
            popover = shown;
        auto* editor = popover ? dynamic_cast<ORVPrimaryAccountEditorViewController*>(popover->contentViewController()) : nullptr;
        if (!editor) {
            ADD_FAILURE() << "no account editor in the popover";
            return;
        }
        auto* institution = editor->view()->findChild<QLineEdit*>(QStringLiteral("organizationName"));
        if (!institution) {
            ADD_FAILURE() << "the editor has no institution field";
            return;
        }
        // Selecting the old text first makes the typed name replace it. Key events are used
        // because QLineEdit reports them as a user's edit through textEdited, which setText() does
        // not emit.
        institution->selectAll();
        QTest::keyClicks(institution, QStringLiteral("Harbour Savings"));
        if (popover->rightButton())
            popover->rightButton()->click();
        else
            ADD_FAILURE() << "the popover has no Save";
        QApplication::processEvents();
    }
};

} // namespace

TEST(AccountViewsReadOnlyWrites, EveryWriteOfTheAccountPageIsRefusedOnceInTheWritePathsWordsAndNothingIsStored)
{
    AccountViewsReadOnlyPage fixture;
    ASSERT_TRUE(fixture.open());
    const auto& controller = fixture.registerTable().tableController();
    ASSERT_TRUE(controller);

    // The cases run in this order on one fixture and one open document. Whatever a case leaves
    // behind is there for the next, which is why each case that works on the selection selects the
    // row itself.
    const struct {
        const char* write;
        std::function<void()> run;
    } cases[] = {
        {"a row opened in the editor",
         [&] {
             fixture.selectFirstRow();
             apptest::doubleClick(fixture.registerTable().table()->tableView(), fixture.firstRow());
         }},
        {"a new transaction", [&] { (void)fixture.page->insertNewTransaction(); }},
        {"a category set on the selection",
         [&] {
             fixture.selectFirstRow();
             fixture.registerTable().updateSelectedLineItemsWithCategory(QStringLiteral("any-category"));
         }},
        {"the selection's cleared state",
         [&] {
             fixture.selectFirstRow();
             fixture.registerTable().updateSelectedLineItemsByTogglingReconciledState();
         }},
        {"the selection deleted",
         [&] {
             fixture.selectFirstRow();
             // The answer must be queued before the deletion starts, as the scripted presenter has
             // no person to ask. It is cleared at the end of the round, so an answer left unused
             // cannot reply to a later case.
             fixture.shell.presenter->alertAnswers.push_back(NSAlertFirstButtonReturn);
             fixture.registerTable().deleteLineItems();
         }},
        {"the payee of the selection",
         [&] {
             fixture.selectFirstRow();
             fixture.registerTable().editPayeeForSelectedLineItems();
         }},
        {"a new statement", [&] { (void)fixture.page->makeNewStatement(); }},
        {"the balance adjusted", [&] { (void)fixture.page->adjustAccountBalance(); }},
        {"the check printing setup", [&] { (void)fixture.page->configureCheckPrinting(); }},
        {"the account's settings", [&] { fixture.saveAccountSettings(); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        entry.run();
        // Gives a refusal that arrives late time to appear. The result is ignored on purpose: if
        // no error comes, the wait runs out and refusedOnce() fails below with the text that was
        // shown.
        processEventsUntil([&] { return !fixture.shell.presenter->errors.isEmpty(); });
        // A further round of events lets a second message surface, without which the check for
        // exactly one refusal could pass too early.
        QApplication::processEvents();
        // Copied before refusedOnce() is called, because a streamed failure message is built only
        // after the condition has been evaluated.
        const QString shown = fixture.book.shownAlerts();
        EXPECT_TRUE(fixture.book.refusedOnce()) << "shown: " << shown.toStdString();
        // A refused edit or new transaction must not leave the row editor open, where it would
        // also disturb the cases that follow.
        EXPECT_FALSE(controller->isEditingTransaction());
        EXPECT_TRUE(fixture.book.untouched());
        fixture.shell.presenter->alertAnswers.clear();
    }
}

TEST(AccountViewsReadOnlyWrites, ThePropertysBalanceAdjustmentIsRefusedOnceInTheWritePathsWordsAndNothingIsStored)
{
    AccountViewsReadOnlyPage fixture;
    // Uses show() without open(), as this page is of another class, so page stays null and the
    // register helpers are not usable here. isViewLoaded() is tested before view(), so the view is
    // asked for only once it exists.
    auto* property = dynamic_cast<ORVPrimaryAccountAssetViewController*>(fixture.show(SourceListBook::house, [](ORVViewController* shown) {
        return dynamic_cast<ORVPrimaryAccountAssetViewController*>(shown) && shown->isViewLoaded() && shown->view()->isVisible();
    }));
    ASSERT_TRUE(property);
    EXPECT_FALSE(property->adjustAccountBalance()) << "no sheet over a read-only document";
    // There is no wait here: the refusal has to be reported by the time adjustAccountBalance()
    // returns.
    const QString shown = fixture.book.shownAlerts();
    EXPECT_TRUE(fixture.book.refusedOnce()) << "shown: " << shown.toStdString();
    EXPECT_TRUE(fixture.book.untouched());
}
