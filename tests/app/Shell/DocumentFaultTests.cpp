// The document and its files as a user meets them: saving onto an existing document, two running
// instances on one document, packages without their data, busy and damaged databases, read-only
// documents saved elsewhere, long names, bad items to open, error texts and the launch.
#include "app/Support/AppTestChildRoles.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentAccountListViewController.h"
#include "Shell/Controllers/ORVDocumentFileDialog.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentOpenRegistry.h"
#include "Shell/Document/ORVDocumentPanelModel.h"
#include "Shell/ORVShellActions.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "platform/UserDefaults.h"
#include "support/WithoutFilePrivileges.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace apptest;

namespace {

// Every path inside the folder with its size and modification time, to show nothing was written.
QStringList documentFaultTestsTree(const QString& folder)
{
    // Compare two results of this taken before and after an action. Folders are listed as well as
    // files, so even a helper file that was made and deleted again tends to show, through the new
    // modification time of the folder that held it.
    QStringList entries;
    // Hidden and System widen the listing to dot-named entries and special files. Without Hidden,
    // a staging folder such as “.tallora-saving-0-1” left behind would go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so two listings of an unchanged tree are comparable once
    // sorted.
    entries.sort();
    return entries;
}

// Reads the package through a fresh document of its own, so the answer comes from what is on disk
// and not from the memory of the document under test. The caller may still have that document
// open.
QStringList documentFaultTestsAccountsOnDisk(const QUrl& url)
{
    ORVDocument onDisk;
    orv::Error error;
    // A failed read comes back as a list with one entry that holds the error text. No expected
    // account list equals it, so the caller's comparison fails and prints the reason.
    if (!onDisk.readFromURL(url, ORVDocumentTypeName, &error))
        return {QStringLiteral("unreadable: ") + error.localizedDescription()};
    const QStringList names = accountNames(onDisk);
    // The names are taken before the close, and the close comes before the return, so the helper
    // leaves no second document open on a package the test goes on to use.
    onDisk.close();
    return names;
}

// Texts the user must never read: the program's own helper folders and working copies.
bool documentFaultTestsShowsInternalPath(const QString& text)
{
    // A plain substring search: a hit on one of the patterns is enough. “saving-” catches staging
    // names such as “.tallora-saving-0-1”. A user's own path with “/Documents/” in it would count
    // as internal too, so keep test folders clear of these words.
    return text.contains(QStringLiteral("saving-")) || text.contains(QStringLiteral(".replaced"))
        || text.contains(QStringLiteral("StoreContent")) || text.contains(QStringLiteral("core.sql"))
        || text.contains(QStringLiteral("/Documents/"));
}

} // namespace

// ---- 1: Save As onto an existing document ----

// The panel's decisions: a name that exists as a document is replaced whole after asking; the
// extension is added; folders and files of the same name are refused, never nested into.
TEST(DocumentFaultTests, SavePanelModelChoosesADocumentAsOneItem)
{
    QTemporaryDir folder;
    const QUrl existing = makePackage(folder.path(), QStringLiteral("Family Budget"), {QStringLiteral("Cash")});
    ASSERT_FALSE(existing.isEmpty());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Archive")));
    // A plain file with the document extension. Typing “Notes” gets the extension added and lands
    // on “Notes.tallora”, which exists but is no package, so the model has to refuse it and not
    // offer to replace it.
    QFile file(folder.filePath(QStringLiteral("Notes.tallora")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* typed;
        const char* expectedName; // empty when refused
        bool replaces;
    };
    // 250 characters plus the 8 of “.tallora” make 258, over the usual limit of 255 bytes for one
    // name. The array has to outlive the loop, since the case keeps a bare pointer into it.
    const QByteArray tooLong(250, 'n'); // with the extension, more than the file system takes
    // The cases cover a name with and without its extension, spaces around a name, a path into a
    // folder that exists, a path into one that does not, an empty name and one that is too long.
    // “Archive/Inside” is accepted because Archive was made above; “Missing/Inside” is refused
    // because its folder is not there.
    for (const Case& c :
         {Case{"Family Budget", "Family Budget.tallora", true}, Case{"Family Budget.tallora", "Family Budget.tallora", true},
          Case{"  New Plan ", "New Plan.tallora", false}, Case{"Archive/Inside", "Archive/Inside.tallora", false}, Case{"Notes", "", false},
          Case{"", "", false}, Case{"Missing/Inside", "", false}, Case{tooLong.constData(), "", false}}) {
        SCOPED_TRACE(c.typed);
        const auto choice = ORVDocumentPanelModel::saveChoice(folder.path(), QString::fromUtf8(c.typed));
        // A refusal has two sides that belong together: no address to save to, and a text that
        // says why. An accepted name has the reverse, an address and an empty refusal.
        if (*c.expectedName == '\0') {
            EXPECT_TRUE(choice.url.isEmpty());
            EXPECT_FALSE(choice.refusal.isEmpty());
            continue;
        }
        EXPECT_TRUE(choice.refusal.isEmpty()) << choice.refusal.toStdString();
        EXPECT_EQ(choice.url.toLocalFile(), folder.filePath(QString::fromUtf8(c.expectedName)));
        EXPECT_EQ(choice.replacesDocument, c.replaces);
    }
}

// Typing the name of an existing document and saving asks once, then replaces the package whole:
// nothing is nested inside it and the document lives at the package's own path.
TEST(DocumentFaultTests, SaveAsOntoAnExistingDocumentAsksAndReplacesItWhole)
{
    // Each answer gets a harness and a folder of its own, so the cancelled round cannot influence
    // the one that replaces.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "cancel");
        AppHarness shell;
        const QUrl existing = makePackage(shell.folder.path(), QStringLiteral("Family Budget"), {QStringLiteral("Old Account")});
        ASSERT_FALSE(existing.isEmpty());
        orv::Error error;
        // The untitled document has no address, which is what lets the cancelled round prove that
        // Save As left it untitled.
        ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document);
        ASSERT_TRUE(addAccounts(*document, {QStringLiteral("New Account")}, &error));
        // The edited state reaches the document through the event loop, so the test waits for it
        // before saving.
        ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
        // Both answers are queued before the action is sent, because the scripted presenter hands
        // them out while the action runs. The first button replaces, the second cancels.
        shell.presenter->alertAnswers.push_back(replace ? NSAlertFirstButtonReturn : NSAlertSecondButtonReturn);
        // The panel answers with the bare name, without the extension. The alert below speaks of
        // “Family Budget.tallora”, so the extension is added before the check for an existing
        // document; checking the bare name would find nothing to ask about.
        shell.presenter->panelAnswers.push_back(QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("Family Budget"))));
        EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocumentAs));
        ASSERT_EQ(shell.presenter->alerts.size(), 1);
        EXPECT_EQ(shell.presenter->alerts.first(), QStringLiteral("“Family Budget.tallora” already exists. Do you want to replace it?"));
        EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(u';').toStdString();
        // Treating the existing package as a folder to save into would put the new one at “Family
        // Budget.tallora/Family Budget.tallora”.
        EXPECT_FALSE(QFileInfo::exists(existing.toLocalFile() + QStringLiteral("/Family Budget.tallora")));
        // Hidden entries are included, since the staging folder's name begins with a dot and a
        // plain listing would pass over it.
        const QStringList besides = QDir(shell.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(besides, QStringList{QStringLiteral("Family Budget.tallora")}) << "no staging or aside folder stays";
        if (replace) {
            EXPECT_EQ(document->fileURL(), existing);
            EXPECT_FALSE(document->isDocumentEdited());
            // The old account must be gone: replacing swaps the whole package and does not merge
            // the two sets of accounts.
            EXPECT_EQ(documentFaultTestsAccountsOnDisk(existing), QStringList{QStringLiteral("New Account")});
        } else {
            EXPECT_TRUE(document->fileURL().isEmpty()) << "a cancelled replace leaves the document untitled";
            EXPECT_EQ(documentFaultTestsAccountsOnDisk(existing), QStringList{QStringLiteral("Old Account")});
        }
    }
}

