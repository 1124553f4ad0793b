// The document window through the real start-up code: new, accounts, save as, close, open, the
// close check's answers, quitting, read-only packages and packages without their attribute list.
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs chmod as a child process and waits for it. The arguments go as a list with no shell
// between, so a path with spaces needs no quoting. QProcess::execute gives the exit code, or a
// negative number when the program cannot start or crashes, so comparing with 0 turns each of
// these failures into false.
bool documentWindowTestsSetMode(const QString& path, const QString& mode)
{
    return QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), mode, path}) == 0;
}

} // namespace

// The title bar shows the document's name whole: the window's minimum width grows for a long name
// (and back for a short one), and a name too long even for the smallest supported screen is
// shortened to its first whole words rather than cut by the window manager.
TEST(DocumentWindowTests, TheMinimumWidthKeepsTheDocumentsNameWholeInTheTitleBar)
{
    // Each test builds its own harness, which carries the controller, the presenter with its
    // queued answers and recorded errors and alerts, the folder for packages and the count of
    // quits.
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    EXPECT_EQ(window->minimumWidth(), ORVDocumentMainWindowMinimumSize.width()) << "\"Untitled\" fits the window's own minimum";

    // The panel's answer has to be queued before the command is sent, because the save asks for it
    // on the way. The checks follow without turning the event loop, so the save must be complete
    // when send returns. The errors list belongs to the shell and is not emptied here, so an error
    // from one call would fail the later calls too.
    const auto saveAs = [&](const QString& name) {
        shell.presenter->panelAnswers.push_back(QUrl::fromLocalFile(shell.folder.filePath(name)));
        EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocumentAs));
        EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QStringLiteral("; ")).toStdString();
    };
    // A name whose title needs more than the window's own minimum, within the smallest screen.
    QString longName = QStringLiteral("Fiscal Year Budget for the Household");
    // The width of a text depends on the font of the machine, so the name is grown by measuring
    // instead of being fixed. The loop adds a word until name, application suffix and button
    // allowance together reach at least 8 pixels more than the window's own minimum, which leaves
    // the strict comparison below a margin.
    const QFontMetrics titleFont(orvmTitleBarFont());
    while (titleFont.horizontalAdvance(longName + QStringLiteral(" \u2014 Tallora")) + orvmTitleBarButtonsAllowance
           < ORVDocumentMainWindowMinimumSize.width() + 8)
        longName += QStringLiteral(" Lake");
    saveAs(longName);
    // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
    // whether or not the mark is showing, so it belongs to the expected text.
    EXPECT_EQ(window->windowTitle(), longName + QStringLiteral("[*]"));
    EXPECT_GT(window->minimumWidth(), ORVDocumentMainWindowMinimumSize.width());
    // The check above would pass for any larger width. This one ties the minimum to the width
    // computed for the title the window has now.
    EXPECT_EQ(window->minimumWidth(), orvmTitleBarWidthForWindow(window)) << qPrintable(orvmTitleBarText(window));

    // The start is 18 characters and each pass adds 14, so the loop stops after 13 passes at
    // exactly 200. That still leaves room for an extension within the 255 bytes that common file
    // systems allow for a name.
    QString tooLong = QStringLiteral("Fiscal Year Budget");
    while (tooLong.size() < 200)
        tooLong += QStringLiteral(" and Household");
    saveAs(tooLong);
    const QString title = window->windowTitle();
    // A hard stop, since the next check cuts the title at the ellipsis and means nothing without
    // one.
    ASSERT_TRUE(title.endsWith(QStringLiteral("\u2026[*]"))) << qPrintable(title);
    // The text before the ellipsis, followed by a space, must begin the full name, which proves
    // that the cut falls between words. "Fiscal Year Budget" passes because a space follows it in
    // the name, while "Fiscal Year Budg" fails because an "e" follows. An empty remainder fails
    // too, as the name does not begin with a space.
    EXPECT_TRUE(tooLong.startsWith(title.section(QChar(0x2026), 0, 0) + QLatin1Char(' '))) << qPrintable(title);
    EXPECT_EQ(window->minimumWidth(), orvmTitleBarWidthForWindow(window)) << qPrintable(orvmTitleBarText(window));
    // Even the shortened title may not push the minimum width past the limit for this window.
    EXPECT_LE(window->minimumWidth(), orvmTitleMinimumWidthLimit(window));

    // Saving the same document a third time shows that the minimum is worked out afresh for each
    // name and does not just grow.
    saveAs(QStringLiteral("Household"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Household[*]"));
    EXPECT_EQ(window->minimumWidth(), ORVDocumentMainWindowMinimumSize.width()) << "a short name gives the width back";
}

// Follows one document through its whole life, so each stage rests on the one before: the saved
// package is what gets closed, and what is opened again is read from that package.
TEST(DocumentWindowTests, NewAccountsSaveAsCloseAndOpen)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    auto* controller = AppHarness::mainWindowController(document);
    ASSERT_TRUE(controller);
    QMainWindow* window = controller->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled[*]"));
    EXPECT_EQ(window->objectName(), QStringLiteral("main-window"));
    EXPECT_TRUE(AppHarness::listedAccounts(document).isEmpty());
    EXPECT_FALSE(window->isWindowModified());

    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Savings"), QStringLiteral("Checking")}, &error))
        << error.localizedDescription().toStdString();
    // The window's list follows the document on a later turn of the event loop, so the test waits
    // for both rows before it compares names.
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::listedAccounts(document).size() == 2; }));
    // The accounts were added as Savings, Checking and are expected as Checking, Savings, so this
    // pins the order of the list as well as its content.
    EXPECT_EQ(AppHarness::listedAccounts(document), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
    EXPECT_TRUE(window->isWindowModified());

    // The expected address, built apart from the panel's answer below. When the document's URL
    // equals it after the save, the missing extension has been supplied by the save itself.
    const QUrl saved = shell.packageURL(QStringLiteral("Household"));
    shell.presenter->panelAnswers.push_back(QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("Household")))); // no extension typed
    EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocumentAs));
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QStringLiteral("; ")).toStdString();
    // The package is a folder, so the database file inside it is looked for, which a bare folder
    // would not satisfy.
    EXPECT_TRUE(QFileInfo(ORVCAccountingDataStore::databaseURLForPackageAtURL(saved).toLocalFile()).isFile());
    EXPECT_EQ(document->fileURL(), saved);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Household[*]"));
    // The mark was set by the added accounts, so finding it gone shows that Save As counts as a
    // save of the document and not as an export of a copy.
    EXPECT_FALSE(window->isWindowModified());

    EXPECT_TRUE(AppHarness::send(document, ORVShellActions::performClose));
    // Closing may take further turns of the event loop, so the list of documents is waited on. The
    // quit is checked straight after, and so must have been counted by the time the list is empty.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    EXPECT_EQ(shell.quits, 1) << "closing the last document window quits";
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << "a saved document closes without asking";

    // A quit is just counted by the harness and the process runs on, which lets the same shell
    // open the package again.
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(saved, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* reopened = shell.controller().documents().first();
    EXPECT_EQ(AppHarness::listedAccounts(reopened), (QStringList{QStringLiteral("Checking"), QStringLiteral("Savings")}));
    EXPECT_EQ(AppHarness::mainWindowController(reopened)->window()->windowTitle(), QStringLiteral("Household[*]"));
    // Opening it again brings the same document forward instead of a second one.
    EXPECT_TRUE(shell.controller().openDocumentWithContentsOfURL(saved, true, &error));
    EXPECT_EQ(shell.controller().documents().size(), 1);
}

