// The setup assistant of every new document, run for real on a new document of the harness as a
// sheet on its window: where the data comes from, the home or business categories with the
// currency and the fiscal year, the first save (to a destination, through the panel, failing),
// the last screen, and cancelling. Panels and alerts are answered by the scripted presenter, as a
// new user would; each screen is pictured.
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"
#include "app/Support/AppTestEvents.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "Shell/ORVShellActions.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using documentsetuptest::SetupAssistantTests;
using documentsetuptest::storedDocument;

namespace {

// The pop-up is looked up by object name among all descendants of the window, so a missing or
// renamed one gives null. The caller checks all its pointers in one assertion before using them.
QComboBox* setupAssistantTestsPopUp(QWidget* window, const char* name)
{
    return window->findChild<QComboBox*>(QString::fromLatin1(name));
}

// The longest way of a fresh document: home categories, the save through the panel, the nested
// account set-up, the last screen and then what was stored. The choices differ from the defaults
// (EUR for USD, 6 April for 1 January), so a default that slipped through to the document would
// fail the last checks.
TEST_F(SetupAssistantTests, StartingFreshWithHomeCategoriesSavesTheChosenCurrencyAndFiscalYear)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>()) << title().toStdString();
    EXPECT_EQ(title(), QStringLiteral("Welcome to Tallora"));
    EXPECT_EQ(choice(QStringLiteral("createNewDocumentButton"))->title(), QStringLiteral("Start Fresh"));
    EXPECT_EQ(choice(QStringLiteral("otherSoftwareButton"))->title(), QStringLiteral("Import"));
    // The expected visibility is asked from the registry of shared step actions, not written down
    // as true or false, so the check holds with and without a registered cloud-sync set-up.
    EXPECT_EQ(choice(QStringLiteral("previousVersionButton"))->isVisibleTo(assistant->window()),
              ORVMAssistantActionStep::hasSharedStepAction(ORVDocumentSetupActions::runSyncSetupSession))
        << "without the cloud-sync set-up no cloud-sync document can be made";
    render(QStringLiteral("initial-source"));

    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << title().toStdString();
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::startFreshChosen);
    // The window stays the same while the steps change, so this pointer is used again on the last
    // screen. The three pop-ups belong to the category screen and are not touched after it.
    QWidget* window = assistant->window();
    QComboBox* currency = setupAssistantTestsPopUp(window, "currencyPopUp");
    QComboBox* month = setupAssistantTestsPopUp(window, "fiscalMonthPopUp");
    QComboBox* day = setupAssistantTestsPopUp(window, "fiscalDayPopUp");
    ASSERT_TRUE(currency && month && day);
    EXPECT_EQ(currency->currentData().toString(), QStringLiteral("USD")) << "the test locale's currency";
    EXPECT_EQ(month->currentData().toUInt(), 1u);
    EXPECT_EQ(day->currentData().toUInt(), 1u);
    // The entries are found by their data and not by their text. A code that is not in the list
    // gives index -1, which clears the selection, and the stored values checked at the end would
    // then be wrong.
    currency->setCurrentIndex(currency->findData(QStringLiteral("EUR")));
    month->setCurrentIndex(month->findData(4));
    day->setCurrentIndex(day->findData(6));
    render(QStringLiteral("categories"));

    // The answer has to be queued before the choice, because choosing the categories leads
    // straight to the save. With an empty queue the panel counts as cancelled, as the test of the
    // failed save shows.
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Household")));
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    // Saved and without accounts: the account-setup assistant runs; whatever ends it, this one goes on.
    ASSERT_TRUE(waitForTitle(QStringLiteral("Fixture Account Setup"))) << title().toStdString();
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Household")));
    // The next tests leave the nested assistant with Finish; this one takes its other way out, so
    // both are seen to lead on to the account classes.
    ASSERT_TRUE(click(QStringLiteral("Other End")));
    ASSERT_TRUE(passAccountClasses()) << title().toStdString();
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>())
        << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    EXPECT_EQ(configuration()->categoryType, ORVDocumentCategoryType::home);
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QStringLiteral("; ")).toStdString();
    // Checked a second time, after the steps that follow the save: none of them may have moved the
    // document elsewhere.
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Household")));
    // The screen says the document is saved: what the steps after the save changed is saved too.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !document->isDocumentEdited(); })) << "the title would show an unsaved document";
    QPushButton* accounts = navigationButton(QStringLiteral("Add Accounts…"));
    ASSERT_TRUE(accounts);
    // isVisibleTo asks whether the button would show if the window did, so a hidden button is told
    // from one whose window is not on the screen. After an import with accounts the same button is
    // expected to be hidden.
    EXPECT_TRUE(accounts->isVisibleTo(window)) << "a document without accounts offers to add some";
    render(QStringLiteral("complete-with-accounts-button"));

    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(document->autorefresh());
    // The checks from here on read what the document holds, not the configuration the screens
    // filled, so a choice that got no further than the configuration fails.
    const auto stored = storedDocument(*document);
    EXPECT_TRUE(stored.topLevelCategories.contains(QStringLiteral("Groceries"))) << stored.topLevelCategories.join(u',').toStdString();
    // Groceries belongs to the home list and Sales to the business list. Both checks are needed:
    // the first alone would pass if the two lists had been stored together.
    EXPECT_FALSE(stored.topLevelCategories.contains(QStringLiteral("Sales"))) << "the home list";
    // The whole list is compared, so USD left beside the chosen EUR would fail too.
    EXPECT_EQ(stored.currencyCodes, QStringList{QStringLiteral("EUR")});
    EXPECT_EQ(stored.fiscalMonth, 4u);
    EXPECT_EQ(stored.fiscalDay, 6u);
    EXPECT_TRUE(QFileInfo::exists(shell.packageURL(QStringLiteral("Household")).toLocalFile()));
}