// A double click (or Return) on a package in the panel's list enters it as a folder would; the
// panel goes back to the package's folder and takes the package as the chosen document.
TEST(DocumentFaultTests, EnteringAPackageInThePanelsChoosesItInstead)
{
    AppHarness shell;
    const QUrl existing = makePackage(shell.folder.path(), QStringLiteral("Picked"), {QStringLiteral("Joint")});
    ASSERT_FALSE(existing.isEmpty());
    for (const auto kind : {ORVDocumentFileDialog::Kind::Open, ORVDocumentFileDialog::Kind::Save}) {
        SCOPED_TRACE(kind == ORVDocumentFileDialog::Kind::Open ? "open" : "save");
        shell.presenter->alertAnswers.push_back(NSAlertFirstButtonReturn); // replace, for the save panel
        ORVDocumentFileDialog panel(shell.environment, kind);
        panel.setDirectory(shell.folder.path());
        bool accepted = false;
        // The dialog is not run modally here, so its accepted signal shows that it finished by
        // itself, without a further click on its button.
        QObject::connect(&panel, &QDialog::accepted, &panel, [&] { accepted = true; });
        emit panel.directoryEntered(existing.toLocalFile()); // what the list's activation of a folder sends
        EXPECT_TRUE(accepted);
        // The signal above carried the package as a folder that was entered. The panel has to turn
        // it into the chosen document and, as the next check shows, end in the folder around it,
        // not inside it.
        EXPECT_EQ(panel.chosenURL(), existing);
        EXPECT_EQ(QDir::cleanPath(panel.directory().absolutePath()), QDir::cleanPath(shell.folder.path()));
    }
}

// ---- 8: the Open panel ----

