// One running instance: later starts hand their files and links to it; what it does with them.
#include "app/Support/AppTestHarness.h"

#include "Shell/Application/ORVInstanceChannel.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace apptest;

namespace {

// Counts beeps while alive.
struct InstanceTestsBeeps {
    // The hook writes here through the captured `this`, so the object has to stay where it was
    // built for as long as the hook is installed.
    int count = 0;
    ORVMBeepHook previous;
    InstanceTestsBeeps()
    {
        // The hook replaced is kept, so a counter set up over another one puts that one back when
        // it ends.
        previous = ORVMSetBeepHook([this] { ++count; });
    }
    ~InstanceTestsBeeps() { ORVMSetBeepHook(previous); }
};

// Hands the arguments over from another thread (the handing start blocks) while this one serves.
bool instanceTestsHandOver(const QString& serverPath, const QStringList& arguments)
{
    // The channel that hands over is built, used and destroyed inside the worker thread, and path
    // and arguments are captured by value so the thread works on its own copies.
    // `std::launch::async` matters: a deferred task would never report ready to the poll below and
    // would then block this thread in `get()`, with nobody left to serve the socket.
    auto handed =
        std::async(std::launch::async, [serverPath, arguments] { return ORVInstanceChannel(serverPath).handToRunningInstance(arguments); });
    // Polls with a zero wait, so the event loop keeps turning and the listening channel on this
    // thread can accept and answer. The outcome of the wait is not looked at; `get()` waits for
    // the thread in either case.
    processEventsUntil([&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return handed.get();
}

// Creates the file and returns its full path. The default contents are no valid statement of any
// kind, which is enough for tests that only follow where a file is sent. The file is closed when
// `file` goes out of scope, before a caller uses the path.
QString instanceTestsWriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& contents = "data")
{
    QFile file(folder.filePath(name));
    // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and so need
    // a void function.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return file.fileName();
}

} // namespace

TEST(InstanceTests, ALaterStartHandsItsArgumentsToTheListeningOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance.socket"));
    ORVInstanceChannel first(path);
    QStringList received;
    int messages = 0;
    // The counter is kept beside the list because an empty list is a valid message: `received`
    // alone could not tell an empty message from none.
    QObject::connect(&first, &ORVInstanceChannel::argumentsReceived, [&](const QStringList& arguments) {
        received = arguments;
        ++messages;
    });
    // Called directly on this thread, without the helper, as there is no listener here that would
    // need the event loop to answer.
    EXPECT_FALSE(ORVInstanceChannel(path).handToRunningInstance({QStringLiteral("/a")}, 200)) << "nobody listens yet";
    QString failure;
    ASSERT_TRUE(first.listen(&failure)) << failure.toStdString();

    // A file path, a link, and a path with a space and a non-ASCII letter: the comparison below
    // holds only if the text crosses the socket unchanged and in order.
    const QStringList handed{QStringLiteral("/home/u/Budget.tallora"), QStringLiteral("tallora://help/reconcile"),
                             QStringLiteral("/tmp/ä b.ofx")};
    EXPECT_TRUE(instanceTestsHandOver(path, handed));
    // The handing side's answer and the signal on this side are two separate events, so the test
    // waits for the signal instead of relying on which comes first.
    ASSERT_TRUE(processEventsUntil([&] { return messages == 1; }));
    EXPECT_EQ(received, handed);

    EXPECT_TRUE(instanceTestsHandOver(path, {})) << "a start without arguments is handed over too";
    ASSERT_TRUE(processEventsUntil([&] { return messages == 2; }));
    EXPECT_TRUE(received.isEmpty());

    // `first` is still listening on the same path, so this attempt has to fail and give its reason
    // in `failure`.
    ORVInstanceChannel second(path);
    EXPECT_FALSE(second.listen(&failure)) << "one listener per socket";
    EXPECT_TRUE(failure.contains(QStringLiteral("another instance"))) << failure.toStdString();
}

TEST(InstanceTests, ASocketLeftByAnEndedInstanceIsTakenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance.socket"));
    {
        // An instance that ended without closing leaves its socket file; a plain file stands in.
        QFile left(path);
        // Opening for writing creates the file, and the enclosing braces close it again before the
        // channel meets the path.
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    ORVInstanceChannel channel(path);
    QString failure;
    // Nobody answers behind the leftover file, so handing over cannot succeed and the call has to
    // end as the listener, despite the path being occupied.
    EXPECT_EQ(channel.handOverOrListen({}, &failure), ORVInstanceChannel::Start::Listening) << failure.toStdString();
    EXPECT_TRUE(channel.isListening());
    int messages = 0;
    QObject::connect(&channel, &ORVInstanceChannel::argumentsReceived, [&](const QStringList&) { ++messages; });
    // A real hand-over shows that the path now accepts connections, which `isListening()` alone
    // would not prove.
    EXPECT_TRUE(instanceTestsHandOver(path, {QStringLiteral("/x.tallora")}));
    EXPECT_TRUE(processEventsUntil([&] { return messages == 1; }));
}

TEST(InstanceTests, AMessageThatIsNoListOfStringsIsDropped)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("instance.socket"));
    ORVInstanceChannel channel(path);
    ASSERT_TRUE(channel.listen());
    int messages = 0;
    QObject::connect(&channel, &ORVInstanceChannel::argumentsReceived, [&](const QStringList&) { ++messages; });
    // A bare socket plays the other start, so that it can send something `handToRunningInstance`
    // would not. Its blocking waits need no event loop in their own thread, while the channel is
    // served by the polling below.
    auto answer = std::async(std::launch::async, [path] {
        QLocalSocket socket;
        socket.connectToServer(path);
        // The text returned here differs from the empty answer expected below, so a failed
        // connection cannot pass for a dropped message.
        if (!socket.waitForConnected(5000))
            return QByteArray("not connected");
        // Well-formed JSON closed by a newline, but an object instead of a list: it is refused for
        // its shape, not for being unreadable.
        socket.write("{\"open\": \"/etc\"}\n");
        socket.waitForBytesWritten(5000);
        socket.waitForReadyRead(5000); // the connection is dropped: nothing comes back
        return socket.readAll();
    });
    processEventsUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(answer.get(), QByteArray());
    EXPECT_EQ(messages, 0);
}