// One row of the close check's table: what the user answers, then what must have happened to the
// window and to the disk.
struct DocumentWindowTestsCloseCase {
    const char* name;
    // The button the alert returns, as one of the NSAlert button constants.
    int answer;
    // Whether a target is queued for the save panel. With false nothing is queued, which stands
    // for a cancelled panel.
    bool saveAnswered;
    // Whether the document goes away, and with it the last window, which must then count as one
    // quit.
    bool closes;
    // Whether a package exists at the target afterwards. It differs from the closing result for
    // "don't save", where the document closes and nothing is written.
    bool packageWritten;
};

TEST(DocumentWindowTests, EditedUntitledDocumentClosedWithEachAnswer)
{
    // The second row is the subtle one: the user chose to save, but cancelling the panel has to
    // call off the close as well, or the unsaved account would be lost. It therefore expects the
    // same outcome as a plain cancel.
    const DocumentWindowTestsCloseCase cases[] = {
        {"save", NSAlertFirstButtonReturn, true, true, true},
        {"save, then the panel cancelled", NSAlertFirstButtonReturn, false, false, false},
        {"don't save", NSAlertSecondButtonReturn, false, true, false},
        {"cancel", NSAlertThirdButtonReturn, false, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // A fresh shell for each row starts the alerts, quits and documents from nothing, so the
        // counts below can be compared with 0 and 1.
        AppHarness shell;
        orv::Error error;
        ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document);
        ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Wallet")}, &error));
        // The close check asks about edited documents, so closing before the edit has registered
        // could pass without an alert.
        ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
        // Queued before the window is closed, as the alert takes its answer from here when it
        // comes up.
        shell.presenter->alertAnswers.push_back(item.answer);
        const QUrl target = shell.packageURL(QStringLiteral("Kept"));
        if (item.saveAnswered)
            shell.presenter->panelAnswers.push_back(target);
        // Closing the window asks the close check, as the window manager's close button does.
        AppHarness::mainWindowController(document)->window()->close();
        // The window's editors answer the close check on a later turn of the event loop.
        EXPECT_TRUE(processEventsUntil([&] { return shell.presenter->alerts.size() == 1; }));
        EXPECT_EQ(shell.presenter->alerts.size(), 1);
        if (item.closes) {
            ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
            EXPECT_EQ(shell.quits, 1);
        } else {
            EXPECT_EQ(shell.controller().documents().size(), 1);
            // Refusing must leave the document fully usable: still listed, still visible, and with
            // its engine not yet torn down by the close that was begun.
            EXPECT_TRUE(document->accountingEngine()) << "a refused close leaves the engine open";
            EXPECT_TRUE(AppHarness::mainWindowController(document)->window()->isVisible());
            EXPECT_EQ(shell.quits, 0);
        }
        // Checked for each row, so a package left behind by "don't save" or by a cancel fails just
        // as a missing one does after "save".
        EXPECT_EQ(QFileInfo::exists(target.toLocalFile()), item.packageWritten);
    }
}