TEST(DocumentFaultTests, OpenPanelIsOneForDocumentsAndStartsInTheLastFolderUsed)
{
    QTemporaryDir folder;
    const QUrl package = makePackage(folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash")});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Archive")));
    const ORVApplicationEnvironment environment;
    auto& defaults = environment.userDefaults();
    // Clears the remembered folder, so the first panel has to fall back on its own starting place,
    // whatever ran before.
    defaults.removeObjectForKey(ORVDocumentPanelFolderDefaultsKey);
    {
        ORVDocumentFileDialog panel(environment, ORVDocumentFileDialog::Kind::Open);
        EXPECT_NE(panel.fileMode(), QFileDialog::Directory) << "not a folder chooser";
        EXPECT_EQ(panel.labelText(QFileDialog::FileName), QStringLiteral("Document:"));
        EXPECT_EQ(panel.labelText(QFileDialog::Accept), QStringLiteral("Open"));
        EXPECT_NE(QDir::cleanPath(panel.directory().absolutePath()), QDir::cleanPath(QDir::currentPath()))
            << "the panel does not start in the process's working folder";
        // The icon provider names the type the panel shows for an item. A package is a folder on
        // disk, and without this the list would present it as an ordinary folder, like Archive.
        EXPECT_EQ(panel.iconProvider()->type(QFileInfo(package.toLocalFile())), ORVDocumentTypeName);
        EXPECT_NE(panel.iconProvider()->type(QFileInfo(folder.filePath(QStringLiteral("Archive")))), ORVDocumentTypeName);

        // Return on an ordinary folder goes into it; on a package chooses it.
        panel.setDirectory(folder.path());
        // accept() stands for Return on the typed name. For an ordinary folder it moves the panel
        // there and the dialog stays unfinished, so its result is still Rejected, the value a
        // QDialog starts with.
        panel.setTypedName(QStringLiteral("Archive"));
        panel.accept();
        EXPECT_EQ(panel.result(), QDialog::Rejected);
        EXPECT_EQ(QDir::cleanPath(panel.directory().absolutePath()), QDir::cleanPath(folder.filePath(QStringLiteral("Archive"))));
        // The step into Archive moved the panel, so it is set back before the package's name is
        // typed; that name is looked up in the panel's current folder.
        panel.setDirectory(folder.path());
        panel.setTypedName(QStringLiteral("Household.tallora"));
        panel.accept();
        EXPECT_EQ(panel.result(), QDialog::Accepted);
        EXPECT_EQ(panel.chosenURL(), package);
    }
    // Choosing a package records the folder around it. The last folder used is therefore the
    // temporary folder and not “Household.tallora”, nor Archive, which was entered without
    // choosing a document there.
    EXPECT_EQ(QDir::cleanPath(ORVDocumentPanelModel::initialFolder(defaults)), QDir::cleanPath(folder.path())) << "the last folder used";
    ORVDocumentFileDialog next(environment, ORVDocumentFileDialog::Kind::Open);
    EXPECT_EQ(QDir::cleanPath(next.directory().absolutePath()), QDir::cleanPath(folder.path()));
    // The folder is about to be deleted with the test, so the setting that points to it is removed
    // as well.
    defaults.removeObjectForKey(ORVDocumentPanelFolderDefaultsKey);
}