TEST(InstanceTests, TheDefaultSocketBelongsToTheUsersDataFolder)
{
    const QString path = ORVInstanceChannel::defaultServerPath();
    // Qt returns an empty string when it can determine no runtime folder; the socket is then
    // expected under the temporary folder.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_TRUE(path.startsWith(runtime.isEmpty() ? QDir::tempPath() : runtime)) << path.toStdString();
    // Another data folder (as a test run side by side has) gives another socket.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    QTemporaryDir other;
    qputenv("XDG_DATA_HOME", QFile::encodeName(other.path()));
    const QString elsewhere = ORVInstanceChannel::defaultServerPath();
    // Put back before the comparisons. The last of them asks for the path again and expects the
    // first answer, so the path follows the environment at each of these calls.
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_NE(path, elsewhere);
    EXPECT_EQ(ORVInstanceChannel::defaultServerPath(), path);
}

TEST(InstanceTests, ArgumentsAreMadeAbsoluteAgainstTheStartsFolder)
{
    struct Case {
        const char* argument;
        const char* handed;
    };
    // What counts as a link depends on a valid URL scheme, which has to begin with a letter.
    // "notes:2024.csv" therefore passes unchanged as a link, while "2024:notes.csv" is a file name
    // and becomes "/home/u/2024:notes.csv". Relative paths are cleaned too:
    // "../Downloads/./bank.ofx" against "/home/u" gives "/home/Downloads/bank.ofx".
    for (const Case& c : {Case{"Budget.tallora", "/home/u/Budget.tallora"}, Case{"../Downloads/./bank.ofx", "/home/Downloads/bank.ofx"},
                          Case{"/srv/Shared.tallora", "/srv/Shared.tallora"}, Case{"tallora://help/reconcile", "tallora://help/reconcile"},
                          Case{"file:///etc/passwd", "file:///etc/passwd"}, Case{"notes:2024.csv", "notes:2024.csv"},
                          Case{"2024:notes.csv", "/home/u/2024:notes.csv"}}) {
        SCOPED_TRACE(c.argument);
        // The folder is passed in because a relative path has a meaning only in the folder of the
        // start that was given it; the running instance may have another.
        EXPECT_EQ(ORVInstanceChannel::absoluteArguments({QString::fromUtf8(c.argument)}, QStringLiteral("/home/u")),
                  QStringList{QString::fromUtf8(c.handed)});
    }
}