// Quits twice with two edited documents, one with a file and one without. The first attempt is
// cancelled partway, the second goes through, and the package is then read again to see what the
// first attempt saved.
TEST(DocumentWindowTests, QuitClosesEveryDocumentAndACancelKeepsRunning)
{
    AppHarness shell;
    orv::Error error;
    const QUrl titled = makePackage(shell.folder.path(), QStringLiteral("Titled"), {QStringLiteral("Cash")});
    ASSERT_FALSE(titled.isEmpty());
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(titled, true, &error));
    // The titled document is opened before the untitled one exists, so first() is sure to be the
    // titled one when the pointer is taken.
    ASSERT_GE(shell.controller().documents().size(), 1) << "the titled document first";
    ORVDocument* first = shell.controller().documents().first();
    ORVDocument* untitled = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(untitled);
    ASSERT_TRUE(addAccounts(*first, {QStringLiteral("Brokerage")}, &error));
    ASSERT_TRUE(addAccounts(*untitled, {QStringLiteral("Draft")}, &error));
    // Both edits must have registered before quitting. Otherwise the titled document would have
    // nothing to save and the untitled one nothing to ask about.
    ASSERT_TRUE(processEventsUntil([&] { return first->isDocumentEdited() && untitled->isDocumentEdited(); }));

    // Cancel at the untitled one: the titled one has closed (saved in place), the other stays.
    shell.presenter->alertAnswers.push_back(NSAlertThirdButtonReturn);
    // One answer is enough for two documents, because the titled one has a file to save to and
    // raises no alert. The outcome arrives over later turns of the event loop, hence the waits.
    shell.delegate.terminate();
    ASSERT_TRUE(processEventsUntil([&] { return shell.presenter->alerts.size() == 1; }));
    // The list falls from two to one: the cancel stops the quit but does not bring back the
    // document that has already closed.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().size() == 1; }));
    EXPECT_EQ(shell.controller().documents().first(), untitled);
    EXPECT_EQ(shell.quits, 0);

    // The cancelled attempt must leave the application able to quit again. This time the second
    // button discards the draft, so no panel answer is needed.
    shell.presenter->alertAnswers.push_back(NSAlertSecondButtonReturn);
    shell.delegate.terminate();
    ASSERT_TRUE(processEventsUntil([&] { return shell.quits == 1; }));
    EXPECT_TRUE(shell.controller().documents().isEmpty());

    // "Brokerage" was added in memory after the package was made with "Cash" alone, so finding
    // both in the reopened document proves that the edit reached the disk.
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(titled, true, &error));
    EXPECT_EQ(AppHarness::listedAccounts(shell.controller().documents().first()),
              (QStringList{QStringLiteral("Brokerage"), QStringLiteral("Cash")}))
        << "the titled document was saved in place when it closed";
}