// The answer depends on what is on disk as well as on the name: a package opens, a folder without
// the extension is entered, and a plain file or a path that does not exist is refused even when
// its name ends in “.tallora”.
TEST(DocumentFaultTests, OpenPanelModelTellsDocumentsFoldersAndOtherItemsApart)
{
    QTemporaryDir folder;
    const QUrl package = makePackage(folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash")});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Archive")));
    QFile file(folder.filePath(QStringLiteral("Fake.tallora")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    using Action = ORVDocumentPanelModel::OpenAction;
    EXPECT_EQ(ORVDocumentPanelModel::openAction(package.toLocalFile()), Action::OpenDocument);
    EXPECT_EQ(ORVDocumentPanelModel::openAction(folder.filePath(QStringLiteral("Archive"))), Action::EnterFolder);
    EXPECT_EQ(ORVDocumentPanelModel::openAction(file.fileName()), Action::Refuse);
    EXPECT_EQ(ORVDocumentPanelModel::openAction(folder.filePath(QStringLiteral("Gone.tallora"))), Action::Refuse);
    EXPECT_TRUE(ORVDocumentPanelModel::openRefusal(file.fileName()).contains(QStringLiteral("“Fake.tallora” is not a Tallora document")));
}

// An open panel for older documents (an upgrade) chooses their packages whole; a package of any
// type the program knows is never entered, in whichever panel.
TEST(DocumentFaultTests, OpenPanelModelChoosesThePackagesOfTheExtensionsItIsGiven)
{
    QTemporaryDir folder;
    // These packages are empty folders, yet those with a matching extension are expected to open.
    // The model judges by name and kind; whether the data is there is found out later, when the
    // document is read.
    for (const char* name : {"Old.coffrapkg", "Older.TALLORA6", "Household.tallora", "Archive", ".coffrapkg"})
        ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(name)));
    QFile file(folder.filePath(QStringLiteral("Flat.coffrapkg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    using Action = ORVDocumentPanelModel::OpenAction;
    // The extensions are given in lower case without a dot. “Older.TALLORA6” must match
    // “tallora6”, so letter case does not count in the comparison.
    const QStringList older{QStringLiteral("coffrapkg"), QStringLiteral("tallora6")};
    // Each item is asked about twice, once with the older extensions and once with the default.
    // “Old.coffrapkg” shows the difference: it opens in the first case and is refused in the
    // second, but is not entered as a folder in either.
    const struct {
        const char* name;
        Action forOlder;
        Action forOwn;
    } cases[] = {
        {"Old.coffrapkg", Action::OpenDocument, Action::Refuse},     {"Older.TALLORA6", Action::OpenDocument, Action::Refuse},
        {"Household.tallora", Action::Refuse, Action::OpenDocument}, {"Archive", Action::EnterFolder, Action::EnterFolder},
        {".coffrapkg", Action::EnterFolder, Action::EnterFolder}, // a hidden folder, no document
        {"Flat.coffrapkg", Action::Refuse, Action::Refuse}, // a file, not a package
        {"Gone.coffrapkg", Action::Refuse, Action::Refuse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(ORVDocumentPanelModel::openAction(path, older), c.forOlder);
        EXPECT_EQ(ORVDocumentPanelModel::openAction(path), c.forOwn);
    }
    // The refusal names the extensions this panel was given, so a user who picks a current
    // document in an upgrade panel reads what that panel takes.
    EXPECT_TRUE(ORVDocumentPanelModel::openRefusal(folder.filePath(QStringLiteral("Household.tallora")), older)
                    .contains(QStringLiteral("“.coffrapkg”")));
}

// ---- 2: another program writes the document ----

// A program that changes the package while it is open here (one that does not take the open
// lock: another copy of Tallora is kept out by it, see DocumentLockTests): Save never overwrites
// what it saved without asking (cancel, keep mine, revert).
TEST(DocumentFaultTests, AnotherProgramsSaveIsNeverOverwrittenWithoutAsking)
{
    // The three answers are cancel (third button), revert (second) and keep mine (first). Each
    // runs against a new package, because two of them change the document or the file.
    for (const int answer : {NSAlertThirdButtonReturn, NSAlertSecondButtonReturn, NSAlertFirstButtonReturn}) {
        SCOPED_TRACE(answer);
        AppHarness shell;
        const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Shared"), {QStringLiteral("Cash")});
        ASSERT_FALSE(url.isEmpty());
        orv::Error error;
        ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
        ASSERT_EQ(shell.controller().documents().size(), 1);
        ORVDocument* document = shell.controller().documents().first();
        EXPECT_FALSE(AppHarness::validate(document, ORVShellActions::saveDocument)) << "Save is off for an unchanged document";

        // The other program, played by a document of this process outside the controller (the
        // open lock names this process, so it lets it in).
        ORVDocument other;
        ASSERT_TRUE(other.readFromURL(url, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(addAccounts(other, {QStringLiteral("Added Elsewhere")}, &error));
        ASSERT_TRUE(processEventsUntil([&] { return other.isDocumentEdited(); }));
        bool otherSaved = false;
        // The completion has run by the time saveDocument returns here, which is why the flag can
        // be checked on the next line without running the event loop.
        other.saveDocument([&otherSaved](bool done) { otherSaved = done; });
        ASSERT_TRUE(otherSaved);
        // The open document notices the change by itself; nothing told it about the other save.
        EXPECT_TRUE(document->fileChangedOnDisk());

        // Save of the unchanged document writes nothing: the other program's account stays.
        bool saved = false;
        // An unchanged document reports success without writing and without asking, even though
        // the file differs from what it read. Writing here would silently put the old accounts
        // back.
        document->saveDocument([&saved](bool done) { saved = done; });
        EXPECT_TRUE(saved);
        EXPECT_TRUE(shell.presenter->alerts.isEmpty());
        // Account lists come back in order of name, not in order of creation: “Added Elsewhere”
        // was created after “Cash” but stands before it. Expected lists in these tests are written
        // the same way.
        EXPECT_EQ(documentFaultTestsAccountsOnDisk(url), (QStringList{QStringLiteral("Added Elsewhere"), QStringLiteral("Cash")}));

        // From here both sides have changes of their own, and that is the case in which Save has
        // to ask.
        ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Mine")}, &error));
        ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
        EXPECT_TRUE(AppHarness::validate(document, ORVShellActions::saveDocument));
        shell.presenter->alertAnswers.push_back(answer);
        EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocument));
        ASSERT_EQ(shell.presenter->alerts.size(), 1);
        EXPECT_EQ(shell.presenter->alerts.first(), QStringLiteral("“Shared” was changed by another program since you opened it."));
        const QStringList onDisk = documentFaultTestsAccountsOnDisk(url);
        // After a cancel the document stays edited, so the user's account is still in memory and
        // can be saved later.
        if (answer == NSAlertThirdButtonReturn) {
            EXPECT_EQ(onDisk, (QStringList{QStringLiteral("Added Elsewhere"), QStringLiteral("Cash")})) << "cancel writes nothing";
            EXPECT_TRUE(document->isDocumentEdited());
        } else if (answer == NSAlertSecondButtonReturn) {
            EXPECT_EQ(onDisk, (QStringList{QStringLiteral("Added Elsewhere"), QStringLiteral("Cash")}));
            EXPECT_FALSE(document->isDocumentEdited());
            // Checking the disk alone is not enough after a revert. The window must list the
            // reloaded accounts as well, or the user would go on looking at “Mine”, which no
            // longer exists.
            EXPECT_EQ(AppHarness::listedAccounts(document), (QStringList{QStringLiteral("Added Elsewhere"), QStringLiteral("Cash")}))
                << "the reverted document shows what is saved";
            EXPECT_FALSE(document->fileChangedOnDisk());
        } else {
            // Keep mine does not merge: “Added Elsewhere” is lost from the file. The changed mark
            // is cleared too, so the next Save does not ask again about a change already settled.
            EXPECT_EQ(onDisk, (QStringList{QStringLiteral("Cash"), QStringLiteral("Mine")})) << "keep mine replaces the saved one";
            EXPECT_FALSE(document->isDocumentEdited());
            EXPECT_FALSE(document->fileChangedOnDisk());
        }
        other.close();
    }
}

// An autosave never writes over a document another program saved meanwhile.
// A refresh of the sidebar still waiting behind the calculation queue when Revert to Saved
// replaces the engine (and cancels that queue) is not lost: the reverted document's sidebar shows
// what is saved, and the window settles.
TEST(DocumentFaultTests, ARevertWhileTheSidebarWaitsToRefreshShowsTheSavedDocument)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Held"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* controller = AppHarness::mainWindowController(document);
    ASSERT_TRUE(controller);
    // Waits until the sidebar has filled once. Otherwise the first load could still be running,
    // and the test could not tell it from the refresh it is about to hold back.
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::listedAccounts(document) == QStringList{QStringLiteral("Cash")}; }));

    // The window's calculation queue held, so that the refresh each change asks for waits.
    QSemaphore gate;
    const auto held = ORVCAccountingOperation::accountingOperationWithBlock(
        [&gate](ORVCAccountingOperation& operation, const std::shared_ptr<ORVCAccountingContext>&, orv::Error*) -> QVariant {
            // Waits in steps of 5 milliseconds and looks for cancellation between them. The
            // operation ends either when the gate is released or when the queue is cancelled; a
            // plain acquire would not notice the cancel and could block the revert.
            while (!operation.isCancelled() && !gate.tryAcquire(1, 5)) {}
            return {};
        });
    controller->calculationQueue()->addOperation(held);
    // This account is saved and the next one is not, so the expected result after the revert
    // differs both from the first sidebar and from the edited document.
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Saved")}, &error));
    ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
    bool saved = false;
    document->saveDocument([&saved](bool done) { saved = done; });
    ASSERT_TRUE(processEventsUntil([&] { return saved; }));
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Unsaved")}, &error));
    ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));

    // The held operation is still on the queue at this moment, so the refreshes asked for by the
    // two added accounts have not run when the engine is replaced.
    ASSERT_TRUE(document->revertToContentsOfURL(url, &error)) << error.localizedDescription().toStdString();
    // Lets the held operation end in case the cancel has not already done so. The surplus permits
    // do no harm.
    gate.release(10);
    const QStringList savedAccounts{QStringLiteral("Cash"), QStringLiteral("Saved")};
    EXPECT_TRUE(processEventsUntil([&] { return AppHarness::listedAccounts(document) == savedAccounts; }))
        << AppHarness::listedAccounts(document).join(QStringLiteral(", ")).toStdString();
    // The right names alone could hide a view that still counts the cancelled refresh as running,
    // so the window's content and its children must also report that they have no work left.
    EXPECT_TRUE(processEventsUntil([&] { return !controller->currentContentViewController()->hasWorkInFlightIncludeChildren(); }))
        << "nothing is left waiting for the cancelled queue";
}

