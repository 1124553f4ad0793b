// The main window's Edit and Transaction menus, Undo and Redo on the document's undo manager, a
// document that is only opened and closed, and the password sheet's fields.
#include "WindowFrameTestSupport.h"

#include "app/Support/AppTestRender.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPasscodeEditorViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace apptest;
using namespace windowframetest;

namespace {

// Finds a menu of the menu bar by its title without the mnemonic mark, so "&Edit" matches "Edit".
// text() returns a copy, so removing the mark leaves the item itself alone. Null when no menu has
// the title.
QMenu* editMenuTestsMenu(QMainWindow* window, const QString& title)
{
    for (QAction* item : window->menuBar()->actions())
        if (item->menu() && item->text().remove(QLatin1Char('&')) == title)
            return item->menu();
    return nullptr;
}

// Finds an item by the action name stored in its property rather than by its text, because the
// text of Undo and Redo changes with the step, as in "Undo Rename Account". Only the menu's own
// items are searched, not those of submenus; null when there is none.
QAction* editMenuTestsItem(QMenu* menu, const QString& action)
{
    for (QAction* item : menu->actions())
        if (item->property(ORVMActionRouter::actionPropertyName).toString() == action)
            return item;
    return nullptr;
}

// Renames the first account in the main-queue context, as an edit made there is: one undo step.
void editMenuTestsRenameAccount(ORVDocument* document, const QString& name)
{
    const auto context = document->accountingEngine()->mainQueueContext();
    context->performBlockAndWait([&] {
        const auto accounts = context->orderedAllSourceAccounts();
        // An ASSERT inside the block leaves only the block. The failure is recorded, and the
        // function still goes on to the commit below.
        ASSERT_FALSE(accounts.isEmpty());
        ASSERT_TRUE(accounts.first()->setName(name));
    });
    ASSERT_TRUE(context->commitChanges());
    // This name is what the tests later expect in the menu, after the word "Undo" or "Redo".
    document->undoManager()->setActionName(QStringLiteral("Rename Account"));
}

// Gives the first account's name as the store holds it. A new context is used so that an undo or
// redo counts only once it has been saved and not as soon as the main-queue context shows it.
// Empty when there is no account.
QString editMenuTestsFirstAccountName(ORVDocument* document)
{
    const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    QString name;
    context->performBlockAndWait([&] {
        const auto accounts = context->orderedAllSourceAccounts();
        if (!accounts.isEmpty())
            name = accounts.first()->name();
    });
    return name;
}

// Every file of the package with the digest of its bytes.
QMap<QString, QByteArray> editMenuTestsPackageDigest(const QString& path)
{
    QMap<QString, QByteArray> digests;
    // Hidden and system files are included, so that a side file left in the package is noticed
    // too.
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile reading(file);
        // The path relative to the package is the key, so two digests differ when a file is added,
        // removed or renamed as well as when its bytes change.
        if (reading.open(QIODevice::ReadOnly))
            digests.insert(QDir(path).relativeFilePath(file),
                           QCryptographicHash::hash(reading.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return digests;
}

// The window in front with the focus, as the menus of the window in front validate from its focus.
void editMenuTestsActivate(QWidget* window)
{
    window->activateWindow();
    window->setFocus();
    // The window system may activate the window later than the call returns, so the events are run
    // until it is really the active one.
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == window; }));
}

// Closes the document as its window's Close does; true once it closed.
bool editMenuTestsClose(AppHarness& shell, ORVDocument* document)
{
    // Two flags are needed because the answer may come after performClose has returned: one tells
    // that there was an answer, the other what it was. A close that was declined ends the wait as
    // well and gives false.
    bool closed = false;
    bool answered = false;
    document->performClose([&](bool done) {
        closed = done;
        answered = true;
    });
    if (!processEventsUntil([&] { return answered; }) || !closed)
        return false;
    // The document may already be off the controller's list by now, so it is removed only if it is
    // still there.
    if (shell.controller().documents().contains(document))
        shell.controller().removeDocument(document);
    return true;
}

