// Pictures of the document alerts and panels as the running program shows them (the widget
// presenter, not the scripted one), kept in the build's test-artefact folder for review.
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentFileDialog.h"
#include "Shell/Controllers/ORVDocumentPanels.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Document/ORVDocumentErrors.h"
#include "Shell/Document/ORVDocumentOpenRegistry.h"
#include "Shell/Document/ORVDocumentPackageLock.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTreeView>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace apptest;

namespace {

// Called for each picture. mkpath also succeeds when the folder exists, so no test depends on
// another having made it.
QString documentFaultPictureFolder()
{
    const QString folder = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("document-faults"));
    QDir().mkpath(folder);
    return folder;
}

// The harness whose sheets the widget presenter shows, as the running program does.
struct DocumentFaultPictureHarness : AppHarness {
    // The base class is complete before this body runs, so its presenter already exists, and the
    // switch is made before a test can open anything.
    DocumentFaultPictureHarness() { presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>(); }
};

QMessageBox* documentFaultPictureVisibleAlert()
{
    // Qt lists hidden top-level widgets too. A message box that was answered but not yet deleted
    // would still be found here, hence the check for visibility.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

QMessageBox* documentFaultPictureAlert()
{
    QMessageBox* found = nullptr;
    // The predicate stores the box it finds. The result of the wait can be ignored, because found
    // stays null when no alert appears in time.
    processEventsUntil([&] { return (found = documentFaultPictureVisibleAlert()) != nullptr; });
    return found;
}

// Writes the picture of the alert showing now and answers it with the button of the index;
// the alert's texts come back. The alert must fit a small screen and show its whole text.
QString documentFaultPictureTakeAlert(const QString& name, int button = 0)
{
    QMessageBox* box = documentFaultPictureAlert();
    // ADD_FAILURE is used because ASSERT macros cannot return from a function with a return value.
    // The empty text also makes the caller's own text check fail.
    if (!box) {
        ADD_FAILURE() << "no alert for " << name.toStdString();
        return {};
    }
    const QPixmap picture = box->grab();
    EXPECT_TRUE(picture.save(QDir(documentFaultPictureFolder()).filePath(name + QStringLiteral(".png"))));
    EXPECT_LE(box->width(), 800) << name.toStdString() << ": the alert runs off a small screen";
    // Message and informative text are joined by one line break, which the check for a document
    // open in another copy relies on. They are copied now, since the box may be gone once it is
    // answered.
    const QString text = box->text() + QLatin1Char('\n') + box->informativeText();
    const QList<QAbstractButton*> buttons = box->buttons();
    QAbstractButton* answer = nullptr;
    for (QAbstractButton* candidate : buttons) {
        // The index stands for a role, not a position: 0 takes the first button with AcceptRole,
        // and any other value takes the first with RejectRole, so 1 and 2 would act alike. Buttons
        // with other roles are passed over.
        if (box->buttonRole(candidate) == (button == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole))
            answer = answer ? answer : candidate;
    }
    // An alert without a button of the wanted role is dismissed with reject(), so it does not stay
    // up.
    if (answer)
        answer->click();
    else
        box->reject();
    // Waiting until no alert is visible keeps the next call from picking up this one again.
    EXPECT_TRUE(processEventsUntil([&] { return documentFaultPictureVisibleAlert() == nullptr; }));
    return text;
}

} // namespace

TEST(DocumentFaultPictureTests, OpeningAlerts)
{
    DocumentFaultPictureHarness shell;
    // Three states on disk give the three texts: an empty folder with the document extension, an
    // empty folder without it, and "Gone.tallora", which is not created.
    ASSERT_TRUE(QDir().mkpath(shell.folder.filePath(QStringLiteral("Hollow.tallora"))));
    ASSERT_TRUE(QDir().mkpath(shell.folder.filePath(QStringLiteral("Photos"))));
    struct Case {
        const char* picture;
        const char* item;
        const char* expected;
    };
    for (const Case& c : {Case{"alert-data-missing", "Hollow.tallora", "its data is missing"},
                          Case{"alert-not-a-document", "Photos", "It is an ordinary folder."},
                          Case{"alert-does-not-exist", "Gone.tallora", "does not exist"}}) {
        orv::Error error;
        // The call returns false while its alert is still on screen; the alert is photographed and
        // answered afterwards, before the next case opens its own.
        EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(shell.folder.filePath(QString::fromUtf8(c.item))),
                                                                      true, &error));
        const QString text = documentFaultPictureTakeAlert(QString::fromUtf8(c.picture));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
    }
}