TEST(InstanceTests, OnlyPlainAnchorsOfTheOwnSchemeOpenHelp)
{
    struct Case {
        const char* link;
        const char* anchor; // empty: ignored
    };
    // The scheme matches in either case, and the anchor may follow it directly or come after
    // "//help/". Letters, digits, "-", "_" and "." pass, as in "import-files_2.1". A further path
    // step, a percent-encoded character, a semicolon or an empty anchor makes the whole link
    // ignored; nothing is trimmed to a usable rest.
    for (const Case& c :
         {Case{"tallora://help/reconcile", "reconcile"}, Case{"TALLORA://help/import-files_2.1", "import-files_2.1"},
          Case{"tallora:reconcile", "reconcile"}, Case{"file:///etc/passwd", ""}, Case{"https://example.com/help/reconcile", ""},
          Case{"tallora://help/../x", ""}, Case{"tallora://help/%2E%2E/x", ""}, Case{"tallora://help/a%20b", ""},
          Case{"tallora://help/x;rm", ""}, Case{"tallora://help/", ""}}) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(ORVApplicationDelegate::helpAnchorForURL(QUrl(QString::fromUtf8(c.link))), QString::fromUtf8(c.anchor));
    }
}

TEST(InstanceTests, HandedLinksOpenHelpAnchorsOrAreIgnored)
{
    AppHarness shell;
    QStringList opened;
    // Takes the place of the real opener, so anchors are recorded and no help is shown.
    shell.delegate.setHelpAnchorOpener([&](const QString& anchor) { opened << anchor; });
    InstanceTestsBeeps beeps;
    // A good and a bad link in one call: the bad one must neither reach the opener nor keep the
    // good one from it.
    shell.delegate.openFilesAndLinks({QStringLiteral("tallora://help/reconcile"), QStringLiteral("tallora://help/../x")});
    EXPECT_EQ(opened, QStringList{QStringLiteral("reconcile")});
    // A file link is a file: /etc/passwd is no kind the program opens.
    shell.delegate.openFilesAndLinks({QStringLiteral("file:///etc/passwd")});
    EXPECT_EQ(opened.size(), 1);
    // Counted over both calls, so the refused file and the ignored link together give one beep.
    EXPECT_EQ(beeps.count, 1);
    EXPECT_TRUE(shell.controller().documents().isEmpty());
    EXPECT_TRUE(shell.presenter->errors.isEmpty());
}

TEST(InstanceTests, AnImportFileGoesToTheFrontDocumentsImport)
{
    AppHarness shell;
    const QUrl budget = makePackage(shell.folder.path(), QStringLiteral("Budget"), {QStringLiteral("Cash")});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(budget, true, &error));
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocumentMainWindowController* window = AppHarness::mainWindowController(shell.controller().documents().first());
    ASSERT_TRUE(window);
    QVariantList importedFiles;
    // The request for the import assistant is caught here, where its session would be made. A null
    // session is returned because the test needs only the request's "files" argument.
    window->setAssistantSessionMaker([&](const ORVDocumentWindowController::AssistantRequest& request) {
        importedFiles = request.arguments.value(QStringLiteral("files")).toList();
        return std::shared_ptr<ORVMAssistantSession>();
    });
    QTemporaryDir downloads;
    const QString statement = instanceTestsWriteFile(downloads, QStringLiteral("statement.ofx"));
    shell.delegate.openFilesAndLinks({statement});
    ASSERT_EQ(importedFiles.size(), 1);
    // The file was handed over as a plain path and reaches the assistant as a file URL.
    EXPECT_EQ(importedFiles.first().toUrl(), QUrl::fromLocalFile(statement));
    EXPECT_TRUE(shell.presenter->alerts.isEmpty());
    EXPECT_EQ(shell.controller().documents().size(), 1);
}

namespace {

// While the no-document alert shows, a second file arrives; then the alert is answered.
class InstanceTestsAlertPresenter final : public ScriptedPresenter {
public:
    std::function<void()> whileShowing;
    // Keeps the alert's texts, runs the callback while the alert is still unanswered, and only
    // then lets the base class give the scripted answer. Answering first would end the alert
    // before the second file arrives.
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        shownButtons = alert.buttons;
        informative = alert.informativeText;
        // Calling an empty `std::function` throws, so a test may leave the callback unset.
        if (whileShowing)
            whileShowing();
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
    QStringList shownButtons;
    QString informative;
};

} // namespace