// No panel answer is queued here. If the save asked with the panel in spite of the destination,
// the panel would count as cancelled and the account set-up would not come up.
TEST_F(SetupAssistantTests, BusinessCategoriesGoToTheConfiguredDestinationWithoutAPanel)
{
    // The test keeps its share of the configuration after handing it to open(), and so can compare
    // the destination with the document's place at the end.
    auto configuration = std::make_shared<ORVDocumentConfiguration>();
    configuration->destinationURL = shell.packageURL(QStringLiteral("Shop"));
    ASSERT_TRUE(open(configuration));
    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>());
    ASSERT_TRUE(choose(QStringLiteral("businessCategoriesButton")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Fixture Account Setup"))) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(passAccountClasses()) << title().toStdString();
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>())
        << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    // A save that works leaves the destination in the configuration; the next test shows that a
    // failed one empties it.
    EXPECT_EQ(document->fileURL(), configuration->destinationURL);
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    const auto stored = storedDocument(*document);
    EXPECT_TRUE(stored.topLevelCategories.contains(QStringLiteral("Sales"))) << "the business list";
    EXPECT_EQ(stored.fiscalMonth, 1u) << "1 January when nothing was chosen";
}

// Three tries in a row: a destination that fails, a panel that is cancelled and a panel that is
// answered. The first two must leave the document without a file and the same screen up, so that
// the third can still succeed.
TEST_F(SetupAssistantTests, AFailedSaveToTheDestinationShowsTheErrorAndTheNextTryAsksWithThePanel)
{
    // A destination below a plain file cannot be written, whoever runs the test.
    QTemporaryDir blocked;
    // Opened and closed only so that it exists; its path then serves as the parent folder of the
    // destination. The temporary folder is removed with its contents when it goes out of scope, so
    // it is a local of the whole test.
    QFile blocker(blocked.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto configuration = std::make_shared<ORVDocumentConfiguration>();
    configuration->destinationURL = QUrl::fromLocalFile(blocker.fileName() + QStringLiteral("/Locked.tallora"));
    ASSERT_TRUE(open(configuration));
    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>());
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Document Is Not Saved")))
        << title().toStdString() << " / " << document->fileURL().toString().toStdString();
    // The sum of both lists is compared because it does not matter here whether the failure came
    // as an alert or as an error, only that the user was told once.
    EXPECT_EQ(shell.presenter->alerts.size() + shell.presenter->errors.size(), 1) << "the save's error is shown";
    // This is what makes the next try ask with the panel: a destination still in place would be
    // used again without asking, and would fail again.
    EXPECT_TRUE(configuration->destinationURL.isEmpty()) << "a destination that failed is forgotten";
    EXPECT_TRUE(document->fileURL().isEmpty());
    render(QStringLiteral("not-saved"));

    // The next try asks where: the panel proposes the draft name; cancelled, the screen stays.
    ASSERT_TRUE(click(QStringLiteral("Save…")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Document Is Not Saved")));
    EXPECT_TRUE(document->fileURL().isEmpty());
    // The first click on Save… found the queue empty, which stood for Cancel. Now one answer
    // waits, so the same click saves.
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Second Try")));
    ASSERT_TRUE(click(QStringLiteral("Save…")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Fixture Account Setup"))) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(passAccountClasses()) << title().toStdString();
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>())
        << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Second Try")));
}

TEST_F(SetupAssistantTests, CancellingBeforeTheFirstSaveClosesTheNewDocument)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>());
    // The count is taken once the assistant is up, and the difference is compared, so documents
    // the harness may hold besides this one do not matter.
    const int before = shell.controller().documents().size();
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(shell.controller().documents().size(), before - 1) << "the never-saved document is closed";
}

TEST_F(SetupAssistantTests, TheOpenExistingAndImportSoftwareScreensSetTheOriginAndTheKindOfFiles)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>());
    ASSERT_TRUE(choose(QStringLiteral("otherSoftwareButton")));
    ASSERT_TRUE(waitFor<ORVDocumentOpenExistingOptionsStep>()) << title().toStdString();
    // startFresh is the origin before anything is chosen; the Start Fresh button sets
    // startFreshChosen. Here the origin changes only on the next screen, with importButton.
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::startFresh) << "Import does not change the origin";
    // The upgrade test lends a migrator before it opens the assistant and can then choose this
    // same button.
    EXPECT_FALSE(choice(QStringLiteral("upgradeDocumentButton"))->isEnabled()) << "no migrator is lent";
    render(QStringLiteral("open-existing"));

    ASSERT_TRUE(choose(QStringLiteral("importButton")));
    ASSERT_TRUE(waitFor<ORVDocumentChooseImportSoftwareStep>()) << title().toStdString();
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::importFile);
    // This pointer is used only until Continue is clicked; after that the file step is the current
    // one and is asked for anew.
    auto* step = current<ORVDocumentChooseImportSoftwareStep>();
    EXPECT_EQ(step->sourceFileOption(), ORVDocumentChooseImportSoftwareStep::bankFile) << "the bank's file when nothing was chosen";
    EXPECT_TRUE(assistant->window()->findChild<QRadioButton*>(QStringLiteral("importSource2"))->isChecked());
    render(QStringLiteral("import-software"));
    // click() sends the signals of a user's click, which setting the check mark from code would
    // not do in full. Button 5 stands for severalStatementFiles, and for that reason the file step
    // further on allows more than one file.
    assistant->window()->findChild<QRadioButton*>(QStringLiteral("importSource5"))->click();
    EXPECT_EQ(step->sourceFileOption(), ORVDocumentChooseImportSoftwareStep::severalStatementFiles);

    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVDocumentChooseFileStep>()) << title().toStdString();
    EXPECT_TRUE(current<ORVDocumentChooseFileStep>()->allowsMultipleSelection());
    render(QStringLiteral("choose-file"));
    // A cancelled panel leaves the step as it is.
    ASSERT_TRUE(click(QStringLiteral("Choose…")));
    // Nothing was queued for the panel, so it is answered with Cancel at once and the state can be
    // read right after the click, without waiting.
    EXPECT_TRUE(current<ORVDocumentChooseFileStep>() != nullptr);
    EXPECT_TRUE(configuration()->sourceURLs.isEmpty());
}

} // namespace