// Both documents read the same package before either writes, so “mine” holds an outdated picture
// of the file once “theirs” is saved. An autosave has no user to ask, so it has to fail and leave
// the decision to a later Save.
TEST(DocumentFaultTests, AutosaveLeavesADocumentChangedOnDiskAlone)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Shared"), {QStringLiteral("Cash")});
    ORVDocument mine;
    ORVDocument theirs;
    orv::Error error;
    ASSERT_TRUE(mine.readFromURL(url, ORVDocumentTypeName, &error));
    ASSERT_TRUE(theirs.readFromURL(url, ORVDocumentTypeName, &error));
    ASSERT_TRUE(addAccounts(theirs, {QStringLiteral("Theirs")}, &error));
    ASSERT_TRUE(theirs.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error));
    ASSERT_TRUE(addAccounts(mine, {QStringLiteral("Mine")}, &error));
    EXPECT_TRUE(mine.fileChangedOnDisk());
    EXPECT_FALSE(mine.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::AutosaveInPlace, &error));
    // The last argument is true for a failed save and false for a failed open, as in the busy
    // database test. The cause tells this refusal apart from a disk or permission failure.
    EXPECT_EQ(ORVDocumentErrors::causeOf(error, url, true), ORVDocumentErrors::Cause::HeldElsewhere);
    theirs.close();
    mine.close();
    // Read after both documents are closed, so the check also covers a write made on closing:
    // “Mine” must not have reached the file by either way.
    EXPECT_EQ(documentFaultTestsAccountsOnDisk(url), (QStringList{QStringLiteral("Cash"), QStringLiteral("Theirs")}));
}

// ---- 3: packages without their data ----

TEST(DocumentFaultTests, APackageWithoutItsDataIsRefusedAndLeftUntouched)
{
    struct Case {
        const char* label;
        // Returns void because the ASSERT macros used in these functions need that. A failed one
        // leaves the function alone, not the whole test.
        std::function<void(const QString& package)> make;
    };
    for (const Case& c :
         {Case{"an empty folder", [](const QString& package) { ASSERT_TRUE(QDir().mkpath(package)); }},
          Case{"a package without its database", [](const QString& package) {
                   const QUrl url = QUrl::fromLocalFile(package);
                   // makePackage takes the folder and the name without its extension, so
                   // “Hollow.tallora” is split into its folder and “Hollow”.
                   const QFileInfo info(package);
                   ASSERT_FALSE(makePackage(info.absolutePath(), info.completeBaseName(), {QStringLiteral("Cash")}).isEmpty());
                   // Removes the whole folder that holds the database and keeps the rest of the
                   // package, so the item still looks like a document from outside.
                   ASSERT_TRUE(QDir(QFileInfo(ORVCAccountingDataStore::databaseURLForPackageAtURL(url).toLocalFile()).absolutePath())
                                   .removeRecursively());
               }}}) {
        SCOPED_TRACE(c.label);
        AppHarness shell;
        const QString package = shell.folder.filePath(QStringLiteral("Hollow.tallora"));
        c.make(package);
        // Taken after the package is prepared and before it is opened. Opening must not create a
        // new empty database in it, which would turn a damaged document into a seemingly good one
        // without accounts.
        const QStringList before = documentFaultTestsTree(shell.folder.path());
        orv::Error error;
        EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(package), true, &error));
        EXPECT_TRUE(shell.controller().documents().isEmpty());
        // One failure gives one alert, although the error is also handed back to the caller.
        ASSERT_EQ(shell.presenter->errors.size(), 1);
        EXPECT_TRUE(shell.presenter->errors.first().startsWith(
            QStringLiteral("“Hollow.tallora” is not a Tallora document or is damaged: its data is missing.")))
            << shell.presenter->errors.first().toStdString();
        EXPECT_EQ(documentFaultTestsTree(shell.folder.path()), before) << "nothing was written into it";
    }
}

// ---- 5: busy and damaged databases ----

