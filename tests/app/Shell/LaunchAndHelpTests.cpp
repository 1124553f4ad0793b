// The application's help through its one opener, the launch's status-monitor step and its folder
// for sync copies, activation and resignation, and the picture of the alert that asks where an import file goes.
#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVDocumentWindowState.h"
#include "app/Support/AppTestRender.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVHelp.h"

#include "BankServices/Status/ORVCStatusMonitor.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Network/ORVFReachability.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// A help folder of fixtures for the test's life.
struct LaunchAndHelpTestsHelp {
    // Pages and cache are separate folders, so the address handed to the opener tells which of the
    // two files the browser gets: the help test expects the one under the cache.
    QTemporaryDir pages;
    QTemporaryDir cache;
    LaunchAndHelpTestsHelp()
    {
        // The one page of the folder, so "reconcile" is the one anchor with a file behind it. The
        // QFile is local: leaving the constructor closes it and writes out its text before a test
        // can read the page.
        QFile page(pages.filePath(QStringLiteral("reconcile.html")));
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Reconciling an account</h1></body></html>\n");
        orvSetHelpFolder(pages.path());
    }
    // Runs before the members are destroyed, so the help setting is emptied while the folder it
    // points to still exists, and later tests do not inherit a deleted path.
    ~LaunchAndHelpTestsHelp() { orvSetHelpFolder({}); }
};

} // namespace

// The recording opener is set on the harness's delegate while the anchors go in through a free
// function, so the way from that function to the delegate is covered too.
TEST(LaunchAndHelpTests, HelpOpensThroughTheOneOpenerAsTheBundledPageInTheBrowser)
{
    AppHarness shell;
    LaunchAndHelpTestsHelp help;
    shell.delegate.setHelpCacheFolder(help.cache.path());
    QList<QUrl> opened;
    shell.delegate.setURLOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct Case {
        const char* anchor;
        bool opens;
        const char* logged;
    };
    // "reconcile" has a page; "budgets" is a plain name without one and gets a message of its own.
    // The other three are no plain names (two hold path parts, one is empty) and share one
    // message.
    for (const Case& c : {Case{"reconcile", true, nullptr}, Case{"budgets", false, "The help has no page for \"budgets\""},
                          Case{"../reconcile", false, "no plain anchor name"}, Case{"..", false, "no plain anchor name"},
                          Case{"", false, "no plain anchor name"}}) {
        SCOPED_TRACE(c.anchor);
        // The list is shared by the cases: without this, the address from "reconcile" would still
        // be there when "budgets" expects an empty one.
        opened.clear();
        // A capture for each case, since the last three expect the same text and one refusal's
        // message must not pass for the next one's.
        orvtest::LogCapture log;
        orvOpenHelpAnchor(QString::fromUtf8(c.anchor));
        if (c.opens) {
            const QString copy = QDir(help.cache.path()).filePath(QStringLiteral("reconcile.html"));
            // Comparing whole lists checks the address and also that the opener was called exactly
            // once.
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(copy)}) << "the copy the browser can read";
            QFile shown(copy);
            ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
            EXPECT_TRUE(shown.readAll().contains("Reconciling an account"));
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines().join(QLatin1Char('\n')).toStdString();
        }
    }
    // A link of the program's own scheme takes the same way.
    opened.clear();
    shell.delegate.openFilesAndLinks({QStringLiteral("tallora://help/reconcile")});
    EXPECT_EQ(opened.size(), 1);
    // Tests that count instead replace the opener as a whole.
    QStringList anchors;
    shell.delegate.setHelpAnchorOpener([&](const QString& anchor) { anchors << anchor; });
    orvOpenHelpAnchor(QStringLiteral("reconcile"));
    // Turned away before the replaced opener is asked, so the check of the name holds on this way
    // as well: two calls, one noted anchor.
    orvOpenHelpAnchor(QStringLiteral("a/b"));
    EXPECT_EQ(anchors, QStringList{QStringLiteral("reconcile")});
}

