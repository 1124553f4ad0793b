// Reopening the last session's documents at launch, and what quitting stores for it.
#include "app/Support/AppTestHarness.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Records how many documents were open when each error alert showed.
class ReopeningTestsPresenter final : public ScriptedPresenter {
public:
    // Borrowed, not owned. The harness takes the presenter before its controller can be reached,
    // so the test fills this in afterwards. It must be set before the first error alert, because
    // presentAlert uses it without a null check.
    ORVDocumentController* controller = nullptr;
    // One count per error alert, in the order they showed. An empty list means no error alert came
    // up.
    QList<qsizetype> documentsAtError;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // The count is taken before the alert is handed on, so nothing that follows from its
        // answer can change it. Alerts of other styles pass through uncounted.
        if (alert.style == ORVMAlert::Style::Critical)
            documentsAtError << controller->documents().size();
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

// The stored list is the process's setting: each test starts and ends without it.
struct ReopeningTestsStoredList {
    // The tests declare this object before their AppHarness. Locals are destroyed in reverse
    // order, so the final clear runs after the harness is gone and also removes what its teardown
    // may store. The destructor runs even when a failed ASSERT leaves the test early.
    ReopeningTestsStoredList() { clear(); }
    ~ReopeningTestsStoredList() { clear(); }
    static void clear() { orv::UserDefaults::standard().removeObjectForKey(ORVDocumentsOpenAtTerminationDefaultsKey); }
    static QStringList read()
    {
        // An invalid QVariant turns into an empty list, so an empty result does not tell a missing
        // key from a stored empty list.
        return orv::UserDefaults::standard().objectForKey(ORVDocumentsOpenAtTerminationDefaultsKey).toStringList();
    }
    static void write(const QStringList& paths)
    {
        // An empty list is stored as a value too and leaves the key in place. A test that needs
        // the key absent calls clear() instead.
        orv::UserDefaults::standard().setObject(QVariant(paths), ORVDocumentsOpenAtTerminationDefaultsKey);
    }
};

// Names come in the controller's own order, because the tests compare whole lists. A file document
// gives its file name without folder and last suffix, so "/tmp/x/First.tallora" becomes "First"; a
// document with no URL gives "(untitled)".
QStringList reopeningTestsOpenNames(ORVDocumentController& controller)
{
    QStringList names;
    for (ORVDocument* document : controller.documents())
        names << (document->fileURL().isEmpty() ? QStringLiteral("(untitled)")
                                                : QFileInfo(document->fileURL().toLocalFile()).completeBaseName());
    return names;
}

} // namespace

TEST(ReopeningTests, TheLaunchReopensWhatTheLastSessionLeftOpen)
{
    // Entries: "First" and "Second" are documents, "Gone" and "Lost" no longer exist, "Hollow"
    // exists but cannot be read (its data is missing).
    struct Case {
        const char* name;
        QStringList stored;
        const char* closedInThisRun; // a document opened and closed before the question, or none
        QStringList open; // the documents open afterwards, in order
        // Also the expected length of documentsAtError, with a zero for each failure.
        qsizetype failureAlerts;
    };
    const QString untitled = QStringLiteral("(untitled)");
    // The second case traced: "Gone" has nothing on disk and is skipped quietly, "Hollow" exists
    // but fails with one error alert, and since neither opened, a single untitled document
    // follows.
    const QList<Case> cases{
        {"two stored documents reopen, no untitled one", {"First", "Second"}, nullptr, {"First", "Second"}, 0},
        {"one missing, one failing: an untitled one after the failure", {"Gone", "Hollow"}, nullptr, {untitled}, 1},
        {"all missing: an untitled one", {"Gone", "Lost"}, nullptr, {untitled}, 0},
        {"nothing stored, the document closed last reopens", {}, "Second", {"Second"}, 0},
        {"nothing at all: an untitled one", {}, nullptr, {untitled}, 0},
        {"a missing one beside one that opens", {"Gone", "First"}, nullptr, {"First"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no case sees the list the one before it left.
        ReopeningTestsStoredList storedList;
        auto presenter = std::make_shared<ReopeningTestsPresenter>();
        AppHarness shell(presenter);
        // The controller belongs to the harness, and the harness needs the presenter first, so the
        // two are joined here, before anything can raise an alert.
        presenter->controller = &shell.controller();
        const QString folder = shell.folder.path();
        makePackage(folder, QStringLiteral("First"), {QStringLiteral("Cash")});
        makePackage(folder, QStringLiteral("Second"), {QStringLiteral("Visa")});
        // A bare folder under a package's name: the path exists, so the entry is not passed over
        // as missing, yet opening it finds nothing to read.
        ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("Hollow.tallora"))));
        // Runs before the list is written below, because opening and closing documents change the
        // stored list themselves.
        if (c.closedInThisRun) {
            orv::Error error;
            ASSERT_TRUE(
                shell.controller().openDocumentWithContentsOfURL(shell.packageURL(QString::fromUtf8(c.closedInThisRun)), true, &error));
            shell.controller().closeAllDocuments([](bool) {});
            // Closing may finish in later events, so the test pumps them until the controller
            // holds no document. Launching earlier could find the old document still open.
            ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
        }
        QStringList stored;
        // Full paths are stored for the missing names too; what makes "Gone" and "Lost" missing is
        // that no package was made for them.
        for (const QString& name : c.stored)
            stored << QDir(folder).filePath(name + QStringLiteral(".tallora"));
        storedList.write(stored);
        // The cases with nothing stored need the key gone. This also drops whatever the document
        // opened and closed above left in the list.
        if (stored.isEmpty())
            storedList.clear();

        shell.delegate.applicationDidFinishLaunching({});

        EXPECT_EQ(reopeningTestsOpenNames(shell.controller()), c.open);
        EXPECT_EQ(presenter->errors.size(), c.failureAlerts) << presenter->errors.join(QLatin1Char('\n')).toStdString();
        // QList(n, 0) holds n zeros: one failure expects {0}, no failure expects an empty list. An
        // untitled document opened before the alert would make it {1}.
        EXPECT_EQ(presenter->documentsAtError, QList<qsizetype>(c.failureAlerts, 0)) << "no window opens over a failure's alert";
        // Errors are collected apart from other alerts, as the failing case shows by expecting one
        // error and still nothing here.
        EXPECT_TRUE(presenter->alerts.isEmpty()) << "skipped entries go without a word";
    }
}