TEST(DocumentFaultPictureTests, SavingAlerts)
{
    DocumentFaultPictureHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Family Budget"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error));
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();

    // Another instance saved meanwhile: the question over the document's window.
    {
        // A second ORVDocument in this process plays the other program: it reads the package, adds
        // an account and writes it back. The file on disk is then newer than what the first
        // document read, and the block ends before that one saves.
        ORVDocument theirs;
        ASSERT_TRUE(theirs.readFromURL(url, ORVDocumentTypeName, &error));
        ASSERT_TRUE(addAccounts(theirs, {QStringLiteral("Theirs")}, &error));
        ASSERT_TRUE(theirs.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error));
        theirs.close();
    }
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Mine")}, &error));
    // The edited state is reached while events are processed, so the save is requested only after
    // it shows.
    ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
    bool answered = false;
    // Saving is asynchronous here: the call returns with the question open, and the callback runs
    // after the question has been answered.
    document->saveDocument([&answered](bool) { answered = true; });
    // 1 presses the button with RejectRole. "Keep Mine" is looked for in the alert's texts, since
    // the returned string does not include button titles.
    EXPECT_TRUE(documentFaultPictureTakeAlert(QStringLiteral("alert-changed-by-another-program"), 1).contains(QStringLiteral("Keep Mine")));
    EXPECT_TRUE(processEventsUntil([&] { return answered; }));

    // A save error naming a deep folder: the path wraps inside the alert.
    const QString deep = shell.folder.filePath(QStringLiteral("Households/2026/Shared with the accountant/Quarterly statements/"
                                                              "Documents kept for the tax return"));
    ASSERT_TRUE(QDir().mkpath(deep));
    // The error is made by hand and nothing is written to the deep folder, so the alert does not
    // depend on the permissions of the machine running the test.
    const orv::Error failure = orv::Error::make(orv::NSCocoaErrorDomain, 513, QStringLiteral("no permission"));
    const ORVDocumentAlertText text = ORVDocumentErrors::savingAlert(
        QStringLiteral("Family Budget"), QUrl::fromLocalFile(deep + QStringLiteral("/Family Budget.tallora")), failure);
    ORVDocumentPanels::presentError(shell.environment, nullptr, text.message, text.informativeText);
    EXPECT_TRUE(documentFaultPictureTakeAlert(QStringLiteral("alert-save-no-permission")).contains(QStringLiteral("permission")));
}