TEST(DocumentFaultTests, ABusyDatabaseIsInUseAndADamagedOneIsDamaged)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Held"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    const QString database = ORVCAccountingDataStore::databaseURLForPackageAtURL(url).toLocalFile();
    {
        // Another program holds the database's exclusive lock, as SQLite takes it to write: a
        // write lock on the bytes readers lock to share the file. An open-file-description lock
        // blocks this process's own SQLite connections as another process's lock would.
        const int other = ::open(QFile::encodeName(database).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // The braces set every field to zero. That matters for l_pid, which has to be 0 for an
        // open-file-description lock, or fcntl refuses the request.
        struct flock exclusive {};
        exclusive.l_type = F_WRLCK;
        exclusive.l_whence = SEEK_SET;
        // SQLite's pending byte is at 0x40000000 and its reserved byte follows, so the shared
        // range starts 2 bytes on. With a length of 510 the lock covers 0x40000002 to 0x400001FF.
        // A lock may lie beyond the end of the file, so the small database does not have to be
        // that long.
        exclusive.l_start = 0x40000000 + 2; // SQLite's shared-lock bytes after its pending byte
        exclusive.l_len = 510;
        ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &exclusive), 0);
        orv::Error error;
        EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
        // A lock that cannot be had must be reported as in use and not as damage, or the user
        // might give up a good document.
        EXPECT_EQ(ORVDocumentErrors::causeOf(error, url, false), ORVDocumentErrors::Cause::InUse) << error.debugDescription().toStdString();
        ASSERT_EQ(shell.presenter->errors.size(), 1);
        EXPECT_TRUE(shell.presenter->errors.first().startsWith(QStringLiteral("“Held.tallora” is in use by another program.")))
            << shell.presenter->errors.first().toStdString();
        ::close(other);
    }
    orv::Error error;
    // Closing the descriptor ended the lock, so the same package opens now.
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error)) << "the file was intact all along";
    ASSERT_EQ(shell.controller().documents().size(), 1);
    // The document is closed and gone from the controller before its database is overwritten, so
    // the next open has to read the file again.
    ASSERT_TRUE(AppHarness::send(shell.controller().documents().first(), ORVShellActions::performClose));
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));

    QFile damaged(database);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A real database file begins with SQLite's header text. These 8192 bytes of “z” have a
    // plausible size but no header, so this is a file with the wrong content, not an empty one.
    damaged.write(QByteArray(8192, 'z'));
    damaged.close();
    EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
    // The presenter still holds the alert of the busy attempt, so this one is the second.
    ASSERT_EQ(shell.presenter->errors.size(), 2);
    EXPECT_TRUE(shell.presenter->errors.last().startsWith(QStringLiteral("“Held.tallora” is not a Tallora document or is damaged.")))
        << shell.presenter->errors.last().toStdString();
}

// ---- 6: Save As from a read-only document ----

TEST(DocumentFaultTests, SaveAsOfAReadOnlyDocumentMakesAWritableDocument)
{
    AppHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Archive"), {QStringLiteral("Old Checking")});
    ASSERT_FALSE(url.isEmpty());
    // Takes the write permission from the package folder and from everything in it, for all users.
    ASSERT_EQ(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), url.toLocalFile()}), 0);
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    ASSERT_TRUE(document->isReadOnly());
    const QUrl copy = shell.packageURL(QStringLiteral("Mine"));
    shell.presenter->panelAnswers.push_back(copy);
    EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocumentAs));
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(u';').toStdString();
    EXPECT_EQ(document->fileURL(), copy);
    EXPECT_FALSE(document->isReadOnly());
    // The window was opened with the read-only document, so its title has to be renewed after the
    // save and not merely the document's own state.
    const QString title = AppHarness::mainWindowController(document)->window()->windowTitle();
    EXPECT_FALSE(title.contains(QStringLiteral("Read-Only"))) << title.toStdString();
    EXPECT_EQ(AppHarness::listedAccounts(document), QStringList{QStringLiteral("Old Checking")});
    for (const QString& item : {copy.toLocalFile(), ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(copy).toLocalFile()}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(item).constData(), &info), 0);
        EXPECT_TRUE(info.st_mode & S_IWUSR) << item.toStdString();
    }
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("New Savings")}, &error));
    ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
    EXPECT_TRUE(AppHarness::validate(document, ORVShellActions::saveDocument));
    // An ordinary Save into the new package, to prove that it can be written again and that the
    // document is now tied to the copy and not to the original.
    EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocument));
    EXPECT_EQ(documentFaultTestsAccountsOnDisk(copy), (QStringList{QStringLiteral("New Savings"), QStringLiteral("Old Checking")}));
    EXPECT_EQ(documentFaultTestsAccountsOnDisk(url), QStringList{QStringLiteral("Old Checking")}) << "the read-only one is untouched";
    // Gives the write permission back so that the temporary folder can delete its contents at the
    // end.
    ASSERT_EQ(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), url.toLocalFile()}), 0);
}

// ---- 7: names the file system takes ----

TEST(DocumentFaultTests, AnyNameTheFileSystemTakesSaves)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Cash")}, &error));
    // 247 letters and the 8 characters of “.tallora” make 255 bytes, the usual limit for one name.
    // A helper folder named by adding something to the document's name would go over it, so the
    // save has to name its helpers independently.
    const QString name = QString(255 - 8, QChar(u'x'));
    const QUrl url = shell.packageURL(name);
    shell.presenter->panelAnswers.push_back(url);
    EXPECT_TRUE(AppHarness::send(document, ORVShellActions::saveDocumentAs));
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(u';').toStdString();
    EXPECT_EQ(document->fileURL(), url);
    EXPECT_EQ(documentFaultTestsAccountsOnDisk(url), QStringList{QStringLiteral("Cash")});
}