TEST(InstanceTests, WithNoDocumentAnImportFileAsksAndASecondOneBeeps)
{
    struct Case {
        const char* name;
        int answer;
        int beeps; // the second file's
        int documents; // the new document set up from the file
    };
    // The answer decides only about the first file: Cancel leaves no document, the first button
    // makes one. The second file beeps once in both cases.
    for (const Case& c :
         {Case{"Cancel", NSAlertSecondButtonReturn, 1, 0}, Case{"Import Into New Document", NSAlertFirstButtonReturn, 1, 1}}) {
        SCOPED_TRACE(c.name);
        auto presenter = std::make_shared<InstanceTestsAlertPresenter>();
        AppHarness shell(presenter);
        QTemporaryDir downloads;
        const QString first = instanceTestsWriteFile(downloads, QStringLiteral("bank.qif"));
        const QString second = instanceTestsWriteFile(downloads, QStringLiteral("card.csv"));
        InstanceTestsBeeps beeps;
        bool flagWhileShowing = false;
        // Runs inside the delegate's handling of the first file. The flag is read before the
        // second file is opened, so it shows the state that file meets.
        presenter->whileShowing = [&] {
            flagWhileShowing = shell.delegate.isImportAlertShowing();
            shell.delegate.openFile(second);
        };
        presenter->alertAnswers = {c.answer};
        shell.delegate.openFilesAndLinks({first});
        // A single entry also proves that the second file raised no alert of its own.
        EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("There are no open documents")});
        EXPECT_EQ(presenter->informative, QStringLiteral("Would you like to import this data into a new document?"));
        EXPECT_EQ(presenter->shownButtons, (QStringList{QStringLiteral("Import Into New Document"), QStringLiteral("Cancel")}));
        EXPECT_TRUE(flagWhileShowing);
        // Checked after either answer: a flag left set would make later import files beep as well.
        EXPECT_FALSE(shell.delegate.isImportAlertShowing());
        EXPECT_EQ(beeps.count, c.beeps);
        EXPECT_EQ(shell.controller().documents().size(), c.documents);
    }
}

TEST(InstanceTests, AHandedDocumentPackageOpensOnceAndComesToTheFront)
{
    AppHarness shell;
    const QUrl budget = makePackage(shell.folder.path(), QStringLiteral("Budget"), {QStringLiteral("Cash")});
    shell.delegate.openFilesAndLinks({budget.toLocalFile()});
    ASSERT_EQ(shell.controller().documents().size(), 1);
    EXPECT_EQ(shell.controller().documents().first()->fileURL(), budget);
    // The same package, this time as a file URL instead of a path; both forms have to lead to the
    // document already open.
    shell.delegate.openFilesAndLinks({budget.toString()});
    EXPECT_EQ(shell.controller().documents().size(), 1) << "the open one is brought forward, not opened again";
    // A start without arguments while a document is open opens nothing more.
    shell.delegate.openFilesAndLinks({});
    EXPECT_EQ(shell.controller().documents().size(), 1);
    EXPECT_TRUE(shell.presenter->errors.isEmpty());
}

TEST(InstanceTests, AStartWithoutArgumentsAndNoDocumentReopensAsAtLaunch)
{
    // Cleared before the shell is built, so documents remembered from an earlier run cannot be
    // reopened in place of the untitled one.
    orv::UserDefaults::standard().removeObjectForKey(ORVDocumentsOpenAtTerminationDefaultsKey);
    AppHarness shell;
    shell.delegate.openFilesAndLinks({});
    ASSERT_EQ(shell.controller().documents().size(), 1);
    EXPECT_TRUE(shell.controller().documents().first()->fileURL().isEmpty());
}

TEST(InstanceTests, TheLaunchTakesLinksAndImportFilesAfterTheDocumentOpened)
{
    orv::UserDefaults::standard().removeObjectForKey(ORVDocumentsOpenAtTerminationDefaultsKey);
    AppHarness shell;
    QStringList opened;
    shell.delegate.setHelpAnchorOpener([&](const QString& anchor) { opened << anchor; });
    QTemporaryDir downloads;
    // The upper-case ending checks that import files are recognised whatever the case of their
    // extension.
    const QString statement = instanceTestsWriteFile(downloads, QStringLiteral("statement.OFX"));
    bool importedIntoUntitled = false;
    // The document does not exist until the launch opens it, so its session maker is installed the
    // moment it is added, ahead of the file's import.
    QObject::connect(&shell.controller(), &ORVDocumentController::documentAdded, [&](ORVDocument* document) {
        AppHarness::mainWindowController(document)->setAssistantSessionMaker(
            [&](const ORVDocumentWindowController::AssistantRequest& request) {
                // Compares the whole list, so the link handed over beside the file must not turn
                // up among the files.
                importedIntoUntitled =
                    request.arguments.value(QStringLiteral("files")).toList() == QVariantList{QUrl::fromLocalFile(statement)};
                return std::shared_ptr<ORVMAssistantSession>();
            });
    });
    shell.delegate.applicationDidFinishLaunching({QStringLiteral("tallora://help/getting-started"), statement});
    EXPECT_EQ(opened, QStringList{QStringLiteral("getting-started")});
    ASSERT_EQ(shell.controller().documents().size(), 1);
    EXPECT_TRUE(importedIntoUntitled) << "the file went into the document that opened, not into an alert";
    EXPECT_TRUE(shell.presenter->alerts.isEmpty());
}

