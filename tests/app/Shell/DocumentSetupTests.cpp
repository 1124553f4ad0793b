// The document controller's share of new documents and files: files dispatched by their type, the
// setup assistant of a new document and how its end is taken, reopening, and the migration of an
// older document with its password (a fake migrator and a scripted prompt).
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Document/ORVDocumentTypes.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentSetup.h"
#include "app/Shell/RefreshTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/OperationQueue.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>

using namespace apptest;

namespace {

// Counts the beeps made while it lives and then puts the earlier hook back. The hook holds this
// object's address, so the object must stay where it was made, and of two counters the later one
// has to go first.
struct DocumentSetupTestsBeeps {
    int count = 0;
    ORVMBeepHook previous;
    DocumentSetupTestsBeeps()
    {
        previous = ORVMSetBeepHook([this] { ++count; });
    }
    ~DocumentSetupTestsBeeps() { ORVMSetBeepHook(previous); }
};

// The setup assistant's resources as fixtures, for the test's life.
struct DocumentSetupTestsResources {
    QTemporaryDir folder;
    // With present false the folder is still set as the resource folder but left empty. The
    // assistant is then missing whatever resources the application would find elsewhere.
    explicit DocumentSetupTestsResources(bool present = true)
    {
        if (present) {
            // Both files are written under the assistant's resource name, one per extension, and
            // with the same minimal content: a single step that is also the root.
            for (const char* extension : {"states", "screens"}) {
                QFile file(folder.filePath(QStringLiteral("%1.%2").arg(ORVDocumentSetupAssistantResource, QString::fromUtf8(extension))));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArrayLiteral("<?xml version=\"1.0\"?><process rootstep=\"setup\"><step id=\"setup\"/></process>\n"));
            }
        }
        // The folder is a setting shared by the whole process. The destructor takes it back, or a
        // later test would look for its resources in a deleted folder.
        orvSetAssistantResourceFolder(folder.path());
    }
    ~DocumentSetupTestsResources() { orvSetAssistantResourceFolder({}); }
};

// What the setup runner was handed; its end is given by the test.
struct DocumentSetupTestsSheet {
    ORVDocument* document = nullptr;
    ORVMAssistantSessionPtr session;
    // Kept and not called by the runner, so the setup stays open until the test ends it with a
    // code of its choice.
    std::function<void(int)> end;
    ORVDocumentConfigurationRef configuration() const
    {
        // Null in two cases: there is no session, or the session holds nothing under the key, for
        // which QVariant gives an empty reference. The second is how a plain new document shows.
        return session ? session->data().value(ORVDocumentConfigurationSessionDataKey).value<ORVDocumentConfigurationRef>() : nullptr;
    }
};

// One migration, run on the migration queue: records the password it was given and hands back
// the document it was made for (or the one made for it beforehand).
class DocumentSetupTestsMigration final : public ORVDocumentMigrationRun {
public:
    DocumentSetupTestsMigration(bool protectedSource, ORVDocument* result) : m_protected(protectedSource), m_result(result) {}
    bool migratableSourceRequiresPasscode() const override { return m_protected; }
    bool validPasscode(const QString& passcode) const override { return passcode == QStringLiteral("right"); }
    void setPasscode(const QString& passcode) override { m_passcode = passcode; }
    void setProgress(const ORVFProgressItemRef& progress) override { m_progress = progress; }
    // Null until main has run, so a controller that asked for the document too early, or after a
    // cancelled password, gets none.
    ORVDocument* migratedDocument() const override { return m_ran ? m_result.data() : nullptr; }
    QList<ORVCAccountingMigrationIssue> migrationWarnings() const override
    {
        ORVCAccountingMigrationIssue issue;
        issue.setMessage(QStringLiteral("one category renamed"));
        return {issue};
    }
    // Hands back the password the operation had, which lets a test see that the accepted password
    // was set on it and not merely checked.
    QVariantMap migrationInfo() const override { return {{QStringLiteral("passcode"), m_passcode}}; }
    orv::Error migrationError() const override { return {}; }
    bool ranOffTheMainThread() const { return m_offMainThread; }
    ORVFProgressItemRef progress() const { return m_progress; }

protected:
    void main() override
    {
        // Written on the queue's thread without a lock; the tests read it after the completion has
        // been called, when main is over.
        m_offMainThread = QThread::currentThread() != qApp->thread();
        m_ran = true;
    }

private:
    const bool m_protected;
    // Cleared by itself if the document is deleted in the meantime, so migratedDocument then gives
    // null and no dangling pointer.
    QPointer<ORVDocument> m_result;
    QString m_passcode;
    ORVFProgressItemRef m_progress;
    bool m_ran = false;
    bool m_offMainThread = false;
};

// Stands in for the real migrator. A migration into an open document returns that document, one
// into a new file returns madeDocument, which the test prepares. Both kinds of call record the
// type and the operation, so that tests can look at them after the controller is done.
class DocumentSetupTestsMigrator final : public ORVDocumentMigrationProvider {
public:
    // Read when an operation is made, so it has to be set before the migration is started; an
    // operation that exists keeps the value it was given.
    bool protectedSource = false;
    ORVDocument* madeDocument = nullptr; // the new document of a migration into a new file
    // Stays null as long as no operation was asked for, which is how a test shows that a refused
    // type never reached the migrator.
    std::shared_ptr<DocumentSetupTestsMigration> last;
    QString lastType;
    // One older type only. Files with the extension coffra6 are left out on purpose of the list,
    // which gives the tests an older document that cannot be migrated.
    QStringList migratableTypes() const override { return {QStringLiteral("com.orvworks.coffra.coffrapkg")}; }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString& sourceType, ORVDocument* destination) override
    {
        lastType = sourceType;
        return last = std::make_shared<DocumentSetupTestsMigration>(protectedSource, destination);
    }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString& sourceType, const QUrl&, const QString&) override
    {
        lastType = sourceType;
        return last = std::make_shared<DocumentSetupTestsMigration>(protectedSource, madeDocument);
    }
};