TEST(EditMenuTests, TheEditMenuHasTheStandardCommandsAndKeys)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    controller->showWindow();
    QMenu* edit = editMenuTestsMenu(controller->window(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    // The order of the keys counts, since the whole list of shortcuts is compared. For Redo,
    // Ctrl+Shift+Z has to come first and Ctrl+Y second.
    const struct {
        QString action;
        QList<QKeySequence> keys;
    } expected[] = {
        {ORVShellActions::undo, {QKeySequence(QKeySequence::Undo)}},
        {ORVShellActions::redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {ORVShellActions::cut, {QKeySequence(QKeySequence::Cut)}},
        {ORVShellActions::copy, {QKeySequence(QKeySequence::Copy)}},
        {ORVShellActions::paste, {QKeySequence(QKeySequence::Paste)}},
        {ORVShellActions::deleteSelection, {QKeySequence(QKeySequence::Delete)}},
        {ORVShellActions::selectAll, {QKeySequence(QKeySequence::SelectAll)}},
        {ORVShellActions::findInSelection, {QKeySequence(QKeySequence::Find)}},
    };
    for (const auto& item : expected) {
        SCOPED_TRACE(item.action.toStdString());
        QAction* action = editMenuTestsItem(edit, item.action);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcuts(), item.keys);
    }
    // The Edit menu stands after the File menu; the Transaction menu carries New Transaction.
    QStringList titles;
    for (QAction* item : controller->window()->menuBar()->actions())
        titles << item->text().remove(QLatin1Char('&'));
    // With "File" at index 1, for example, "Edit" has to be at index 2; no other menu may stand
    // between them.
    EXPECT_EQ(titles.indexOf(QStringLiteral("Edit")), titles.indexOf(QStringLiteral("File")) + 1) << titles.join(u',').toStdString();
    QMenu* transaction = editMenuTestsMenu(controller->window(), QStringLiteral("Transaction"));
    ASSERT_TRUE(transaction);
    QAction* newTransaction = editMenuTestsItem(transaction, ORVShellActions::newTransaction);
    ASSERT_TRUE(newTransaction);
    EXPECT_EQ(newTransaction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));

    // With nothing done yet Undo and Redo are off and plain.
    emit edit->aboutToShow();
    EXPECT_FALSE(editMenuTestsItem(edit, ORVShellActions::undo)->isEnabled());
    EXPECT_EQ(editMenuTestsItem(edit, ORVShellActions::undo)->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(editMenuTestsItem(edit, ORVShellActions::redo)->isEnabled());
    emit edit->aboutToHide();
}

// Follows one rename through the menu and the keys: undone, redone with each of the two redo keys,
// and finally dropped from the history by a deletion. After every key the name is read from the
// store, so a change that stays in memory does not pass.
TEST(EditMenuTests, UndoAndRedoActOnTheDocumentsUndoManagerAndAreNamedForTheStep)
{
    AppHarness shell;
    orv::Error error;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Undo"), {QStringLiteral("Checking")});
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documentForURL(package);
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    controller->showWindow();
    editMenuTestsActivate(controller->window());
    QMenu* edit = editMenuTestsMenu(controller->window(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    QAction* undo = editMenuTestsItem(edit, ORVShellActions::undo);
    QAction* redo = editMenuTestsItem(edit, ORVShellActions::redo);

    // The menu shown once, while nothing could be undone: the key works all the same afterwards.
    emit edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    emit edit->aboutToHide();

    editMenuTestsRenameAccount(document, QStringLiteral("Household Checking"));
    // The step is ready only once its undo group is closed, at level 0; looking at the menu
    // earlier could meet a step that is still open.
    ASSERT_TRUE(processEventsUntil([&] { return document->undoManager()->groupingLevel() == 0 && document->undoManager()->canUndo(); }));
    emit edit->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Rename Account"));
    EXPECT_FALSE(redo->isEnabled());
    emit edit->aboutToHide();
    // Qt does not fire the shortcut of a disabled action, so the Ctrl+Z below can only work if the
    // state is brought up to date, or the key is handled, without the menu being shown again.
    undo->setEnabled(false); // as the last showing of another moment would have left it

    // The key goes to the widget with the focus, as typing would, or to the window itself when
    // none has it.
    QWidget* focus = controller->window()->focusWidget() ? controller->window()->focusWidget() : controller->window();
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return editMenuTestsFirstAccountName(document) == QStringLiteral("Checking"); }))
        << "Ctrl+Z took the rename back and the store holds the old name";
    emit edit->aboutToShow();
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Rename Account"));
    EXPECT_TRUE(redo->isEnabled());
    emit edit->aboutToHide();

    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return editMenuTestsFirstAccountName(document) == QStringLiteral("Household Checking"); }));
    // This undo puts the step back on the redo side. Without it Ctrl+Shift+Z would have nothing to
    // redo, since Ctrl+Y has just used the step.
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return editMenuTestsFirstAccountName(document) == QStringLiteral("Checking"); }));
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(processEventsUntil([&] { return editMenuTestsFirstAccountName(document) == QStringLiteral("Household Checking"); }))
        << "Ctrl+Shift+Z redoes as Ctrl+Y does";

    // A deletion empties the undo history: Undo and Redo are off afterwards.
    const auto context = document->accountingEngine()->mainQueueContext();
    QString accountID;
    // The deletion goes by ID, so the ID is read first, inside the context's block. The package
    // was made with a single account, which makes first() the renamed one.
    context->performBlockAndWait([&] { accountID = context->orderedAllSourceAccounts().first()->uniqueID(); });
    // Stays empty until the deletion reports back. That keeps "no answer yet" apart from a null
    // error, which means success.
    std::optional<orv::Error> deleted;
    document->deletions().deletePrimaryAccounts({accountID}, false, nullptr, [&](const orv::Error& outcome) { deleted = outcome; });
    ASSERT_TRUE(processEventsUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(deleted->isNull()) << deleted->localizedDescription().toStdString();
    editMenuTestsActivate(controller->window()); // the progress sheet had the focus
    emit edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    // With the history empty the step's name has to go from the text too, so no "Rename Account"
    // may remain.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(redo->isEnabled());
    emit edit->aboutToHide();
}