// Builds a bare delegate on settings in a temporary folder instead of using the harness. The
// locals are destroyed in reverse, so the delegate goes before the environment, the settings and
// the notification center it was built on.
TEST(LaunchAndHelpTests, TheStatusMonitorGetsItsChannelAndTheFeedOfTheSettings)
{
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    orvRegisterApplicationDefaults(defaults, false, {});
    ORVApplicationEnvironment environment;
    environment.setUserDefaults(defaults);
    ORVApplicationDelegate delegate(environment);
    for (const bool requests : {true, false}) {
        SCOPED_TRACE(requests ? "the program" : "a review run");
        // A new monitor for each pass: a feed left from the first pass would otherwise be there
        // when the second expects an empty address.
        const auto monitor = std::make_shared<ORVCStatusMonitor>(QStringLiteral("Tallora"), NSOperatingSystemVersion{7, 5, 0},
                                                                 NSOperatingSystemVersion{6, 1, 0});
        delegate.setRequestsAtLaunch(requests);
        delegate.configureStatusMonitor(*monitor);
        EXPECT_EQ(monitor->channelSource(), 1);
        EXPECT_EQ(monitor->statusFeedURL(), requests ? orvStatusBoardURLEndpoint(defaults) : QUrl());
    }
    // Keeps the comparison in the loop from passing on two empty addresses, as an empty URL has no
    // scheme.
    EXPECT_EQ(orvStatusBoardURLEndpoint(defaults).scheme(), QStringLiteral("https"));
}

// Cloud syncs keep their temporary copies in this instance's working folder once its lock is held,
// so a copy left by a crash goes with the folders of instances no longer running.
TEST(LaunchAndHelpTests, TheLaunchKeepsSyncCopiesInTheInstancesWorkingFolder)
{
    AppHarness shell;
    shell.delegate.setRequestsAtLaunch(false);
    // The root is static and outlives the harness. Emptied first, so that the value read after the
    // launch step comes from that step; emptied again after reading, so that later tests do not
    // inherit this folder.
    ORVSSyncOperation::setTemporaryCacheRoot(QString());
    shell.delegate.applicationWillFinishLaunching();
    const QString root = ORVSSyncOperation::temporaryCacheRoot();
    ORVSSyncOperation::setTemporaryCacheRoot(QString());
    const QString instance = ORVApplicationDelegate::instanceWorkingDirectory(false).toLocalFile();
    // Two empty strings would compare equal below, so an instance without a folder has to fail
    // here.
    ASSERT_FALSE(instance.isEmpty());
    EXPECT_EQ(root, instance);
    EXPECT_TRUE(ORVApplicationDelegate::workingFolderIsInUse(root)) << "the folder is this running instance's";
}

TEST(LaunchAndHelpTests, ActivationRefreshesTheCatalogueAndWatchesReachability)
{
    AppHarness shell;
    int refreshes = 0;
    // Counts instead of refreshing. The expected totals are 1 after the first activation, 2 after
    // the second and still 2 once requests at launch are off.
    shell.delegate.setCatalogueRefresher([&] { ++refreshes; });
    shell.delegate.applicationWillBecomeActive();
    shell.delegate.applicationDidBecomeActive();
    EXPECT_EQ(refreshes, 1);
    // Holding the pointer keeps the first watcher alive, so the later comparison cannot be met by
    // a new watcher made at the same address.
    const std::shared_ptr<ORVFReachability> watcher = shell.delegate.reachability();
    ASSERT_TRUE(watcher) << "made on the first activation and kept";
    shell.delegate.applicationDidResignActive();
    shell.delegate.applicationWillBecomeActive();
    shell.delegate.applicationDidBecomeActive();
    EXPECT_EQ(refreshes, 2) << "every activation asks";
    EXPECT_EQ(shell.delegate.reachability(), watcher);
    // A review run asks nothing of the maker's site.
    shell.delegate.setRequestsAtLaunch(false);
    shell.delegate.applicationWillBecomeActive();
    EXPECT_EQ(refreshes, 2);
    shell.delegate.applicationDidResignActive();
}