TEST(ReopeningTests, AnOpenDocumentAnswersThatNoUntitledOneIsWanted)
{
    ReopeningTestsStoredList storedList;
    AppHarness shell;
    const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    makePackage(shell.folder.path(), QStringLiteral("Second"), {QStringLiteral("Visa")});
    storedList.write({shell.packageURL(QStringLiteral("Second")).toLocalFile()});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(first, true, &error));
    // The delegate is asked directly, without a launch before it, so the one open document is the
    // one this test opened itself.
    EXPECT_FALSE(shell.delegate.applicationShouldOpenUntitledFile());
    EXPECT_EQ(reopeningTestsOpenNames(shell.controller()), QStringList{QStringLiteral("First")}) << "nothing else reopens";
}

TEST(ReopeningTests, ADocumentListedTwiceOrThroughALinkReopensOnce)
{
    ReopeningTestsStoredList storedList;
    AppHarness shell;
    const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    const QString link = shell.folder.filePath(QStringLiteral("Link.tallora"));
    // Where QFile::link makes a symbolic link, two different paths now reach one package, and
    // comparing the path text alone would not find the duplicate.
    ASSERT_TRUE(QFile::link(first.toLocalFile(), link));
    storedList.write({first.toLocalFile(), link, QStringLiteral("relative/First.tallora")});
    shell.delegate.applicationDidFinishLaunching({});
    // The name matters as well as the count: a document opened under the link's path would read
    // "Link". The relative entry adds neither a document nor an untitled one.
    EXPECT_EQ(reopeningTestsOpenNames(shell.controller()), QStringList{QStringLiteral("First")});
}

TEST(ReopeningTests, QuittingStoresTheOpenDocumentsByTheirCanonicalPaths)
{
    struct Case {
        const char* name;
        QStringList opened; // opened in the run, by name ("Link" reaches "First" through a link)
        QStringList closedFirst; // closed one by one before the quit
        QStringList stored;
    };
    const QList<Case> cases{
        {"two documents: two paths", {"First", "Second"}, {}, {"First", "Second"}},
        {"through a link: the package's own path", {"Link"}, {}, {"First"}},
        {"no document in the run: an empty list", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReopeningTestsStoredList storedList;
        // A leftover of an earlier session. The quit has to replace it even when no document was
        // opened: the last case expects an empty list, not this path.
        storedList.write({QStringLiteral("/somewhere/Old.tallora")});
        AppHarness shell;
        // The temporary folder may itself lie behind a link, so the expected paths are built from
        // its resolved form.
        const QString canonicalFolder = QFileInfo(shell.folder.path()).canonicalFilePath();
        const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
        makePackage(shell.folder.path(), QStringLiteral("Second"), {QStringLiteral("Visa")});
        ASSERT_TRUE(QFile::link(first.toLocalFile(), shell.folder.filePath(QStringLiteral("Link.tallora"))));
        for (const QString& name : c.opened) {
            orv::Error error;
            ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(shell.packageURL(name), true, &error));
        }
        shell.delegate.terminate();
        // The quit may come in a later event, so the list is read only after the harness has
        // counted it.
        ASSERT_TRUE(processEventsUntil([&] { return shell.quits == 1; }));
        QStringList expected;
        // For the "Link" case this gives the path of First.tallora in the resolved folder,
        // although the document was opened as Link.tallora.
        for (const QString& name : c.stored)
            expected << QDir(canonicalFolder).filePath(name + QStringLiteral(".tallora"));
        EXPECT_EQ(storedList.read(), expected);
    }
}