TEST(EditMenuTests, TheEditMenuIsDrawnForReview)
{
    AppHarness shell;
    orv::Error error;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Menu"), {QStringLiteral("Checking")});
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documentForURL(package);
    auto* controller = AppHarness::mainWindowController(document);
    controller->showWindow();
    editMenuTestsActivate(controller->window());
    editMenuTestsRenameAccount(document, QStringLiteral("Household Checking"));
    // Waits for the undo group to close, so that the menu is drawn with the finished step in it.
    ASSERT_TRUE(processEventsUntil([&] { return document->undoManager()->groupingLevel() == 0; }));
    QMenu* edit = editMenuTestsMenu(controller->window(), QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    emit edit->aboutToShow();
    // Sized only after aboutToShow has set the texts, since "Undo Rename Account" needs more width
    // than a plain "Undo".
    edit->adjustSize();
    EXPECT_TRUE(writePicture(edit, QStringLiteral("edit-menu")));
    EXPECT_EQ(editMenuTestsItem(edit, ORVShellActions::undo)->text(), QStringLiteral("Undo Rename Account"));
    emit edit->aboutToHide();
}

TEST(DocumentOpeningTests, OpeningAndClosingADocumentChangesNoByteAndMarksNothing)
{
    AppHarness shell;
    orv::Error error;
    const QUrl package =
        makePackage(shell.folder.path(), QStringLiteral("Looked At"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_FALSE(package.isEmpty());
    // Taken before the document is opened, so that whatever opening, showing or closing writes
    // falls between the two digests.
    const QMap<QString, QByteArray> before = editMenuTestsPackageDigest(package.toLocalFile());
    // Two empty digests would be equal, and the comparison at the end would then prove nothing.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documentForURL(package);
    ASSERT_TRUE(document);
    auto* controller = AppHarness::mainWindowController(document);
    controller->showWindow();
    // The window settles: the sidebar lists the accounts (its first build and fix-up are done).
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::listedAccounts(document).size() == 2; }));
    // Gives work that was put off until after the first display a chance to run and mark the
    // document. Each turn handles events for up to 20 ms and ends sooner when none are pending, so
    // this adds about 400 ms at most.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(document->isDocumentEdited()) << "opening is no edit";
    EXPECT_FALSE(controller->window()->isWindowModified()) << "no \"*\" in the title";
    // The close has to be complete before the second digest, as a save on closing would count as a
    // change too.
    ASSERT_TRUE(editMenuTestsClose(shell, document));
    EXPECT_EQ(editMenuTestsPackageDigest(package.toLocalFile()), before) << "not one byte of the package changed";
}

// Checks both a document without a password and one that has one, each in a harness of its own.
// The sheet is opened twice in each case, with text typed in between, so the second round shows
// whether anything is carried over.
TEST(PasscodeSheetTests, TheSetPasswordSheetOpensWithEmptyFields)
{
    for (const bool hasPassword : {false, true}) {
        SCOPED_TRACE(hasPassword ? "change" : "set");
        AppHarness shell;
        orv::Error error;
        ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document);
        if (hasPassword) {
            ASSERT_TRUE(document->setPasscode(QStringLiteral("old"), &error));
        }
        auto* controller = AppHarness::mainWindowController(document);
        controller->showWindow();
        // Twice through the File menu's command: what was typed the first time never comes back.
        for (int opening = 0; opening < 2; ++opening) {
            ASSERT_TRUE(AppHarness::send(document, ORVShellActions::editDocumentPasscode));
            QDialog* sheet = nullptr;
            // Looks through all dialogs below the window, because a cancelled sheet may still
            // exist there while hidden. Being visible and having a "new-passcode" field is what
            // picks out the one just opened.
            ASSERT_TRUE(processEventsUntil([&] {
                for (QDialog* dialog : controller->window()->findChildren<QDialog*>())
                    if (dialog->isVisible() && dialog->findChild<QLineEdit*>(QStringLiteral("new-passcode")))
                        sheet = dialog;
                return sheet != nullptr;
            }));
            // All three fields have to exist in both cases, even "current-passcode" when the
            // document has no password yet.
            for (const char* name : {"current-passcode", "new-passcode", "verify-passcode"}) {
                auto* field = sheet->findChild<QLineEdit*>(QString::fromLatin1(name));
                ASSERT_TRUE(field) << name;
                // The message gives only the number of characters, not the text found in the
                // field.
                EXPECT_TRUE(field->text().isEmpty()) << name << " starts with " << field->text().size() << " characters";
            }
            auto* editor = sheet->findChild<ORVDocumentPasscodeEditorViewController*>();
            ASSERT_TRUE(editor);
            EXPECT_TRUE(editor->changedPasscodeValue().isEmpty());
            EXPECT_TRUE(editor->passcodeEditorErrorMessage().isEmpty());
            // Typed and then cancelled, this text is what the second opening must not show.
            QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("new-passcode")), QStringLiteral("typed once"));
            editor->cancelPasscode();
            // Waits for the sheet to disappear, so that the search in the next round does not pick
            // up this one while it is still visible.
            processEventsUntil([&] { return !sheet->isVisible(); });
        }
    }
}

} // namespace
