// The preferences window: its three panes and how switching keeps the window's top edge, the
// switches with their derived values, the connectivity log, the autosave delay, the log files,
// the reset of remembered warnings, the update check, the application's "Preferences…", and
// pictures of each pane.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Controllers/ORVPreferencesWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocumentController.h"

#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test its own settings file, notification center, document controller and preferences
// controller. Calls that would leave the program, opening a URL and checking for updates, are
// replaced by recorders.
class PreferencesWindowTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The settings file lies in the temporary folder, so the tests neither read nor change the
        // user's own settings.
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")), &center);
        orvRegisterApplicationDefaults(*defaults, false, folder.path());
        // The environment is filled before the two controllers are made, since both are
        // constructed from it.
        environment.setUserDefaults(*defaults);
        environment.setNotificationCenter(center);
        documents = std::make_unique<ORVDocumentController>(environment);
        controller = std::make_unique<ORVPreferencesWindowController>(environment, documents.get());
        // Without animation a pane switch is finished when showPane returns, so tests can check
        // title and geometry at once. The test of the animation sets its own duration.
        controller->setAnimationDuration(0);
        // Records the URL instead of opening it. The returned true reports success; one test puts
        // in an opener that returns false.
        controller->setURLOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        controller->setUpdateCheck([this] { ++updateChecks; });
    }
    void TearDown() override
    {
        // The preferences controller goes first, because it was given a plain pointer to the
        // document controller.
        controller.reset();
        documents.reset();
    }

    // Finds a box by its object name, and gives null if there is none. Renaming a control in the
    // window therefore breaks the tests that use it.
    QCheckBox* box(const QString& name) const { return controller->window()->findChild<QCheckBox*>(name); }

    // The order of these members matters, as they are destroyed from last to first: the settings
    // go before the center they point to, and the folder is removed last.
    QTemporaryDir folder;
    orv::NotificationCenter center;
    std::unique_ptr<orv::UserDefaults> defaults;
    ORVApplicationEnvironment environment;
    std::unique_ptr<ORVDocumentController> documents;
    std::unique_ptr<ORVPreferencesWindowController> controller;
    QList<QUrl> opened;
    int updateChecks = 0;
};

} // namespace

// Checks the toolbar, the title and the shown view together, since a switch has to change all
// three.
TEST_F(PreferencesWindowTests, TheWindowOpensOnGeneralWithThreeExclusivePanes)
{
    QMainWindow* window = controller->window();
    EXPECT_EQ(controller->currentView(), controller->generalView());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences"));
    const QList<QAction*> items = controller->toolbar()->actions();
    QStringList identifiers;
    // Only checkable actions count as panes, so the toolbar may hold other items as well. The
    // indexes used below still need the three panes to come first.
    for (QAction* item : items)
        if (item->isCheckable())
            identifiers << item->objectName();
    EXPECT_EQ(identifiers,
              (QStringList{QStringLiteral("General Preferences Toolbar Item"), QStringLiteral("Appearance Preferences Toolbar Item"),
                           QStringLiteral("Advanced Preferences Toolbar Item")}));
    ASSERT_GE(items.size(), 3) << "the items of the three panes";
    EXPECT_TRUE(items.at(0)->isChecked());
    // Triggers the action as a click on the item would. The later showPane calls take the other
    // way in, and the toolbar's check mark has to follow there too.
    items.at(1)->trigger();
    EXPECT_EQ(controller->currentView(), controller->displayView());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Import Preferences"));
    EXPECT_FALSE(items.at(0)->isChecked());
    EXPECT_TRUE(items.at(1)->isChecked());
    // The argument is the pane's tag, not its position: 4 selects the third item.
    controller->showPane(4);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Advanced Preferences"));
    EXPECT_TRUE(items.at(2)->isChecked());
    controller->showPane(17);
    EXPECT_EQ(controller->currentView(), controller->generalView()) << "any other tag gives General";
}

TEST_F(PreferencesWindowTests, ChoosingTheShownPaneChangesNothing)
{
    controller->showWindow();
    QMainWindow* window = controller->window();
    controller->showPane(ORVPreferencesWindowController::Import);
    // A title the controller would never set. If choosing the shown pane ran the switch again, the
    // pane's own title would replace it.
    window->setWindowTitle(QStringLiteral("marker"));
    const QRect frame = window->geometry();
    controller->showPane(ORVPreferencesWindowController::Import);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("marker"));
    EXPECT_EQ(window->geometry(), frame);
    window->close();
}