// Returns the full path. The file is closed when the local QFile goes, so the contents are on disk
// by the time the caller uses the path.
QString documentSetupTestsWrite(const QTemporaryDir& folder, const QString& name, const QByteArray& contents = "data\n")
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return file.fileName();
}

// The application with the setup assistant's fixtures, a runner that keeps each sheet and a
// fake migrator.
struct DocumentSetupTestsShell {
    // Declared before the harness, so the resource folder is set when the application is built and
    // is reset only after the application is gone.
    DocumentSetupTestsResources resources;
    AppHarness shell;
    QList<DocumentSetupTestsSheet> sheets;
    std::shared_ptr<DocumentSetupTestsMigrator> migrator = std::make_shared<DocumentSetupTestsMigrator>();

    explicit DocumentSetupTestsShell(bool withSetup = true) : resources(withSetup)
    {
        // Shows nothing: the runner stores what it was given and returns, so the controller goes
        // on as with an assistant the user has not answered yet. It refers to this object, which
        // owns the controller as well.
        shell.controller().setSetupAssistantRunner(
            [this](ORVDocument* document, const ORVMAssistantSessionPtr& session, std::function<void(int)> end) {
                sheets.append({document, session, std::move(end)});
            });
        shell.controller().setDocumentMigrationProvider(migrator);
    }
    ORVDocumentController& controller() { return shell.controller(); }
};

// Collects the outcome of one opening. The completion writes into this object by address, so the
// object has to live until the call has come.
struct DocumentSetupTestsOpening {
    bool called = false;
    ORVDocument* document = nullptr;
    bool alreadyOpen = false;
    orv::Error error;
    ORVDocumentController::OpenCompletion completion()
    {
        return [this](ORVDocument* opened, bool wasOpen, const orv::Error& failure) {
            called = true;
            document = opened;
            alreadyOpen = wasOpen;
            error = failure;
        };
    }
};

} // namespace