namespace {

// The document is made by the document controller here and not by open(), so the test itself has
// to set the fixture's document and assistant before helpers such as waitFor() can work with them.
TEST_F(SetupAssistantTests, AQIFFileOpenedFromTheDesktopStartsOnTheCategoriesWithTheFileChosen)
{
    QTemporaryDir downloads;
    QFile file(downloads.filePath(QStringLiteral("bank.qif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A very small QIF file: the bank header and one record with D for the date, T for the amount
    // and P for the payee, ended by ^. The test stops before any import, so the record's values
    // are not checked.
    file.write("!Type:Bank\nD12/25'2025\nT-12.50\nPCorner Shop\n^\n");
    file.close();
    bool opened = false;
    shell.controller().openFileByType(QUrl::fromLocalFile(file.fileName()),
                                      [&](ORVDocument* made, bool, const orv::Error&) { opened = made != nullptr; });
    // No events are processed since the call, so the callback must have run before
    // openFileByType() returned.
    ASSERT_TRUE(opened);
    // Guards last() on the next line, which must not be called on an empty list.
    ASSERT_GE(shell.controller().documents().size(), 1) << "the opened document last";
    document = shell.controller().documents().last();
    auto* main = apptest::AppHarness::mainWindowController(document);
    assistant = main ? main->findChild<ORVMAssistantWindowController*>() : nullptr;
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << title().toStdString();
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::importFile);
    EXPECT_EQ(configuration()->sourceURLs, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
    // Back passes the kind of files and the files, which were never shown.
    assistant->attemptBack(nullptr);
    // The result of this wait is dropped on purpose; the expectation below decides. Objects given
    // to deleteLater() are not reliably deleted by processing events alone, so the deferred
    // deletes are sent by hand and the guarded assistant pointer can turn null.
    apptest::processEventsUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return assistant.isNull() || !current<ORVDocumentCategorySelectionStep>();
    });
    EXPECT_TRUE(assistant.isNull() || (!current<ORVDocumentChooseFileStep>() && !current<ORVDocumentChooseImportSoftwareStep>()))
        << title().toStdString();
}

// The same action is validated twice with nothing but lendMigrator() in between, so only the
// migrator can have changed the answer. No assistant is opened: the delegate alone is asked.
TEST_F(SetupAssistantTests, PreviousVersionIsOfferedOnlyWhileAMigratorReadsSomeOlderType)
{
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVShellActions::newDocumentFromPreviousVersion, nullptr, &shell.delegate));
    lendMigrator();
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::newDocumentFromPreviousVersion, nullptr, &shell.delegate));
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::newDocumentFromQIF, nullptr, &shell.delegate));
}

} // namespace