// The window grows and shrinks at its bottom edge. The test goes from the tallest pane to the
// shortest and back, the first way without animation and the second with it.
TEST_F(PreferencesWindowTests, SwitchingPanesKeepsTheTopEdgeAndFitsThePane)
{
    controller->showWindow();
    QMainWindow* window = controller->window();
    QList<std::pair<int, QWidget*>> panes{{ORVPreferencesWindowController::General, controller->generalView()},
                                          {ORVPreferencesWindowController::Import, controller->displayView()},
                                          {ORVPreferencesWindowController::Advanced, controller->advancedView()}};
    // Sorted by height, tallest first, so the test does not depend on which pane happens to be the
    // tallest when their contents change.
    std::sort(panes.begin(), panes.end(), [this](const auto& a, const auto& b) {
        return controller->paneSize(a.second).height() > controller->paneSize(b.second).height();
    });
    // With panes of equal height the window would not resize, and the checks on the top edge would
    // prove nothing.
    ASSERT_GT(controller->paneSize(panes.first().second).height(), controller->paneSize(panes.last().second).height());

    controller->showPane(panes.first().first);
    const int top = window->geometry().top();
    // While the toolbar shows, the window is 78 higher than its pane: a pane of 300 gives a window
    // of 378. With the toolbar hidden the addition falls away, as the next test shows.
    EXPECT_EQ(window->geometry().height(), controller->paneSize(panes.first().second).height() + 78);
    controller->showPane(panes.last().first); // tall to short
    EXPECT_EQ(window->geometry().top(), top);
    EXPECT_EQ(window->geometry().height(), controller->paneSize(panes.last().second).height() + 78);
    EXPECT_EQ(window->centralWidget()->height(), controller->paneSize(panes.last().second).height()) << "the pane fills what is left";

    // Animated: the empty view shows while the window resizes, then the pane.
    controller->setAnimationDuration(120);
    // With a duration set, showPane returns while the resize is still to come, so the state in
    // between can be checked right after it.
    controller->showPane(panes.first().first);
    auto* stack = qobject_cast<QStackedWidget*>(window->centralWidget());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), controller->emptyView());
    // The animation needs a running event loop, so events are processed until the pane has
    // replaced the empty view. The geometry checks that follow rely on the window having its final
    // size by then.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return stack->currentWidget() == panes.first().second; }));
    EXPECT_EQ(window->geometry().top(), top);
    EXPECT_EQ(window->geometry().height(), controller->paneSize(panes.first().second).height() + 78);
    window->close();
}

TEST_F(PreferencesWindowTests, WithTheToolbarHiddenTheWindowIsThePanesHeight)
{
    controller->showWindow();
    // Hidden before the switch, because the switch is what works out the window's height. The pane
    // chosen next is not the one shown at the start, so the switch really takes place.
    controller->toolbar()->hide();
    controller->showPane(ORVPreferencesWindowController::Advanced);
    EXPECT_EQ(controller->window()->geometry().height(), controller->paneSize(controller->advancedView()).height());
    controller->window()->close();
}