TEST(DocumentWindowTests, ReadOnlyPackageOpensReadOnlyAndSaveFailsWithTheStoreError)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Archive"), {QStringLiteral("Old Checking")});
    ASSERT_FALSE(url.isEmpty());
    // Mode 555 takes away writing and keeps reading and execution. The execute bit matters because
    // a folder cannot be entered without it, and the package could then not be opened at all.
    ASSERT_TRUE(documentWindowTestsSetMode(url.toLocalFile(), QStringLiteral("555")));
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    EXPECT_TRUE(document->isReadOnly());
    EXPECT_EQ(AppHarness::listedAccounts(document), QStringList{QStringLiteral("Old Checking")});
    auto* controller = AppHarness::mainWindowController(document);
    EXPECT_TRUE(controller->window()->windowTitle().contains(QStringLiteral("Read-Only")));
    // Save is disabled because it would write to the package itself, while Save As stays enabled
    // because it can write elsewhere.
    EXPECT_FALSE(AppHarness::validate(document, ORVShellActions::saveDocument));
    EXPECT_TRUE(AppHarness::validate(document, ORVShellActions::saveDocumentAs));

    // Two separate error objects, one filled by the document's save and one by the store directly,
    // so that they can be compared. Equal domain and code mean that the save hands on the store's
    // own error.
    orv::Error saveError;
    EXPECT_FALSE(document->writeSafelyToURL(url, document->fileType(), ORVDocument::SaveOperation::Save, &saveError));
    // The store refuses writes to a read-only package with this error.
    orv::Error storeError;
    // The attributes are written back just as they were read, so their content gives no ground for
    // refusal.
    EXPECT_FALSE(
        document->accountingDataStore()->commitDataStoreAttributes(document->accountingDataStore()->storedAttributes(), &storeError));
    // Needed before the comparison, since two empty errors would also agree in domain and code.
    EXPECT_FALSE(saveError.isNull());
    EXPECT_EQ(saveError.domain(), storeError.domain());
    EXPECT_EQ(saveError.code(), storeError.code());
    // The same failure through the ordinary command. The write above reported through its error
    // argument, so exactly one shown error means that this call displayed it and the earlier one
    // displayed nothing.
    document->saveDocument();
    EXPECT_EQ(shell.presenter->errors.size(), 1) << "a failed save is shown on the window";
    EXPECT_TRUE(AppHarness::send(document, ORVShellActions::performClose));
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    // Writing is given back because files cannot be deleted from a folder without write
    // permission, which would keep the test's folder from being cleared away.
    EXPECT_TRUE(documentWindowTestsSetMode(url.toLocalFile(), QStringLiteral("755")));
}

TEST(DocumentWindowTests, PackageWithoutAttributeListShowsItsAccounts)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Bare"), {QStringLiteral("Visa"), QStringLiteral("Amex")});
    ASSERT_FALSE(url.isEmpty());
    // QFile::remove returns false when there is nothing to delete, so this also confirms that the
    // attribute list was there and that the package really lacks it from here on.
    ASSERT_TRUE(QFile::remove(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(url).toLocalFile()));
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    EXPECT_TRUE(document->accountingEngine());
    // With no attribute list to consult, the document must open without asking for a passcode.
    EXPECT_FALSE(document->requiresPasscode());
    EXPECT_EQ(AppHarness::listedAccounts(document), (QStringList{QStringLiteral("Amex"), QStringLiteral("Visa")}));
}

TEST(DocumentWindowTests, OpenPanelOpensAPackageAndOtherFilesAreRefused)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Picked"), {QStringLiteral("Joint")});
    ASSERT_FALSE(url.isEmpty());
    // Opening for writing creates the empty file. It has to exist, so that the refusal below is
    // about its kind and not about a missing path.
    QFile other(shell.folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    orv::Error error;
    EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(other.fileName()), true, &error));
    EXPECT_TRUE(shell.controller().documents().isEmpty());
    // The command asks the panel, takes this package as the answer and opens it before returning,
    // so the document is checked without waiting.
    shell.presenter->panelAnswers.push_back(url);
    shell.controller().openDocument(nullptr);
    // Exactly one document also confirms that the refused text file left nothing behind.
    ASSERT_EQ(shell.controller().documents().size(), 1);
    EXPECT_EQ(AppHarness::listedAccounts(shell.controller().documents().first()), QStringList{QStringLiteral("Joint")});
}