TEST(ReopeningTests, ClosingTheOnlyDocumentThenQuittingStoresItsPath)
{
    ReopeningTestsStoredList storedList;
    AppHarness shell;
    const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(first, true, &error));
    shell.controller().closeAllDocuments([](bool) {});
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    // With the list emptied here, the path read at the end can only have been stored afterwards,
    // at a time when no document is open any more.
    storedList.clear(); // what closing the last document stored on its way out
    shell.delegate.terminate();
    // At least one, not exactly one: the wait does not depend on whether closing the last document
    // already counted as a quit.
    ASSERT_TRUE(processEventsUntil([&] { return shell.quits >= 1; }));
    EXPECT_EQ(storedList.read(), QStringList{QFileInfo(first.toLocalFile()).canonicalFilePath()});
}

// The list follows the documents while the program runs, so that a launch after a crash (no
// quit stored it) reopens what was open.
TEST(ReopeningTests, TheListFollowsTheDocumentsWhileTheProgramRuns)
{
    ReopeningTestsStoredList storedList;
    AppHarness shell;
    const QString canonicalFolder = QFileInfo(shell.folder.path()).canonicalFilePath();
    const auto canonical = [&](const char* name) {
        return QDir(canonicalFolder).filePath(QString::fromUtf8(name) + QStringLiteral(".tallora"));
    };
    const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    const QUrl second = makePackage(shell.folder.path(), QStringLiteral("Second"), {QStringLiteral("Visa")});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(first, true, &error));
    // Read straight after the open with no events processed in between, so the list must be up to
    // date by the time the call returns.
    EXPECT_EQ(storedList.read(), QStringList{canonical("First")}) << "stored as it opened";
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(second, true, &error));
    EXPECT_EQ(storedList.read(), (QStringList{canonical("First"), canonical("Second")}));

    // A new document joins the list once it is saved.
    ORVDocument* untitled = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(untitled);
    EXPECT_EQ(storedList.read().size(), 2) << "an untitled document has nothing to reopen";
    const QUrl saved = QUrl::fromLocalFile(shell.folder.filePath(QStringLiteral("Third.tallora")));
    ASSERT_TRUE(untitled->writeSafelyToURL(saved, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error));
    // Writing the package does not by itself tell this test's document where it lives; the URL is
    // set as a second step, and the list is checked after both.
    untitled->setFileURL(saved);
    EXPECT_EQ(storedList.read(), (QStringList{canonical("First"), canonical("Second"), canonical("Third")}));

    // A document closed while others stay leaves the list.
    ORVDocument* firstDocument = shell.controller().documentForURL(first);
    ASSERT_TRUE(firstDocument);
    bool closed = false;
    firstDocument->performClose([&](bool done) { closed = done; });
    // Waits for the completion and for the controller's count, which need not change at the same
    // moment. The completion writes to a local by reference, so it has to have run before the test
    // goes on.
    ASSERT_TRUE(processEventsUntil([&] { return closed && shell.controller().documents().size() == 2; }));
    EXPECT_EQ(storedList.read(), (QStringList{canonical("Second"), canonical("Third")}));
    EXPECT_EQ(shell.quits, 0);

    // What the crash left is what the next launch reopens.
    const QStringList left = storedList.read();
    // Closing the documents changes the list, so it was copied beforehand and is written back
    // below, just as a crash would have left it.
    shell.controller().closeAllDocuments([](bool) {});
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    storedList.write(left);
    shell.delegate.applicationDidFinishLaunching({});
    EXPECT_EQ(reopeningTestsOpenNames(shell.controller()), (QStringList{QStringLiteral("Second"), QStringLiteral("Third")}));
}

TEST(ReopeningTests, ACancelledCloseKeepsTheProgramRunningWithTheListStored)
{
    ReopeningTestsStoredList storedList;
    AppHarness shell;
    const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(first, true, &error));
    ORVDocument* untitled = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(untitled);
    // Marks the untitled document as edited, so that closing it raises the save question answered
    // below.
    untitled->updateChangeCount(ORVDocument::ChangeKind::Done);
    shell.presenter->alertAnswers = {NSAlertThirdButtonReturn}; // Cancel in Save / Don't Save / Cancel

    // The desktop's log-out request goes the same way.
    shell.delegate.sessionWillEnd();
    // The result is not asserted; if the wait runs out, the checks below fail. It needs both the
    // question shown and the first document gone, as either may come first.
    processEventsUntil([&] { return !shell.presenter->alerts.isEmpty() && shell.controller().documents().size() < 2; });

    EXPECT_EQ(shell.quits, 0);
    EXPECT_EQ(shell.controller().documents(), QList<ORVDocument*>{untitled}) << "the first closed, the edited one stayed";
    // The first document is closed by now, yet its path stays stored. That differs from closing
    // one document while the program simply runs on, where the path leaves the list.
    EXPECT_EQ(storedList.read(), QStringList{QFileInfo(first.toLocalFile()).canonicalFilePath()});
}