// The delay is kept in seconds but shown in whole minutes. A change has to reach both the stored
// setting and the document controller, so the test reads both each time.
TEST_F(PreferencesWindowTests, TheAutosaveSliderAndCheckboxSetTheDelayInWholeMinutes)
{
    controller->window();
    QCheckBox* checkbox = box(QStringLiteral("autosavingDelayCheckbox"));
    ASSERT_TRUE(checkbox);
    EXPECT_TRUE(checkbox->isChecked()) << "60 seconds at launch";

    // Five on the slider is 5 × 60 = 300 seconds.
    controller->autosaveSliderDidChange(5);
    EXPECT_EQ(defaults->objectForKey(ORVAutosavingDelayDefaultsKey).toLongLong(), 300);
    EXPECT_EQ(documents->autosavingDelay(), 300);
    EXPECT_EQ(controller->window()->findChild<QLabel*>(QStringLiteral("autosavingDelayLabel"))->text(), QStringLiteral("5 minutes"));

    // Off is stored as a delay of 0; there is no separate setting for it.
    checkbox->click(); // off
    EXPECT_EQ(defaults->objectForKey(ORVAutosavingDelayDefaultsKey).toLongLong(), 0);
    EXPECT_EQ(documents->autosavingDelay(), 0);
    EXPECT_FALSE(checkbox->isChecked());
    // Switching on again gives one minute, not the five minutes chosen before: the earlier value
    // is not remembered.
    checkbox->click(); // on
    EXPECT_EQ(defaults->objectForKey(ORVAutosavingDelayDefaultsKey).toLongLong(), 60);
    EXPECT_EQ(documents->autosavingDelay(), 60);

    // 2.7 becomes 2 whole minutes, so 120 seconds and not 162.
    controller->setAutosavingDelay(2.7);
    EXPECT_EQ(documents->autosavingDelay(), 120) << "minutes are rounded down";

    struct Case {
        int seconds;
        int minutes;
        bool checked;
    };
    // 90 seconds count as 1 minute and 59 as 0. The box follows the whole minutes, so at 59
    // seconds it is off although the delay itself is not zero.
    for (const Case& c : {Case{90, 1, true}, Case{0, 0, false}, Case{59, 0, false}}) {
        SCOPED_TRACE(c.seconds);
        // Sets the delay past the preferences window, so values can be tried that are no whole
        // minutes.
        documents->setAutosavingDelay(c.seconds);
        EXPECT_EQ(controller->autosavingDelay(), c.minutes);
        // A second controller on the same environment shows what a newly opened window makes of
        // the delay.
        ORVPreferencesWindowController fresh(environment, documents.get());
        fresh.window();
        EXPECT_EQ(fresh.window()->findChild<QCheckBox*>(QStringLiteral("autosavingDelayCheckbox"))->isChecked(), c.checked);
    }
}

// One box stands for two settings: a click writes both, and either one alone is enough to show it
// as on.
TEST_F(PreferencesWindowTests, TheConnectivityLogWritesBothKeysAndReadsEither)
{
    controller->window();
    QCheckBox* log = box(QStringLiteral("logConnectivity"));
    EXPECT_FALSE(log->isChecked());
    log->click();
    EXPECT_TRUE(defaults->boolForKey(ORVCOFXLoggingDefault));
    EXPECT_TRUE(defaults->boolForKey(ORVSDirectAccessLoggingDefault));
    log->click();
    EXPECT_FALSE(defaults->boolForKey(ORVCOFXLoggingDefault));
    EXPECT_FALSE(defaults->boolForKey(ORVSDirectAccessLoggingDefault));
    // Both keys are off when a round begins, and each round turns its key off again at the end, so
    // each key is tried alone.
    for (const QString& key : {ORVCOFXLoggingDefault, ORVSDirectAccessLoggingDefault}) {
        defaults->setBool(true, key);
        EXPECT_TRUE(controller->logConnectivity());
        // Nothing was clicked here; the box has to notice a setting that was changed from
        // elsewhere.
        EXPECT_TRUE(log->isChecked()) << "the control follows the settings";
        defaults->setBool(false, key);
        EXPECT_FALSE(log->isChecked());
    }
}