TEST(DocumentWindowTests, FileMenuHoldsTheDocumentCommandsAndNoDebugMenu)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    // Items and shortcuts are gathered as one flat list over all menus and stay in step: entry 25
    // is the first "Find" with Ctrl+F, entry 35 the second with Ctrl+7.
    QStringList menus;
    QStringList items;
    QStringList shortcuts;
    for (QAction* action : window->menuBar()->actions()) {
        // The ampersand marks the mnemonic letter in Qt menu titles and is removed for the
        // comparison. The item texts further down are compared unaltered.
        menus << action->text().remove(QLatin1Char('&'));
        if (action->menu()) {
            // Goes one level deep, so an item that has a submenu counts once, by its own title.
            for (QAction* item : action->menu()->actions()) {
                if (!item->isSeparator()) {
                    items << item->text();
                    // An item without a shortcut adds an empty string, which keeps both lists the
                    // same length. The portable form reads the same on each platform and in each
                    // language, unlike the native one.
                    shortcuts << item->shortcut().toString(QKeySequence::PortableText);
                }
            }
        }
    }
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"), QStringLiteral("Transaction"),
                           QStringLiteral("Help")}))
        << "the Debug menu shows only in development";
    // Items that open a panel end in an ellipsis character, not three dots (the password item's
    // titles are fixed texts).
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("New"),
                           QStringLiteral("New Document From"),
                           QStringLiteral("Open…"),
                           QStringLiteral("Save"),
                           QStringLiteral("Save As…"),
                           QStringLiteral("Close"),
                           QStringLiteral("Import…"),
                           QStringLiteral("Export QIF…"),
                           QStringLiteral("Export TXF…"),
                           QStringLiteral("Export…"),
                           QStringLiteral("Set Password..."),
                           QStringLiteral("Fiscal Year…"),
                           QStringLiteral("Sync Setup..."),
                           QStringLiteral("Cloud Sync Documents…"),
                           QStringLiteral("Print…"),
                           QStringLiteral("Preferences…"),
                           QStringLiteral("Tallora ID…"),
                           QStringLiteral("Quit"),
                           QStringLiteral("Undo"),
                           QStringLiteral("Redo"),
                           QStringLiteral("Cut"),
                           QStringLiteral("Copy"),
                           QStringLiteral("Paste"),
                           QStringLiteral("Delete"),
                           QStringLiteral("Select All"),
                           QStringLiteral("Find"),
                           QStringLiteral("Icons Only / Icons and Labels"),
                           QStringLiteral("Show or Hide Calculator"),
                           QStringLiteral("Enter Full Screen"),
                           QStringLiteral("Summary"),
                           QStringLiteral("Calendar"),
                           QStringLiteral("Portfolio"),
                           QStringLiteral("Payments"),
                           QStringLiteral("Goals"),
                           QStringLiteral("Advisor"),
                           QStringLiteral("Find"),
                           QStringLiteral("Settings"),
                           QStringLiteral("New Transaction"),
                           QStringLiteral("New Transaction of Type"),
                           QStringLiteral("Fix Up Cost Basis…"),
                           QStringLiteral("Make Scheduled Transaction…"),
                           QStringLiteral("Send Feedback…"),
                           QStringLiteral("Check for Updates…"),
                           QStringLiteral("About Tallora")}));
    // A new menu item needs an entry here at the same position as in the list above, an empty one
    // if it has no shortcut, or the entries after it no longer match.
    EXPECT_EQ(shortcuts,
              (QStringList{QStringLiteral("Ctrl+N"),
                           QString(),
                           QStringLiteral("Ctrl+O"),
                           QStringLiteral("Ctrl+S"),
                           QStringLiteral("Ctrl+Shift+S"),
                           QStringLiteral("Ctrl+W"),
                           QStringLiteral("Ctrl+Shift+I"),
                           QString(),
                           QString(),
                           QStringLiteral("Ctrl+Shift+E"),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QStringLiteral("Ctrl+P"),
                           QStringLiteral("Ctrl+,"),
                           QString(),
                           QStringLiteral("Ctrl+Q"),
                           QStringLiteral("Ctrl+Z"),
                           QStringLiteral("Ctrl+Shift+Z"),
                           QStringLiteral("Ctrl+X"),
                           QStringLiteral("Ctrl+C"),
                           QStringLiteral("Ctrl+V"),
                           QStringLiteral("Del"),
                           QStringLiteral("Ctrl+A"),
                           QStringLiteral("Ctrl+F"),
                           QString(),
                           QString(),
                           QStringLiteral("F11"),
                           QStringLiteral("Ctrl+1"),
                           QStringLiteral("Ctrl+2"),
                           QStringLiteral("Ctrl+3"),
                           QStringLiteral("Ctrl+4"),
                           QStringLiteral("Ctrl+5"),
                           QStringLiteral("Ctrl+6"),
                           QStringLiteral("Ctrl+7"),
                           QString(),
                           QStringLiteral("Ctrl+T"),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString()}))
        << shortcuts.join(u',').toStdString();
    EXPECT_EQ(window->minimumSize(), ORVDocumentMainWindowMinimumSize);
    // It opens with room for the sidebar beside a page, as far as the screen allows.
    const QSize screen = window->screen()->availableGeometry().size();
    // The order of the two calls matters: the screen bounds the default first, then the minimum
    // wins over the screen. For illustration, a default of 1200 by 800 on a screen of 1024 by 700
    // with a minimum of 900 by 720 gives 1024 by 720.
    EXPECT_EQ(window->size(), ORVDocumentMainWindowDefaultSize.boundedTo(screen).expandedTo(ORVDocumentMainWindowMinimumSize));
    EXPECT_GT(window->width(), 720) << "wider than the sidebar beside a narrow page";
    // Asks for less than the minimum on purpose; Qt holds a resize to the minimum size.
    window->resize(200, 127);
    EXPECT_GE(window->width(), ORVDocumentMainWindowMinimumSize.width());
    EXPECT_GE(window->height(), ORVDocumentMainWindowMinimumSize.height());
    EXPECT_EQ(shell.controller().autosavingDelay(), 60);
}