// ---- 9: bad items to open ----

TEST(DocumentFaultTests, ItemsThatAreNoDocumentGetAnAlertNamingThemAndWhy)
{
    AppHarness shell;
    ASSERT_TRUE(QDir(shell.folder.path()).mkdir(QStringLiteral("Photos")));
    QFile fake(shell.folder.filePath(QStringLiteral("Fake.tallora")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a package");
    fake.close();
    struct Case {
        const char* item;
        const char* message;
    };
    // The messages are compared by their beginning, so the advice that may follow is left open.
    // Each item fails for its own reason: an ordinary folder, a plain file with the document
    // extension, and a path where nothing exists.
    for (const Case& c : {Case{"Photos", "“Photos” cannot be opened because it is not a Tallora document. It is an ordinary folder."},
                          Case{"Fake.tallora", "“Fake.tallora” cannot be opened because it is not a Tallora document. Tallora documents"},
                          Case{"Gone.tallora", "“Gone.tallora” cannot be opened because it does not exist."}}) {
        SCOPED_TRACE(c.item);
        // One harness serves all three items, so the alerts of the item before are cleared to keep
        // the count at one.
        shell.presenter->errors.clear();
        orv::Error error;
        EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(shell.folder.filePath(QString::fromUtf8(c.item))),
                                                                      true, &error));
        ASSERT_EQ(shell.presenter->errors.size(), 1);
        EXPECT_TRUE(shell.presenter->errors.first().startsWith(QString::fromUtf8(c.message)))
            << shell.presenter->errors.first().toStdString();
        EXPECT_TRUE(shell.controller().documents().isEmpty());
    }
}

// ---- 4 and 9: the launch ----

namespace {

// Records how many documents were open when each error alert showed.
class DocumentFaultTestsLaunchPresenter final : public ScriptedPresenter {
public:
    // Set by the test after the harness is built, because the harness takes the presenter and owns
    // the controller. It has to be set before the first alert, which reads through it without a
    // check.
    ORVDocumentController* controller = nullptr;
    QList<qsizetype> documentsAtAlert;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // Counted before the base class handles the alert, since answering it may let the launch
        // go on and open a document.
        documentsAtAlert << controller->documents().size();
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

} // namespace

TEST(DocumentFaultTests, ADocumentThatFailsAtLaunchShowsItsAlertAlone)
{
    auto presenter = std::make_shared<DocumentFaultTestsLaunchPresenter>();
    AppHarness shell(presenter);
    presenter->controller = &shell.controller();
    // An empty folder with the document extension: it exists but has no data. “Missing.tallora” is
    // not created at all, so the launch meets two different failures.
    ASSERT_TRUE(QDir().mkpath(shell.folder.filePath(QStringLiteral("Hollow.tallora"))));
    shell.delegate.applicationDidFinishLaunching(
        {shell.folder.filePath(QStringLiteral("Hollow.tallora")), shell.folder.filePath(QStringLiteral("Missing.tallora"))});
    EXPECT_EQ(presenter->errors.size(), 2);
    // One entry for each alert. Had the untitled document opened after the first failure, the
    // second entry would be 1.
    EXPECT_EQ(presenter->documentsAtAlert, (QList<qsizetype>{0, 0})) << "no window opens over the alerts";
    EXPECT_EQ(shell.delegate.launchFailures().size(), 2);
    // Both named documents failed, so the launch ends with no document of its own and opens an
    // untitled one, as it would without files.
    ASSERT_EQ(shell.controller().documents().size(), 1) << "once they are answered an untitled document opens";
    EXPECT_TRUE(shell.controller().documents().first()->fileURL().isEmpty());
}

// ---- 11: the launch reopens the last session's documents ----

TEST(DocumentFaultTests, TheNextLaunchReopensTheDocumentsOpenAtQuit)
{
    // The harnesses below stand for separate sessions of the program. The standard defaults are
    // what carries the list of open documents from one to the next.
    auto& defaults = orv::UserDefaults::standard();
    // The packages are kept in a folder outside the harnesses, so they are still there when the
    // first session's harness is gone.
    QTemporaryDir folder;
    const QUrl first = makePackage(folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    const QUrl second = makePackage(folder.path(), QStringLiteral("Second"), {QStringLiteral("Visa")});
    {
        AppHarness shell;
        orv::Error error;
        ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(first, true, &error));
        ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(second, true, &error));
        // Terminates with both documents open, so the list stored for the next launch holds both,
        // in the order in which they were opened.
        shell.delegate.terminate();
        ASSERT_TRUE(processEventsUntil([&] { return shell.quits == 1; }));
    }
    EXPECT_EQ(defaults.objectForKey(ORVDocumentsOpenAtTerminationDefaultsKey).toStringList(),
              (QStringList{first.toLocalFile(), second.toLocalFile()}));
    {
        AppHarness shell;
        shell.delegate.applicationDidFinishLaunching({});
        QList<QUrl> open;
        for (ORVDocument* document : shell.controller().documents())
            open << document->fileURL();
        EXPECT_EQ(open, (QList<QUrl>{first, second})) << "both reopen and no untitled document";
        // Closing the documents one by one quits with the last: that one reopens next time.
        shell.controller().closeAllDocuments([](bool) {});
        // The quit follows from closing the last document; terminate is not called here.
        ASSERT_TRUE(processEventsUntil([&] { return shell.quits == 1; }));
    }
    // First was already closed when the program quit, so Second alone is remembered.
    EXPECT_EQ(defaults.objectForKey(ORVDocumentsOpenAtTerminationDefaultsKey).toStringList(), QStringList{second.toLocalFile()});
    // Second is the one remembered document, so with its package gone the next launch has nothing
    // to reopen.
    ASSERT_TRUE(QDir(second.toLocalFile()).removeRecursively());
    {
        AppHarness shell;
        shell.delegate.applicationDidFinishLaunching({});
        ASSERT_EQ(shell.controller().documents().size(), 1) << "a document no longer there is skipped without a word";
        // The launch falls back to an untitled document, and without an alert. A document named on
        // the command line, as in the launch test above, does get an alert when it cannot be
        // found.
        EXPECT_TRUE(shell.controller().documents().first()->fileURL().isEmpty());
        EXPECT_TRUE(shell.presenter->errors.isEmpty());
    }
    // Removes the stored list so that a later test does not start by reopening documents from this
    // one.
    defaults.removeObjectForKey(ORVDocumentsOpenAtTerminationDefaultsKey);
}