TEST(DocumentFaultPictureTests, SaveAndOpenPanels)
{
    DocumentFaultPictureHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Family Budget"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    // The folder holds one item of each kind: a document package and a plain folder that must be
    // listed, and a text file that must not.
    ASSERT_TRUE(QDir().mkpath(shell.folder.filePath(QStringLiteral("Archive"))));
    QFile notes(shell.folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    for (const auto kind : {ORVDocumentFileDialog::Kind::Open, ORVDocumentFileDialog::Kind::Save}) {
        const bool saving = kind == ORVDocumentFileDialog::Kind::Save;
        ORVDocumentFileDialog panel(shell.environment, kind);
        bool loaded = false;
        panel.setDirectory(shell.folder.path());
        if (saving)
            panel.setTypedName(QStringLiteral("Family Budget"));
        panel.resize(720, 420);
        panel.show();
        panel.setViewMode(QFileDialog::Detail);
        // QFileDialog gives its inner list view this object name, which exists only in the
        // widget-based dialog, not in a native one. In Detail mode the tree is what shows, but the
        // list uses the same model and root.
        auto* list = panel.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(list);
        // The file system model reads folders in the background, so rows arrive after show(). Two
        // are expected, the package and Archive.
        loaded = processEventsUntil([&] { return list->model() && list->model()->rowCount(list->rootIndex()) >= 2; });
        EXPECT_TRUE(loaded);
        QStringList rows;
        for (int row = 0; list->model() && row < list->model()->rowCount(list->rootIndex()); ++row)
            rows << list->model()->index(row, 0, list->rootIndex()).data().toString();
        EXPECT_TRUE(rows.contains(QStringLiteral("Family Budget.tallora"))) << rows.join(u',').toStdString();
        EXPECT_TRUE(rows.contains(QStringLiteral("Archive")));
        EXPECT_FALSE(rows.contains(QStringLiteral("notes.txt"))) << "only documents and folders are listed";
        EXPECT_TRUE(panel.grab().save(
            QDir(documentFaultPictureFolder()).filePath(saving ? QStringLiteral("panel-save.png") : QStringLiteral("panel-open.png"))));
        if (saving) {
            // The panel's button keeps saying Save when the name is that of a document (a package
            // is no folder to open).
            panel.setTypedName(QStringLiteral("Family Budget.tallora"));
            auto* box = panel.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(box);
            QStringList buttons;
            // Button titles change with the typed name, so they are read afresh on each call. The
            // ampersand that marks the keyboard shortcut is removed before comparing.
            const auto titles = [&] {
                buttons.clear();
                for (QAbstractButton* button : box->buttons())
                    buttons << button->text().remove(QLatin1Char('&'));
                return buttons;
            };
            // Shown and painted as the user sees it.
            processEventsUntil([&] { return !panel.grab().isNull() && titles().contains(QStringLiteral("Save")); });
            // Reads the titles once more, so both checks below see the state after the wait has
            // ended.
            titles();
            EXPECT_TRUE(buttons.contains(QStringLiteral("Save"))) << buttons.join(u',').toStdString();
            EXPECT_FALSE(buttons.contains(QStringLiteral("Open"))) << buttons.join(u',').toStdString();
            panel.setTypedName(QStringLiteral("Family Budget"));
            // Save onto the existing document: the question over the panel.
            panel.accept();
            // The name was typed without an extension, yet the question about the existing "Family
            // Budget.tallora" appears: the panel completes the name before checking. 1 presses the
            // rejecting button, so nothing is chosen.
            EXPECT_TRUE(documentFaultPictureTakeAlert(QStringLiteral("alert-replace-document"), 1).contains(QStringLiteral("replace")));
            EXPECT_TRUE(panel.isVisible()) << "a cancelled replace leaves the panel open";
            EXPECT_TRUE(panel.chosenURL().isEmpty());
        }
        // Closes the panel in both rounds; in the Save round it is still open after the cancelled
        // replace.
        panel.reject();
    }
}

// Another instance (here: a working folder whose lock this test holds, as a running instance
// would) has the document open: opening it says so over its window.
TEST(DocumentFaultPictureTests, NoteThatAnotherInstanceHoldsTheDocument)
{
    DocumentFaultPictureHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Family Budget"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    // The folder's name is the number by which the registry reports the other instance, as the
    // check on otherInstanceHolding shows.
    const QString other =
        QDir(ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(true).toLocalFile()).filePath(QStringLiteral("999999998"));
    ASSERT_TRUE(QDir().mkpath(other));
    // O_CLOEXEC keeps a child process from inheriting the descriptor, which would hold the lock
    // beyond the close below.
    const int lock =
        ::open(QFile::encodeName(QDir(other).filePath(ORVInstanceLockFileName)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    // A flock lock belongs to the open file description, so a second open of the file conflicts
    // with it even inside this process; that lets one test play both instances. LOCK_NB makes a
    // taken lock fail at once instead of waiting.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    // The note ties the other folder to this document: its path is derived from both, and its
    // content is the document's noted path.
    QFile note(ORVDocumentOpenRegistry::notePath(other, url));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(QFile::encodeName(ORVDocumentOpenRegistry::notedPath(url)));
    note.close();
    EXPECT_EQ(ORVDocumentOpenRegistry::otherInstanceHolding(url), 999999998);

    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(url, true, &error)) << "the document opens all the same";
    const QString text = documentFaultPictureTakeAlert(QStringLiteral("alert-open-in-another-instance"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("“Family Budget” is also open in another Tallora window."))) << text.toStdString();
    ::close(lock);
    // Closing the only descriptor released the lock while the note is still on disk, so it is the
    // lock that decides whether the holder counts.
    EXPECT_EQ(ORVDocumentOpenRegistry::otherInstanceHolding(url), 0) << "an instance whose lock is gone holds nothing";
    // Removed so that later tests do not find this folder among the working documents.
    QDir(other).removeRecursively();
}

// Another copy of the program holds the document's open lock (here: the machine's first process,
// which runs as long as the machine does): the open asks whether to open a read-only copy, and
// Open Read-Only opens one.
TEST(DocumentFaultPictureTests, QuestionForADocumentOpenInAnotherCopy)
{
    DocumentFaultPictureHarness shell;
    const QUrl url = makePackage(shell.folder.path(), QStringLiteral("Household"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    // The record names this host and a process that is really running, with its actual start time,
    // so the lock reads as held by a live owner.
    const ORVDocumentLockOwner holder{ORVDocumentLockOwner::currentProcess().host, 1, ORVDocumentLockOwner::startOfProcess(1),
                                      QStringLiteral("alex")};
    {
        // The inner block closes the file and so flushes the record before the open below reads
        // it.
        QFile lock(ORVDocumentPackageLock::lockPath(url));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(holder.toText());
    }
    orv::Error error;
    // The open returns false with the question still showing; the read-only copy comes later, once
    // the question is answered.
    EXPECT_FALSE(shell.controller().openDocumentWithContentsOfURL(url, true, &error)) << "not opened for writing";
    const QString text = documentFaultPictureTakeAlert(QStringLiteral("alert-open-in-another-copy"), 0);
    // The line break at the end is the one placed between message and informative text, so this
    // pins the whole message. The holder's name must therefore come from the informative part.
    EXPECT_TRUE(text.startsWith(QStringLiteral("“Household” is open in another copy of Tallora. Open a read-only copy?\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("“alex”"))) << text.toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().size() == 1; })) << "Open Read-Only opens it";
    EXPECT_TRUE(shell.controller().documents().first()->isReadOnly());
    QFile lock(ORVDocumentPackageLock::lockPath(url));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    // Compared as a parsed record: opening and showing the read-only copy must neither take over
    // nor remove the lock of the other copy.
    EXPECT_EQ(ORVDocumentLockOwner::fromText(lock.readAll()), holder) << "the holder's lock is left as it was";
}