// A box may show something other than its stored key: the value shown also depends on other
// switches, while a click stores only the key of the box itself.
TEST_F(PreferencesWindowTests, DerivedSwitchesShowTheirDerivedValueAndStoreTheirOwnKey)
{
    controller->window();
    defaults->setBool(true, ORVDownloadTransactionsDefault);
    defaults->setBool(true, ORVDocumentCloudSyncDefault);
    defaults->setBool(true, ORVDownloadSecurityPricesDefault);
    // The three keys above are on, but the refreshing they depend on is off. The boxes must then
    // be off and disabled, with their own keys left alone.
    defaults->setBool(false, ORVAutorefreshDefault);
    for (const char* name : {"orvDocumentDownloadTransactionData", "orvDocumentCloudSync", "orvDownloadSecurityPrices"}) {
        SCOPED_TRACE(name);
        QCheckBox* dependant = box(QString::fromLatin1(name));
        ASSERT_TRUE(dependant);
        EXPECT_FALSE(dependant->isChecked()) << "off while refreshing is off";
        EXPECT_FALSE(dependant->isEnabled());
    }
    box(QStringLiteral("orvDocumentAutorefreshEnabled"))->click();
    EXPECT_TRUE(defaults->boolForKey(ORVAutorefreshDefault));
    // The box comes back on without a click, because its own key stayed true the whole time. Had
    // switching off refreshing overwritten that key, the user's choice would be lost.
    EXPECT_TRUE(box(QStringLiteral("orvDocumentCloudSync"))->isChecked());
    EXPECT_TRUE(box(QStringLiteral("orvDocumentCloudSync"))->isEnabled());

    // A click stores the switch's own key only.
    box(QStringLiteral("orvApplyImportRules"))->click();
    // The switch was on beforehand, so one click turns it off.
    EXPECT_FALSE(defaults->boolForKey(ORVApplyImportRulesDefault));
    EXPECT_TRUE(defaults->boolForKey(ORVCleanImportedTransactionsDefault));
    EXPECT_FALSE(controller->switchValue(QStringLiteral("orvApplyImportRules")));
    box(QStringLiteral("orvCleanImportedTransactions"))->click();
    // After the two clicks above this box shows off although its own key is still true, as the
    // next line checks: its value is derived from other switches.
    EXPECT_FALSE(box(QStringLiteral("orvUseImportedBankCategories"))->isChecked());
    EXPECT_TRUE(defaults->boolForKey(ORVUseImportedBankCategoriesDefault));

    // A plain switch for comparison: it was off, and the click stores true.
    box(QStringLiteral("preserveFailedDirectAccessAccounts"))->click();
    EXPECT_TRUE(defaults->boolForKey(ORVBankServicesPreserveItemsDefault));
    EXPECT_FALSE(controller->appStoreChannel());
}

TEST_F(PreferencesWindowTests, TheLogFilesAreShownInTheirFolderAndDeleted)
{
    controller->window();
    const QString directAccess = defaults->stringForKey(ORVSDirectAccessLoggingFilePathDefault);
    const QString ofx = defaults->stringForKey(ORVCOFXLoggingFilePathDefault);
    ASSERT_FALSE(directAccess.isEmpty());
    ASSERT_FALSE(ofx.isEmpty());
    // Writes both files so that there is something to show and delete. Each QFile closes at the
    // end of its round, so no handle is open when the files are deleted.
    for (const QString& path : {directAccess, ofx}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("log");
    }
    controller->window()->findChild<QPushButton*>(QStringLiteral("showConnectionLogFiles"))->click();
    ASSERT_EQ(opened.size(), 1);
    // What is opened is the folder holding the log, not the log file itself.
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(QFileInfo(directAccess).absolutePath()));

    QFile::remove(directAccess); // a missing file is skipped without a word
    controller->window()->findChild<QPushButton*>(QStringLiteral("deleteLogFiles"))->click();
    EXPECT_FALSE(QFile::exists(ofx));

    // The OFX path is still set, yet nothing more is opened: showing the files goes by the direct
    // access path.
    defaults->setObject(QString(), ORVSDirectAccessLoggingFilePathDefault);
    controller->showConnectionLogFiles();
    EXPECT_EQ(opened.size(), 1) << "no log path, nothing to show";
    // One path is now unset and the other file is already gone. The call has nothing left to
    // delete and must simply return.
    controller->deleteLogFiles();
}

// Show Log Files says in the pane what it could not do: no log written yet, or no file manager.
TEST_F(PreferencesWindowTests, ShowLogFilesSaysWhyItShowsNothing)
{
    controller->window();
    auto* note = controller->window()->findChild<QLabel*>(QStringLiteral("logFilesNote"));
    ASSERT_TRUE(note);
    // The local name hides the fixture's folder, hence this->folder. The folder is only named
    // here, not made, which is the state before any log has been written.
    const QString folder = this->folder.filePath(QStringLiteral("logs"));
    defaults->setObject(QDir(folder).filePath(QStringLiteral("DA-activity.txt")), ORVSDirectAccessLoggingFilePathDefault);
    controller->showConnectionLogFiles();
    EXPECT_TRUE(opened.isEmpty()) << "no folder to open";
    // Only the beginning of the note is checked, so the text after this sentence may change
    // freely.
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Tallora has written no log files yet."))) << note->text().toStdString();

    // Now the folder exists, though still without a log file in it. That is enough for the opener
    // to be called.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Reports failure, as when no file manager answers, but still records the URL. So the test can
    // tell a failed attempt from none at all.
    controller->setURLOpener([this](const QUrl& url) {
        opened << url;
        return false;
    });
    controller->showConnectionLogFiles();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(note->text(),
              QStringLiteral("No file manager is set up on this computer to show the folder. The log files are in %1.").arg(folder));
    // Brings up the Advanced pane before the picture is taken.
    controller->showPane(ORVPreferencesWindowController::Advanced);
    apptest::renderWidget(controller->window(), QStringLiteral("Shell/preferences-advanced-no-file-manager"));

    controller->setURLOpener([this](const QUrl& url) {
        opened << url;
        return true;
    });
    // The note from the failed attempt is still there. A successful one has to clear it, or the
    // pane would go on naming a problem that is over.
    controller->showConnectionLogFiles();
    EXPECT_TRUE(note->text().isEmpty()) << "an opened folder needs no word";
}