// A folder is first taken as a package by its extension and otherwise as a directory, while a
// plain file goes by extension and then by MIME type. The table holds a case for each of these and
// one for an item that is not there.
TEST(DocumentSetupTests, TheTypeTableDecidesByPackageExtensionFileExtensionAndMimeType)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Budget.tallora"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Old.coffrapkg"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Photos"))));
    // A directory with a file's extension: folder.csv must come out as a directory, so that it is
    // not taken for an import file.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("folder.csv"))));
    struct Case {
        QString item;
        std::optional<QString> type;
    };
    const QList<Case> cases{
        {QStringLiteral("Budget.tallora"), ORVDocumentTypeIdentifier},
        {QStringLiteral("Old.coffrapkg"), QStringLiteral("com.orvworks.coffra.coffrapkg")},
        {documentSetupTestsWrite(folder, QStringLiteral("bank.CSV")), QStringLiteral("public.comma-separated-values-text")},
        {documentSetupTestsWrite(folder, QStringLiteral("bank.qif")), QStringLiteral("com.intuit.qif")},
        {documentSetupTestsWrite(folder, QStringLiteral("card.qfx")), QStringLiteral("public.ofx")},
        {documentSetupTestsWrite(folder, QStringLiteral("notes.txt")), QStringLiteral("text/plain")},
        {QStringLiteral("Photos"), QStringLiteral("inode/directory")},
        {QStringLiteral("folder.csv"), QStringLiteral("inode/directory")},
        {QStringLiteral("missing.ofx"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Names made by the helper are absolute already and pass through absoluteFilePath
        // unchanged, while bare names such as Photos are placed in the folder.
        EXPECT_EQ(orvDocumentTypeForContentsOfURL(QUrl::fromLocalFile(QDir(folder.path()).absoluteFilePath(c.item))), c.type);
    }
    // The MIME names, aliases and subtypes the desktop gives map to the same identifiers.
    EXPECT_EQ(orvDocumentTypeIdentifierForMimeType(QStringLiteral("text/csv")), QStringLiteral("public.comma-separated-values-text"));
    EXPECT_EQ(orvDocumentTypeIdentifierForMimeType(QStringLiteral("text/x-comma-separated-values")),
              QStringLiteral("public.comma-separated-values-text"));
    EXPECT_EQ(orvDocumentTypeIdentifierForMimeType(QStringLiteral("application/x-tallora-document")), ORVDocumentTypeIdentifier);
    // Plain text has no identifier in this map, though the same kind of file gives "text/plain"
    // above: there the MIME name itself is the answer when no identifier is known.
    EXPECT_EQ(orvDocumentTypeIdentifierForMimeType(QStringLiteral("text/plain")), std::nullopt);
    // A type is told for local files only; the known extension at the end of a web address does
    // not count.
    EXPECT_FALSE(orvDocumentTypeForContentsOfURL(QUrl(QStringLiteral("https://www.tallora.app/x.ofx"))));
}

// Each case ends in one of three ways: the package opens, a new untitled document gets a setup
// sheet with the file as its source, or nothing is opened. In the last, a type that is known but
// not handled beeps without an error, and an item whose type cannot be told gives error -1 without
// a beep.
TEST(DocumentSetupTests, FilesAreDispatchedByTheirType)
{
    struct Case {
        const char* name;
        QString item;
        bool withSetup;
        bool opensDocument; // the package itself
        std::optional<quint64> setupOrigin;
        int beeps;
        qint64 errorCode; // 0: none
    };
    QTemporaryDir files;
    const QString csv = documentSetupTestsWrite(files, QStringLiteral("bank.csv"), "Date,Amount\n2026-01-02,3.00\n");
    const QString qif = documentSetupTestsWrite(files, QStringLiteral("bank.qif"), "!Type:Bank\n^\n");
    const QString ofx = documentSetupTestsWrite(files, QStringLiteral("card.ofx"), "OFXHEADER:100\n");
    const QString unrelated = documentSetupTestsWrite(files, QStringLiteral("notes.txt"));
    const QString older = files.filePath(QStringLiteral("Household.coffrapkg"));
    const QString otherOlder = files.filePath(QStringLiteral("Household.coffra6"));
    ASSERT_TRUE(QDir().mkpath(older));
    ASSERT_TRUE(QDir().mkpath(otherOlder));
    const QList<Case> cases{
        {"a document package", QStringLiteral("Budget.tallora"), true, true, std::nullopt, 0, 0},
        {"an older type the migrator takes", older, true, false, ORVDocumentSourceOrigin::previousVersion, 0, 0},
        {"an older type the migrator does not take", otherOlder, true, false, std::nullopt, 1, 0},
        {"CSV", csv, true, false, ORVDocumentSourceOrigin::importFile, 0, 0},
        {"QIF", qif, true, false, ORVDocumentSourceOrigin::importFile, 0, 0},
        {"OFX", ofx, true, false, ORVDocumentSourceOrigin::importFile, 0, 0},
        {"an unrelated file", unrelated, true, false, std::nullopt, 1, 0},
        {"an item whose type cannot be told", files.filePath(QStringLiteral("gone.ofx")), true, false, std::nullopt, 0, -1},
        {"an import file without the setup assistant", csv, false, false, std::nullopt, 1, 0},
        {"an older document without the setup assistant", older, false, false, std::nullopt, 1, 0},
        {"a package without the setup assistant", QStringLiteral("Budget.tallora"), false, true, std::nullopt, 0, 0},
    };
    const QUrl package = makePackage(files.path(), QStringLiteral("Budget"), {QStringLiteral("Cash")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSetupTestsShell setup(c.withSetup);
        // The table names the package by a bare file name, which is exchanged here for the URL of
        // the package made above. The other items are full paths.
        const QUrl url = c.item == QStringLiteral("Budget.tallora") ? package : QUrl::fromLocalFile(c.item);
        // Made after the shell, so a beep during its construction is not counted.
        DocumentSetupTestsBeeps beeps;
        DocumentSetupTestsOpening opening;
        setup.controller().openFileByType(url, opening.completion());
        // No events are processed before this check, so the completion must have been called
        // within openFileByType.
        ASSERT_TRUE(opening.called);
        EXPECT_EQ(beeps.count, c.beeps);
        EXPECT_EQ(opening.error.code(), c.errorCode);
        if (c.errorCode == -1) {
            EXPECT_EQ(opening.error.localizedDescription(), QStringLiteral("An error occurred opening the document."));
            EXPECT_EQ(opening.error.localizedRecoverySuggestion(), QStringLiteral("The document type is not recognized."));
        }
        EXPECT_FALSE(opening.alreadyOpen);
        EXPECT_TRUE(setup.shell.presenter->errors.isEmpty()) << "a completion takes the failures";
        if (c.opensDocument) {
            ASSERT_TRUE(opening.document);
            // The URL is compared with the package itself, so a new document made from it would
            // not pass.
            EXPECT_EQ(opening.document->fileURL(), package);
            EXPECT_TRUE(opening.document->autorefresh());
            EXPECT_TRUE(setup.sheets.isEmpty());
        } else if (c.setupOrigin) {
            ASSERT_TRUE(opening.document);
            EXPECT_TRUE(opening.document->fileURL().isEmpty()) << "a new untitled document";
            ASSERT_EQ(setup.sheets.size(), 1);
            EXPECT_EQ(setup.sheets.first().document, opening.document);
            ASSERT_TRUE(setup.sheets.first().configuration());
            EXPECT_EQ(setup.sheets.first().configuration()->sourceOrigin, *c.setupOrigin);
            EXPECT_EQ(setup.sheets.first().configuration()->sourceURLs, QList<QUrl>{url});
            EXPECT_FALSE(opening.document->autorefresh()) << "not before the setup ended";
        } else {
            // Neither a document nor a leftover: an untitled document made before the file was
            // refused would still be in the controller's list.
            EXPECT_FALSE(opening.document);
            EXPECT_TRUE(setup.controller().documents().isEmpty());
        }
    }
}

// The file is handed over as a launch argument. A launch without files would give an untitled
// document, and the test makes sure that there is one document in either case: the one set up from
// the older file, or a plain one if the file was refused with a beep.
TEST(DocumentSetupTests, AnOlderDocumentAloneAtLaunchOpensOnlyTheNewDocumentSetUpFromIt)
{
    QTemporaryDir files;
    const QString older = files.filePath(QStringLiteral("Household.coffrapkg"));
    const QString otherOlder = files.filePath(QStringLiteral("Household.coffra6"));
    ASSERT_TRUE(QDir().mkpath(older));
    ASSERT_TRUE(QDir().mkpath(otherOlder));
    struct Case {
        const char* name;
        QString item;
        std::optional<quint64> setupOrigin; // none: a plain untitled document
        int beeps;
    };
    const QList<Case> cases{
        {"an older type the migrator takes", older, ORVDocumentSourceOrigin::previousVersion, 0},
        {"an older type the migrator does not take", otherOlder, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSetupTestsShell setup;
        DocumentSetupTestsBeeps beeps;
        setup.shell.delegate.applicationDidFinishLaunching({c.item});
        EXPECT_EQ(beeps.count, c.beeps);
        ASSERT_EQ(setup.controller().documents().size(), 1) << "no untitled document beside the upgrade";
        // The plain document gets its setup sheet too, so the number of sheets is the same in both
        // cases and the configuration is what tells them apart.
        ASSERT_EQ(setup.sheets.size(), 1);
        const ORVDocumentConfigurationRef configuration = setup.sheets.first().configuration();
        if (!c.setupOrigin) {
            EXPECT_FALSE(configuration) << "a plain new document to work in";
            continue;
        }
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->sourceOrigin, *c.setupOrigin);
        EXPECT_EQ(configuration->sourceURLs, QList<QUrl>{QUrl::fromLocalFile(c.item)});
    }
}

TEST(DocumentSetupTests, AnOpenDocumentComesToTheFrontWithoutItsRefreshSwitchedAgain)
{
    DocumentSetupTestsShell setup;
    const QUrl package = makePackage(setup.shell.folder.path(), QStringLiteral("Budget"), {QStringLiteral("Cash")});
    DocumentSetupTestsOpening first;
    setup.controller().openFileByType(package, first.completion());
    ASSERT_TRUE(first.document);
    first.document->setAutorefresh(false); // as the user might have it
    DocumentSetupTestsOpening again;
    // The first opening switched the automatic refresh on. Had the second run the same steps
    // again, the setting made in between would be overwritten and the check below would find it
    // on.
    setup.controller().openFileByType(package, again.completion());
    EXPECT_EQ(again.document, first.document);
    EXPECT_TRUE(again.alreadyOpen);
    EXPECT_FALSE(first.document->autorefresh());
    EXPECT_EQ(setup.controller().documents().size(), 1);
}

TEST(DocumentSetupTests, WithoutACompletionAFileWhoseTypeCannotBeToldIsShown)
{
    DocumentSetupTestsShell setup;
    // With no completion to take the failure, the presenter has to show it, and exactly once.
    setup.controller().openFileByType(QUrl::fromLocalFile(setup.shell.folder.filePath(QStringLiteral("gone.tallora"))));
    ASSERT_EQ(setup.shell.presenter->errors.size(), 1);
    EXPECT_TRUE(setup.shell.presenter->errors.first().contains(QStringLiteral("does not exist")))
        << setup.shell.presenter->errors.first().toStdString();
}

TEST(DocumentSetupTests, ReopeningTakesOnlyTheDocumentType)
{
    DocumentSetupTestsShell setup;
    const QUrl package = makePackage(setup.shell.folder.path(), QStringLiteral("Budget"), {QStringLiteral("Cash")});
    QTemporaryDir files;
    // Opened by type, this file would start a setup with itself as the source. Reopening must
    // refuse it, as it restores documents and does not import.
    const QUrl csv = QUrl::fromLocalFile(documentSetupTestsWrite(files, QStringLiteral("bank.csv")));
    DocumentSetupTestsOpening wrong;
    setup.controller().reopenDocumentForURL(csv, csv, true, wrong.completion());
    ASSERT_TRUE(wrong.called);
    EXPECT_FALSE(wrong.document);
    EXPECT_EQ(wrong.error.domain(), orv::NSCocoaErrorDomain);
    EXPECT_EQ(wrong.error.code(), 259);
    // The error is a bare domain and code, with no text of its own for the user.
    EXPECT_TRUE(wrong.error.userInfo().isEmpty());
    EXPECT_TRUE(setup.sheets.isEmpty()) << "reopening makes no new document";

    DocumentSetupTestsOpening reopened;
    // A document that was not open is read anew and has its refresh on, just as one opened by its
    // type.
    setup.controller().reopenDocumentForURL(package, package, true, reopened.completion());
    ASSERT_TRUE(reopened.document);
    EXPECT_FALSE(reopened.alreadyOpen);
    EXPECT_TRUE(reopened.document->autorefresh());
    EXPECT_FALSE(reopened.document->isSecurityScoped());
    EXPECT_TRUE(setup.shell.presenter->errors.isEmpty());
}

// How a setup ended decides three things: whether the document stays, whether its refresh starts
// and whether the session's changes are committed. A never-saved document is closed when the setup
// is cancelled or ends without a context; one that has a file stays in either case.
TEST(DocumentSetupTests, TheSetupSheetsEndIsTaken)
{
    struct Case {
        const char* name;
        // The codes used here are 0 for cancelled, 1 for left by Back and 2 for finished.
        int endCode;
        bool savedFirst; // the document got a file before the end
        bool failingCommit; // the session's context cannot commit
        bool documentKept;
        bool autorefresh;
        // Defaulted, so the rows that do not name it have a context.
        bool withoutContext = false; // the setup ended without an accounting context (a failed upgrade)
    };
    const QList<Case> cases{
        {"cancelled on a never-saved document", 0, false, false, false, false},
        {"finished without a context on a never-saved document", 2, false, false, false, false, true},
        {"finished without a context after it got a file", 2, true, false, true, false, true},
        {"cancelled after it got a file", 0, true, false, true, true},
        {"finished", 2, false, false, true, true},
        {"left by Back", 1, false, false, true, true},
        {"finished with a commit that fails", 2, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSetupTestsShell setup;
        orv::Error error;
        ORVDocument* document = setup.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document) << error.localizedDescription().toStdString();
        ASSERT_EQ(setup.sheets.size(), 1);
        DocumentSetupTestsSheet sheet = setup.sheets.first();
        EXPECT_EQ(sheet.document, document);
        EXPECT_FALSE(sheet.configuration()) << "a plain new document has no configuration";
        EXPECT_EQ(orvSessionDocument(*sheet.session), document);
        EXPECT_TRUE(document->displayCurrencyID().isEmpty()) << "the assistant chooses the currency";
        const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(*sheet.session);
        // Checked before it is used, as everything below goes through this context.
        ASSERT_TRUE(context);
        // What the assistant made in its context reaches the document when it is committed.
        context->performBlockAndWait([&] { ASSERT_TRUE(context->currencyForCurrencyCode(QStringLiteral("CHF"), true)); });
        if (c.failingCommit) {
            // The session is given another context that cannot commit, while CHF stays uncommitted
            // in the first. NOK is there so that the second has a change whose commit can fail.
            // The document is kept then, with its refresh off.
            const auto readOnly = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
            readOnly->performBlockAndWait([&] { ASSERT_TRUE(readOnly->currencyForCurrencyCode(QStringLiteral("NOK"), true)); });
            orvSetSessionAccountingContext(*sheet.session, readOnly);
        }
        const QUrl saved = QUrl::fromLocalFile(setup.shell.folder.filePath(QStringLiteral("Saved.tallora")));
        if (c.savedFirst) {
            // Writing alone does not give the document its file; setFileURL after it does, and the
            // end of the setup then finds a saved document.
            ASSERT_TRUE(document->writeSafelyToURL(saved, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
                << error.localizedDescription().toStdString();
            document->setFileURL(saved);
        }
        // Comes last before the end, after CHF was made. The currency then lives only in a context
        // the session no longer knows, so it must not turn up in the store.
        if (c.withoutContext)
            orvSetSessionAccountingContext(*sheet.session, nullptr);
        sheet.end(c.endCode);
        // For a document that is kept the condition holds at once; for one that is dropped the
        // closing is waited for.
        processEventsUntil([&] { return setup.controller().documents().isEmpty() == !c.documentKept; });
        ASSERT_EQ(setup.controller().documents().size(), c.documentKept ? 1 : 0);
        // The document is gone in these cases, so nothing below may touch the pointer.
        if (!c.documentKept)
            continue;
        EXPECT_EQ(document->autorefresh(), c.autorefresh);
        bool committed = false;
        // A new context sees what was committed and not what the session's context merely holds.
        // The lookup passes false, so it does not create the currency it is looking for.
        const auto main = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        main->performBlockAndWait([&] { committed = main->currencyForCurrencyCode(QStringLiteral("CHF"), false) != nullptr; });
        // Cancelling commits as well if the document has a file, and so does Back: in both rows
        // CHF is expected in the store. It is missing only with the failing commit and without a
        // context.
        EXPECT_EQ(committed, !c.failingCommit && !c.withoutContext);
    }
}

// Cancelling the setup of the program's only document does not quit: the open panel offers a
// document instead (one that fails tells why and asks again); only a cancelled panel quits.
TEST(DocumentSetupTests, ACancelledSetupOfTheOnlyDocumentOffersTheOpenPanel)
{
    struct Case {
        const char* name;
        QStringList answers; // package names the panel is answered with, in turn; empty cancels
        QStringList open; // what is open afterwards
        int quits;
        qsizetype failures;
    };
    // In the last row the panel is asked twice: Hollow fails and adds one error, then the
    // cancelled panel quits once. A failure alone must not quit.
    const QList<Case> cases{
        {"a document chosen opens", {QStringLiteral("First")}, {QStringLiteral("First")}, 0, 0},
        {"the panel cancelled quits", {QString()}, {}, 1, 0},
        {"a document that fails, then Cancel", {QStringLiteral("Hollow"), QString()}, {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSetupTestsShell setup;
        makePackage(setup.shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
        // An empty directory with the document's extension: its type is recognized, but there is
        // nothing in it to read, so the opening fails and not the choice of the type.
        ASSERT_TRUE(QDir().mkpath(setup.shell.folder.filePath(QStringLiteral("Hollow.tallora"))));
        for (const QString& answer : c.answers)
            setup.shell.presenter->panelAnswers.push_back(answer.isEmpty() ? QUrl() : setup.shell.packageURL(answer));
        orv::Error error;
        ASSERT_TRUE(setup.controller().openUntitledDocumentAndDisplay(true, &error));
        ASSERT_EQ(setup.sheets.size(), 1);
        setup.sheets.first().end(ORVMAssistantSessionEndCodeCancelled);
        // Waits until the scripted answers are used up and, where a quit is expected, until it has
        // come, since the quit may follow the last answer later.
        processEventsUntil([&] { return setup.shell.presenter->panelAnswers.empty() && (c.quits == 0 || setup.shell.quits > 0); });
        EXPECT_TRUE(setup.shell.presenter->panelAnswers.empty()) << "the panel asked each time";
        EXPECT_EQ(setup.shell.quits, c.quits);
        EXPECT_EQ(setup.shell.presenter->errors.size(), c.failures);
        QStringList open;
        // Compared by base name, so First.tallora counts as First, and a document still untitled
        // would show as an empty name.
        for (ORVDocument* document : setup.controller().documents())
            open << QFileInfo(document->fileURL().toLocalFile()).completeBaseName();
        EXPECT_EQ(open, c.open);
    }
}

TEST(DocumentSetupTests, WithoutTheSetupAssistantANewDocumentOpensReady)
{
    DocumentSetupTestsShell setup(false);
    orv::Error error;
    ORVDocument* document = setup.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    EXPECT_TRUE(setup.sheets.isEmpty());
    // With the assistant present the currency is left empty for it to choose. Without one nobody
    // would ask, so the document has to have a display currency from the start.
    EXPECT_FALSE(document->displayCurrencyID().isEmpty());
    EXPECT_TRUE(document->isReady());
}

TEST(DocumentSetupTests, TheNewDocumentFromCommandsStartTheSetupWithTheirOrigins)
{
    struct Case {
        QString action;
        // Written as plain numbers and not through the named constants, so that renumbering the
        // origins fails here.
        quint64 origin;
    };
    for (const Case& c : {Case{ORVShellActions::newDocumentFromQIF, 2}, Case{ORVShellActions::newDocumentFromQuicken, 3},
                          Case{ORVShellActions::newDocumentFromCloudSync, 4}, Case{ORVShellActions::newDocumentFromPreviousVersion, 5}}) {
        SCOPED_TRACE(c.action.toStdString());
        DocumentSetupTestsShell setup;
        EXPECT_TRUE(ORVMActionRouter::validateAction(c.action, nullptr, &setup.shell.delegate));
        ASSERT_TRUE(ORVMActionRouter::sendAction(c.action, &setup.shell.delegate));
        ASSERT_EQ(setup.sheets.size(), 1);
        ASSERT_TRUE(setup.sheets.first().configuration());
        EXPECT_EQ(setup.sheets.first().configuration()->sourceOrigin, c.origin);
        // These commands start from the menu with no file at hand, so only the origin is known;
        // the dispatch by file type fills in the URL as well.
        EXPECT_TRUE(setup.sheets.first().configuration()->sourceURLs.isEmpty());
    }
    DocumentSetupTestsShell without(false);
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVShellActions::newDocumentFromQIF, nullptr, &without.shell.delegate))
        << "off while the setup assistant is missing";
}

TEST(DocumentSetupTests, AMigrationAsksForThePasswordUntilItIsRightOrCancelled)
{
    struct Case {
        const char* name;
        // What the prompt is answered with, in turn: a text is a password that was entered,
        // nullopt is Cancel.
        std::deque<std::optional<QString>> answers;
        int beeps;
        qint64 errorCode;
        bool ran;
    };
    const QList<Case> cases{
        {"three wrong passwords, then Cancel",
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), std::nullopt},
         3,
         -2,
         false},
        {"a wrong password, then the right one", {QStringLiteral("wrong"), QStringLiteral("right")}, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSetupTestsShell setup;
        // Set before the migration starts, as the fake passes it to the operation when that is
        // made.
        setup.migrator->protectedSource = true;
        QTemporaryDir files;
        const QString older = files.filePath(QStringLiteral("Household.coffrapkg"));
        ASSERT_TRUE(QDir().mkpath(older));
        orv::Error error;
        ORVDocument* destination = setup.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(destination);
        // A copy, because the prompter takes the answers off the front and the table is constant.
        std::deque<std::optional<QString>> answers = c.answers;
        int prompts = 0;
        QList<QWidget*> windows;
        setup.controller().setPasswordPrompter([&](QWidget* window, std::function<void(std::optional<QString>)> answer) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread()) << "asked on the main thread";
            ++prompts;
            windows << window;
            // When the answers run out the prompt is cancelled. A controller that asked too often
            // would thus end, and the count of prompts below would tell.
            const std::optional<QString> given = answers.empty() ? std::nullopt : answers.front();
            if (!answers.empty())
                answers.pop_front();
            answer(given);
        });
        DocumentSetupTestsBeeps beeps;
        bool completed = false;
        orv::Error failure;
        ORVDocument* migrated = nullptr;
        QList<ORVCAccountingMigrationIssue> warnings;
        QVariantMap information;
        const ORVFProgressItemRef progress = ORVFProgressItem::create();
        setup.controller().migrateDocumentAtURL(
            QUrl::fromLocalFile(older), destination, progress,
            [&](ORVDocument* document, const QList<ORVCAccountingMigrationIssue>& issues, const QVariantMap& info, const orv::Error& e) {
                EXPECT_EQ(QThread::currentThread(), qApp->thread());
                completed = true;
                migrated = document;
                warnings = issues;
                information = info;
                failure = e;
            });
        // Checked before any events are processed: migrateDocumentAtURL returns first and the
        // outcome comes later.
        EXPECT_FALSE(completed) << "the password comes first";
        ASSERT_TRUE(processEventsUntil([&] { return completed; }));
        // One prompt per answer, but a beep only for a refused password: three wrong ones and a
        // Cancel make 4 prompts and 3 beeps, a wrong one and the right one make 2 prompts and 1
        // beep.
        EXPECT_EQ(prompts, int(c.answers.size()));
        EXPECT_EQ(beeps.count, c.beeps);
        EXPECT_EQ(windows, QList<QWidget*>(prompts, destination->windowForSheet())) << "over the destination's window";
        EXPECT_EQ(failure.code(), c.errorCode);
        // The operation is there even when the password is cancelled, since it is the one asked
        // whether a password is needed and whether it is valid. It has its progress item by then
        // too.
        ASSERT_TRUE(setup.migrator->last);
        EXPECT_EQ(setup.migrator->lastType, QStringLiteral("com.orvworks.coffra.coffrapkg"));
        EXPECT_EQ(setup.migrator->last->progress(), progress);
        if (c.errorCode == -2) {
            EXPECT_EQ(failure.localizedDescription(), QStringLiteral("A valid password is required."));
            EXPECT_EQ(failure.localizedRecoverySuggestion(), QStringLiteral("This document cannot be migrated without a valid password."));
            EXPECT_FALSE(migrated);
            EXPECT_FALSE(setup.migrator->last->isFinished() || setup.migrator->last->isExecuting()) << "the operation never runs";
        } else {
            // The result is the destination itself, as this migration goes into a document that is
            // already open.
            EXPECT_EQ(migrated, destination);
            EXPECT_TRUE(setup.migrator->last->ranOffTheMainThread());
            EXPECT_EQ(information.value(QStringLiteral("passcode")).toString(), QStringLiteral("right")) << "queued with the password";
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_EQ(warnings.first().message(), QStringLiteral("one category renamed"));
        }
    }
}

TEST(DocumentSetupTests, AMigrationOfATypeThatCannotBeMigratedFailsAtOnce)
{
    DocumentSetupTestsShell setup;
    QTemporaryDir files;
    const QString csv = documentSetupTestsWrite(files, QStringLiteral("bank.csv"));
    // Refused for two different reasons: the first file exists but is of a type the migrator does
    // not list, the second has a listed extension but is not there.
    for (const QString& path : {csv, files.filePath(QStringLiteral("gone.coffrapkg"))}) {
        SCOPED_TRACE(path.toStdString());
        bool completed = false;
        orv::Error failure;
        setup.controller().migrateDocumentAtURL(
            QUrl::fromLocalFile(path), nullptr, nullptr,
            [&](ORVDocument*, const QList<ORVCAccountingMigrationIssue>&, const QVariantMap&, const orv::Error& e) {
                completed = true;
                failure = e;
            });
        EXPECT_TRUE(completed) << "at once, on the caller's thread";
        EXPECT_EQ(failure.code(), -1);
        EXPECT_EQ(failure.localizedRecoverySuggestion(), QStringLiteral("This document type cannot be migrated."));
    }
    // Neither path got as far as asking the migrator for an operation.
    EXPECT_FALSE(setup.migrator->last);
}

TEST(DocumentSetupTests, AMigrationIntoANewFileShowsTheMigratedDocument)
{
    DocumentSetupTestsShell setup;
    QTemporaryDir files;
    const QString older = files.filePath(QStringLiteral("Household.coffrapkg"));
    ASSERT_TRUE(QDir().mkpath(older));
    // Made with plain new and not deleted here. From the migration on it is the controller's
    // document, as the list of open documents shows below.
    auto* made = new ORVDocument;
    made->setEnvironment(setup.controller().environment());
    orv::Error error;
    ASSERT_TRUE(made->initWithType(ORVDocumentTypeName, &error));
    // The fake returns this document for a migration into a new file, so it has to be set before
    // the migration is started.
    setup.migrator->madeDocument = made;
    bool completed = false;
    ORVDocument* migrated = nullptr;
    // Given a destination URL and a type in place of a document, the controller uses the
    // migrator's other makeOperation.
    setup.controller().migrateDocumentAtURL(
        QUrl::fromLocalFile(older), QUrl::fromLocalFile(files.filePath(QStringLiteral("New.tallora"))), ORVDocumentTypeName, nullptr,
        [&](ORVDocument* document, const QList<ORVCAccountingMigrationIssue>&, const QVariantMap&, const orv::Error&) {
            completed = true;
            migrated = document;
        });
    ASSERT_TRUE(processEventsUntil([&] { return completed; }));
    EXPECT_EQ(migrated, made);
    EXPECT_EQ(setup.controller().documents(), QList<ORVDocument*>{made});
    ASSERT_FALSE(made->windowControllers().isEmpty());
    // The document came without a window. Showing it is the controller's part, and it has to be
    // done by the time the completion is called.
    EXPECT_TRUE(made->windowForSheet()->isVisible());
}

// The password of a protected older document is asked in the application's authentication prompt
// over the destination's window: its texts, the user name hidden; a refused password beeps and asks
// again; a prompt that goes without an answer (its window closed) cancels the migration.
TEST(DocumentSetupTests, TheMigrationPasswordIsAskedInTheAuthenticationPrompt)
{
    struct Case {
        const char* name;
        // An answer consists of the user name, the password and whether the prompt was confirmed.
        // In the Cancel row a password was typed but not confirmed, so it must not be used.
        std::deque<refreshtest::CredentialsPresenter::Answer> answers;
        bool closeTheHeldPrompt;
        int prompts;
        int beeps;
        qint64 errorCode;
    };
    const QList<Case> cases{
        {"a wrong password, then the right one",
         {{QString(), QStringLiteral("wrong"), true}, {QString(), QStringLiteral("right"), true}},
         false,
         2,
         1,
         0},
        {"Cancel", {{QString(), QStringLiteral("typed"), false}}, false, 1, 0, -2},
        {"the prompt goes without an answer", {}, true, 1, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto presenter = std::make_shared<refreshtest::CredentialsPresenter>();
        presenter->answers = c.answers;
        // No prompter is set on this controller, so the password goes through its standard prompt
        // and the presenter sees the real sheet.
        AppHarness shell(presenter);
        auto migrator = std::make_shared<DocumentSetupTestsMigrator>();
        migrator->protectedSource = true;
        shell.controller().setDocumentMigrationProvider(migrator);
        QTemporaryDir files;
        const QString older = files.filePath(QStringLiteral("Household.coffrapkg"));
        ASSERT_TRUE(QDir().mkpath(older));
        orv::Error error;
        ORVDocument* destination = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(destination);
        DocumentSetupTestsBeeps beeps;
        bool completed = false;
        orv::Error failure;
        QVariantMap information;
        shell.controller().migrateDocumentAtURL(
            QUrl::fromLocalFile(older), destination, ORVFProgressItem::create(),
            [&](ORVDocument*, const QList<ORVCAccountingMigrationIssue>&, const QVariantMap& info, const orv::Error& e) {
                completed = true;
                information = info;
                failure = e;
            });
        if (c.closeTheHeldPrompt) {
            // With no answers scripted the presenter keeps the prompt open. It has to be up before
            // it can be deleted, and deleting it ends the prompt without any answer being given.
            ASSERT_TRUE(processEventsUntil([&] { return !presenter->held.isEmpty(); }));
            delete presenter->held.first().data(); // as when its window goes
        }
        ASSERT_TRUE(processEventsUntil([&] { return completed; }));
        // The count covers repeated prompts, so the texts below are checked on the second one too,
        // after a refused password.
        ASSERT_EQ(presenter->seen.size(), c.prompts);
        for (const refreshtest::SheetSeen& seen : presenter->seen) {
            EXPECT_EQ(seen.message, QStringLiteral("This document is password protected."));
            EXPECT_EQ(seen.informative, QStringLiteral("Please enter the password used to protect this file on your computer."));
            EXPECT_FALSE(seen.usernameShown);
            EXPECT_EQ(seen.passwordLabel, QStringLiteral("Password"));
            EXPECT_TRUE(seen.icon);
        }
        EXPECT_EQ(beeps.count, c.beeps);
        // Cancel and a prompt that vanishes give the same error, -2, and neither beeps. Without
        // handling the second, the migration would wait for ever and its completion would never
        // come.
        EXPECT_EQ(failure.code(), c.errorCode);
        if (c.errorCode == 0) {
            EXPECT_EQ(information.value(QStringLiteral("passcode")).toString(), QStringLiteral("right")) << "queued with the password";
        }
    }
}

TEST(DocumentSetupTests, PictureOfTheMigrationPasswordPrompt)
{
    auto presenter = std::make_shared<refreshtest::CredentialsPresenter>();
    // Shows the sheet as a real widget and does not answer it, so that the test can draw it and
    // work it with keys and mouse.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    AppHarness shell(presenter);
    auto migrator = std::make_shared<DocumentSetupTestsMigrator>();
    migrator->protectedSource = true;
    shell.controller().setDocumentMigrationProvider(migrator);
    QTemporaryDir files;
    const QString older = files.filePath(QStringLiteral("Household.coffrapkg"));
    ASSERT_TRUE(QDir().mkpath(older));
    orv::Error error;
    ORVDocument* destination = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(destination);
    bool completed = false;
    orv::Error failure;
    shell.controller().migrateDocumentAtURL(
        QUrl::fromLocalFile(older), destination, ORVFProgressItem::create(),
        [&](ORVDocument*, const QList<ORVCAccountingMigrationIssue>&, const QVariantMap&, const orv::Error& e) {
            completed = true;
            failure = e;
        });
    QDialog* prompt = nullptr;
    // The prompt is found by its password field among the visible dialogs of the destination's
    // window, so another sheet there is not mistaken for it. It appears only after events have
    // run.
    ASSERT_TRUE(processEventsUntil([&] {
        for (QDialog* dialog : destination->windowForSheet()->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName)))
                prompt = dialog;
        return prompt != nullptr;
    }));
    auto* field = prompt->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName));
    auto* confirm = prompt->findChild<QPushButton*>(QLatin1String(ORVAuthenticationWindowController::confirmName));
    ASSERT_TRUE(field && confirm);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(confirm->isEnabled()) << "confirm needs a password";
    // Drawn before anything is typed, so the picture has an empty field and a disabled confirm
    // button.
    const RenderedFiles picture = renderWidget(prompt, QStringLiteral("Shell/migration-password-prompt"));
    EXPECT_FALSE(picture.picture.isEmpty());
    // The text dump marks text that does not fit its widget, so a label cut off by the layout
    // fails here without anyone looking at the picture.
    EXPECT_FALSE(widgetTextDump(prompt).contains(QStringLiteral("[clipped]"))) << widgetTextDump(prompt).toStdString();
    // Typed and confirmed as a person does.
    QTest::keyClicks(field, QStringLiteral("right"));
    EXPECT_TRUE(confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return completed; }));
    // The fake accepts only the password typed above. No error therefore means that the text went
    // from the field through the prompt to the operation.
    EXPECT_TRUE(failure.isNull()) << failure.debugDescription().toStdString();
}