TEST(InstanceTests, TheDesktopEntryClaimsTheDocumentTheImportTypesAndTheLinkScheme)
{
    const QDir resources(QStringLiteral(TALLORA_APP_SOURCES "/../../resources/desktop"));
    QFile entry(resources.filePath(QStringLiteral("tallora.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
    QHash<QString, QString> keys;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        // Splits at the first "=", so a value may hold more of them: "Exec=Tallora %U" gives the
        // key "Exec" and the value "Tallora %U". Group headings and blank lines have none and are
        // skipped.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("Tallora %U")) << "files and links both reach the program";
    // Lists in desktop entries usually end with ";", which would otherwise leave an empty last
    // part.
    const QStringList claimed = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const char* type :
         {"application/x-tallora-document", "application/x-ofx", "application/x-qif", "text/csv", "x-scheme-handler/tallora"})
        EXPECT_TRUE(claimed.contains(QString::fromUtf8(type))) << type;

    QFile types(resources.filePath(QStringLiteral("tallora-mime.xml")));
    ASSERT_TRUE(types.open(QIODevice::ReadOnly));
    const QString description = QString::fromUtf8(types.readAll());
    for (const char* glob : {"*.tallora", "*.ofx", "*.qfx", "*.qif"})
        EXPECT_TRUE(description.contains(QStringLiteral("pattern=\"%1\"").arg(QString::fromUtf8(glob)))) << glob;
}

// A second start without files, over the instance channel (two channels on a socket of the test's
// own): the running copy's frontmost document window comes forward, restored when minimised,
// though another window was active meanwhile and it is not the first document's.
TEST(InstanceTests, AStartWithoutFilesBringsTheFrontmostWindowForward)
{
    AppHarness shell;
    QTemporaryDir sockets;
    const QString path = sockets.filePath(QStringLiteral("instance.socket"));
    ORVInstanceChannel running(path);
    QString failure;
    ASSERT_TRUE(running.listen(&failure)) << failure.toStdString();
    // The delegate gets a pointer to a channel that stays the test's own. Being declared after
    // `shell`, the channel is destroyed before it.
    shell.delegate.listenForLaterStarts(&running);

    const QUrl first = makePackage(shell.folder.path(), QStringLiteral("First"), {QStringLiteral("Cash")});
    const QUrl second = makePackage(shell.folder.path(), QStringLiteral("Second"), {QStringLiteral("Cash")});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(first, true, &error));
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(second, true, &error));
    QWidget* firstWindow = nullptr;
    QWidget* secondWindow = nullptr;
    // The conditional picks which of the two pointers is assigned, so the test does not depend on
    // the order of `documents()`.
    for (ORVDocument* document : shell.controller().documents())
        (document->fileURL() == first ? firstWindow : secondWindow) = AppHarness::mainWindowController(document)->window();
    ASSERT_TRUE(firstWindow && secondWindow);
    firstWindow->show();
    secondWindow->show();
    // The user works in the second window, minimises it and turns to another program's window.
    secondWindow->activateWindow();
    // Activation arrives through the event loop. Without this wait the window could be minimised
    // before it was ever the active one, and there would be no frontmost window to remember.
    ASSERT_TRUE(processEventsUntil([&] { return secondWindow->isActiveWindow(); }));
    secondWindow->showMinimized();
    // A plain widget of this process that belongs to no document stands in for the other program.
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return otherProgram.isActiveWindow(); }));

    EXPECT_TRUE(instanceTestsHandOver(path, {})) << "the later start is answered and ends";
    EXPECT_TRUE(processEventsUntil([&] { return secondWindow->isActiveWindow(); })) << "the window the user had in front comes forward";
    // Being active is not enough: the window was minimised above and has to be restored as well.
    EXPECT_FALSE(secondWindow->isMinimized());
    EXPECT_FALSE(firstWindow->isActiveWindow());
    EXPECT_EQ(shell.controller().documents().size(), 2) << "nothing more opens";
}