TEST_F(PreferencesWindowTests, ResetForgetsEveryRememberedWarningAnswer)
{
    // Two names are remembered, so a reset that cleared just one of them would fail.
    orvSetSuppressWarningDialog(*defaults, true, QStringLiteral("a"));
    orvSetSuppressWarningDialog(*defaults, true, QStringLiteral("b"));
    controller->window()->findChild<QPushButton*>(QStringLiteral("resetAlertDialogs"))->click();
    EXPECT_FALSE(orvSuppressWarningDialogForSetting(*defaults, QStringLiteral("a")));
    EXPECT_FALSE(orvSuppressWarningDialogForSetting(*defaults, QStringLiteral("b")));
}

TEST_F(PreferencesWindowTests, TheUpdateCheckRunsOnlyWhenSwitchedOn)
{
    // The check is on by default, so the first click below switches it off and the second on
    // again.
    QCheckBox* updates = box(QStringLiteral("alwaysCheckForUpdates"));
    ASSERT_TRUE(updates->isChecked());
    updates->click();
    EXPECT_FALSE(defaults->boolForKey(ORVAlwaysCheckForUpdatesDefault));
    EXPECT_EQ(updateChecks, 0) << "switched off: no check";
    updates->click();
    EXPECT_TRUE(defaults->boolForKey(ORVAlwaysCheckForUpdatesDefault));
    // Exactly one check for the two clicks: only switching on starts it, and it does so at once.
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(PreferencesWindowTests, ThePreferencesCommandOpensTheWindow)
{
    // The harness brings its own application delegate with its own preferences controller; the
    // fixture's controller plays no part in sending the action.
    apptest::AppHarness harness;
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::openPreferences, &harness.delegate));
    ORVPreferencesWindowController* shown = harness.delegate.preferencesWindowController();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->window()->isVisible());
    // The fixture has made a preferences controller too, but the shared one has to be the one the
    // command opened.
    EXPECT_EQ(ORVPreferencesWindowController::sharedPreferences(), shown);
    shown->window()->close();
}

TEST_F(PreferencesWindowTests, TheKeyboardChoosesPanesAndClosesTheWindow)
{
    controller->showWindow();
    QMainWindow* window = controller->window();
    // Key presses are meant for the active window, and becoming active can take a moment, so the
    // test waits for it and stops if it never happens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The digit is the pane's position in the toolbar, not its tag: Ctrl+3 shows Advanced, whose
    // tag is 4.
    QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(controller->currentView(), controller->advancedView());
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(controller->currentView(), controller->displayView());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PreferencesWindowTests, PicturesOfTheThreePanes)
{
    controller->showWindow();
    // The tags of the three panes, which are not consecutive. Any other number would fall back to
    // General and give a second picture of the same pane.
    for (int tag : {0, 2, 4}) {
        controller->showPane(tag);
        QMainWindow* window = controller->window();
        // The tag is part of the file name, so each pane gets a picture of its own.
        const apptest::RenderedFiles files = apptest::renderWidget(window, QStringLiteral("Shell/preferences-pane-%1").arg(tag));
        EXPECT_FALSE(files.picture.isEmpty());
        // The text dump marks text that does not fit its widget, so a label that has grown too
        // long for its pane fails here without anyone looking at the picture.
        EXPECT_FALSE(apptest::widgetTextDump(window).contains(QStringLiteral("[clipped]")));
    }
    controller->window()->close();
}