namespace {

TEST_F(SetupAssistantTests, TheSavePanelProposesTheDraftNameForTheDocumentTypeOnlyAndItsCancelIsNotASave)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>());
    // With a widget presenter in showWith the panel is really put up on the window and its parts
    // can be read. It has to be in place before the choice that starts the save, and is taken out
    // again after the panel is rejected.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        // A dialog may exist before it is shown, so only a visible one ends the wait.
        for (QFileDialog* dialog : assistant->window()->findChildren<QFileDialog*>())
            if (dialog->isVisible())
                panel = dialog;
        return panel != nullptr;
    }));
    // fileNameEdit is the name line of Qt's own file dialog; a native panel would have no such
    // child.
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), document->defaultDraftName());
    // Exactly one filter is expected, so the panel offers no other type to save as.
    EXPECT_EQ(panel->nameFilters(), QStringList{QStringLiteral("Tallora documents (*.tallora)")});
    auto* message = panel->findChild<QLabel*>(QStringLiteral("messageLine"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Before we get too far along, let's save your document."));
    panel->resize(760, 500);
    apptest::renderWidget(panel, QStringLiteral("DocumentSetup/setup-save-panel"));
    // Rejecting the real panel must lead to the same screen as the scripted Cancel, with the
    // document still without a file.
    panel->reject();
    shell.presenter->showWith = nullptr;
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Document Is Not Saved"))) << title().toStdString();
    EXPECT_TRUE(document->fileURL().isEmpty());
}

} // namespace