TEST(DocumentWindowTests, DebugMenuOnlyInDevelopment)
{
    AppHarness shell;
    auto& defaults = orv::UserDefaults::standard();
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development ? "development" : "release");
        defaults.setBool(development, ORVDevelopmentDefaultsKey);
        // A new bar for each pass, because configuring may take a menu out of it. Of the two menus
        // added, both remain in development and one remains otherwise.
        QMenuBar bar;
        bar.addMenu(QStringLiteral("File"));
        bar.addMenu(QStringLiteral("Debug"));
        ORVApplicationDelegate::configureMainMenu(&bar);
        EXPECT_EQ(bar.actions().size(), development ? 2 : 1);
    }
    // The standard defaults are shared by the whole process, so the key is removed or later tests
    // would see a Debug menu. Removing it restores the unset state, which storing false would not.
    defaults.removeObjectForKey(ORVDevelopmentDefaultsKey);
}

TEST(DocumentWindowTests, EditedTitledDocumentIsAutosavedInPlaceAfterTheDelay)
{
    auto& defaults = orv::UserDefaults::standard();
    // The shortest delay there is (0 turns autosaving off); the test waits on the event.
    defaults.setObject(1, ORVAutosavingDelayDefaultsKey);
    // The harness is built between setting and removing the key, so its controller picks up the
    // delay of 1 and keeps it, while later tests find the key unset.
    AppHarness shell;
    defaults.removeObjectForKey(ORVAutosavingDelayDefaultsKey);
    ASSERT_EQ(shell.controller().autosavingDelay(), 1);
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Autosaved"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    QList<bool> marks; // the modified mark as it changes: set by the edit, cleared by the autosave
    // Connected before the edit, or the first change to true would be missed. Recording the
    // sequence matters because an unedited final state looks the same as a document that was not
    // touched at all.
    QObject::connect(document, &ORVDocument::changeCountChanged, document, [&marks](bool edited) { marks << edited; });
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Added")}, &error));
    // The second change arrives once the delay has run out, so the wait has to last longer than
    // the delay set above.
    ASSERT_TRUE(processEventsUntil([&] { return marks.size() >= 2; })) << "the autosave did not come";
    EXPECT_EQ(marks, (QList<bool>{true, false}));
    EXPECT_FALSE(document->isDocumentEdited());

    // A second document object reads the package independently of the open one. A cleared mark
    // alone would not show that the new account was written.
    ORVDocument onDisk;
    ASSERT_TRUE(onDisk.readFromURL(url, ORVDocumentTypeName, &error));
    EXPECT_EQ(accountNames(onDisk), (QStringList{QStringLiteral("Added"), QStringLiteral("Cash")}));
}