TEST(LaunchAndHelpTests, PictureOfTheAlertForAnImportFileWithNoDocument)
{
    AppHarness shell;
    // Lets the harness's presenter show through widgets, so a real message box comes up that can
    // be found, drawn and clicked.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    QTemporaryDir downloads;
    QFile statement(downloads.filePath(QStringLiteral("statement.ofx")));
    ASSERT_TRUE(statement.open(QIODevice::WriteOnly));
    statement.write("OFXHEADER:100\n");
    // Closing writes the buffered header to disk before the delegate is given the path.
    statement.close();
    shell.delegate.openFile(statement.fileName());
    QMessageBox* box = nullptr;
    // Events are processed while looking, as the box need not be visible when openFile returns.
    // The assertion has to stop the test on failure, because the lines below dereference the box.
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                box = shown;
        }
        return box != nullptr;
    }));
    EXPECT_EQ(box->text(), QStringLiteral("There are no open documents"));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Import Into New Document"));
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(renderWidget(box, QStringLiteral("Shell/no-document-import-alert")).picture.isEmpty());
    EXPECT_TRUE(shell.delegate.isImportAlertShowing());
    // Takes the cancel way, which must end the alert without making a document. The flag is
    // awaited, as it need not fall within the click.
    box->escapeButton()->click();
    EXPECT_TRUE(processEventsUntil([&] { return !shell.delegate.isImportAlertShowing(); }));
    EXPECT_TRUE(shell.controller().documents().isEmpty());
}

TEST(LaunchAndHelpTests, AtTerminationEveryOpenDocumentStoresItsWindowsState)
{
    AppHarness shell;
    const QUrl budget = makePackage(shell.folder.path(), QStringLiteral("Budget"), {QStringLiteral("Cash")});
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(budget, true, &error));
    orv::UserDefaults& defaults = shell.environment.userDefaults();
    const QString key = ORVDocumentWindowState::documentUIStateKey(budget);
    // Drops a record that opening the window may have stored, so what is read afterwards was
    // written by applicationWillTerminate. A missing record reads as an empty map and so as an
    // empty list, which fails the expectation.
    defaults.removeObjectForKey(key);
    shell.delegate.applicationWillTerminate();
    const QVariantMap stored = defaults.objectForKey(key).toMap();
    EXPECT_FALSE(stored.value(QStringLiteral("windowState")).toList().isEmpty()) << "the shown main window's record";
    defaults.removeObjectForKey(key);
}

TEST(LaunchAndHelpTests, TheSyncedDocumentsAssistantGetsASignInOfItsOwn)
{
    AppHarness shell;
    QTemporaryDir resources;
    // Empty files will do: the command's validator is satisfied by them, and the runner set below
    // notes the sessions instead of showing them.
    for (const char* extension : {".states", ".screens"}) {
        QFile file(resources.filePath(QStringLiteral("sync-documents-assistant") + QLatin1String(extension)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder of assistants without the documents assistant.
    QTemporaryDir withoutIt;
    orvSetAssistantResourceFolder(withoutIt.path());
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVShellActions::showSyncDocuments, nullptr, &shell.delegate))
        << "off while the assistant's resources are missing";
    orvSetAssistantResourceFolder(resources.path());
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::showSyncDocuments, nullptr, &shell.delegate));
    QList<std::pair<ORVMAssistantSessionPtr, QString>> runs;
    shell.delegate.setAssistantRunner([&](const ORVMAssistantSessionPtr& session, const QString& title) { runs.append({session, title}); });
    // Sent twice from the same delegate, as one run could not tell a sign-in made for each
    // assistant from one that is kept.
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::showSyncDocuments, &shell.delegate));
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::showSyncDocuments, &shell.delegate));
    // Put back before the runs are examined, so that a failed assertion there does not leave later
    // tests with this folder.
    orvSetAssistantResourceFolder({});
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.first().second, QStringLiteral("Cloud Sync Documents"));
    EXPECT_TRUE(runs.first().first->statesURL().toLocalFile().endsWith(QStringLiteral("/sync-documents-assistant.states")));
    const auto first = orvSessionAuthenticationController(*runs.at(0).first);
    const auto second = orvSessionAuthenticationController(*runs.at(1).first);
    // One missing controller would count as different from the other and pass the comparison, so
    // both must be there first.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "a new sign-in each time";
    EXPECT_EQ(first->serviceURL(), orvAuthServicesURLEndpoint(shell.environment.userDefaults()));
}