// ---- 10: errors in the user's words ----

TEST(DocumentFaultTests, SaveErrorsSayWhatHappenedWithoutInternalPaths)
{
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    // A folder in the way of the place: the save cannot make its staging folder there.
    QFile blocker(shell.folder.filePath(QStringLiteral("Blocked")));
    // “Blocked” is a plain file, so no path below it can be created. This fails for root as well,
    // unlike a folder whose permissions are taken away.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QUrl url = QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("Blocked/Budget.tallora")));
    EXPECT_FALSE(document->writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error));
    // The alert is built from the document's name, the place the user chose and the raw error. The
    // first two may appear in it; the error's own wording may name a staging folder.
    const ORVDocumentAlertText text = ORVDocumentErrors::savingAlert(document->displayName(), url, error);
    EXPECT_TRUE(text.message.startsWith(QStringLiteral("The document “Untitled” could not be saved"))) << text.message.toStdString();
    EXPECT_FALSE(documentFaultTestsShowsInternalPath(text.message + text.informativeText)) << text.informativeText.toStdString();

    // A folder the user may not write to is named as such (as an ordinary user meets it).
    const QString readOnly = shell.folder.filePath(QStringLiteral("Shared"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QUrl inReadOnly = QUrl::fromLocalFile(readOnly + QStringLiteral("/Budget.tallora"));
    // The error is made by hand, with a staging path in its text and a code that does not speak of
    // permissions. The alert has to find the real reason by other means and keep the path to
    // itself.
    orv::Error writeFailure = orv::Error::make(orv::NSCocoaErrorDomain, 512,
                                               QStringLiteral("The folder %1/.tallora-saving-0-1 could not be created.").arg(readOnly));
    ORVDocumentAlertText permission;
    // Root may write to a folder whatever its permissions, so a test run as root would not see a
    // permission problem. The alert is therefore built while the file privileges are dropped.
    orvtest::runWithoutFilePrivileges(
        [&] { permission = ORVDocumentErrors::savingAlert(QStringLiteral("Budget"), inReadOnly, writeFailure); });
    EXPECT_EQ(permission.message, QStringLiteral("The document “Budget” could not be saved because you don’t have permission."));
    EXPECT_FALSE(documentFaultTestsShowsInternalPath(permission.message + permission.informativeText));
    // The user cannot write to this place, so the advice points to a way out: saving somewhere
    // else.
    EXPECT_TRUE(permission.informativeText.contains(QStringLiteral("Save As")));
    // The owner may write again, so the folder can be removed with the harness.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // Long paths can wrap in the alert.
    EXPECT_EQ(ORVDocumentErrors::wrappablePath(QStringLiteral("/a/b")), QStringLiteral("/\u200Ba/\u200Bb"));
}

TEST(DocumentFaultTests, OpeningErrorsNameTheCauseInTheUsersWords)
{
    // The path does not exist, so the messages below follow from the error alone and not from the
    // state of the disk.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/nowhere/Budget.tallora"));
    struct Case {
        orv::Error error;
        const char* message;
    };
    // The last two cases carry the same text but different codes, 134080 and 1, and get different
    // messages. The code decides the wording, and a code without a known meaning falls back to the
    // general “could not be opened”.
    for (const Case& c : {Case{orv::Error::make(orv::NSCocoaErrorDomain, 259, QStringLiteral("The file x is not a store or is damaged.")),
                               "“Budget.tallora” is not a Tallora document or is damaged."},
                          Case{orv::Error::make(orv::NSCocoaErrorDomain, 255, QStringLiteral("The store is in use.")),
                               "“Budget.tallora” is in use by another program."},
                          Case{orv::Error::make(orv::NSCocoaErrorDomain, 257, QStringLiteral("may not be read")),
                               "You don’t have permission to open “Budget.tallora”."},
                          Case{orv::Error::make(orv::NSCocoaErrorDomain, 134080, QStringLiteral("(no plist element)")),
                               "“Budget.tallora” is not a Tallora document or is damaged."},
                          Case{orv::Error::make(orv::NSCocoaErrorDomain, 1, QStringLiteral("(no plist element)")),
                               "“Budget.tallora” could not be opened."}}) {
        const ORVDocumentAlertText text = ORVDocumentErrors::openingAlert(url, c.error);
        EXPECT_EQ(text.message, QString::fromUtf8(c.message));
        // Two of the errors mention a plist in their text, which must not show through in the
        // alert, not even in the general case where nothing better is known.
        EXPECT_FALSE(text.informativeText.contains(QStringLiteral("plist"))) << "technical detail goes to the log";
        EXPECT_FALSE(text.informativeText.isEmpty()) << "the alert says what to do";
    }
}
