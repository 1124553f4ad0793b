// The setup assistant's branches, run for real on a new document of the harness: a document made
// from an import file (the nested file-import assistant with the switches of a new document), the
// nested account-setup assistant (finished, left by Back, cancelled), the upgrade's file step with
// a migrator lent (on to the upgrade and its issues), the suggestion to upgrade an older document found in the user's folders, a
// category list that clashes with the document, the choose-file step's panel by origin, and a
// cloud-sync document through a stand-in for the sync set-up.
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"

#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"
#include "DocumentSetup/Controllers/ORVSyncSetupStepActions.h"
#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "Shell/Controllers/ORVDocumentFileDialog.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Foundation/FileManager/ORVFFileTypes.h"
#include "app/Support/AppTestStoreRefusal.h"
#include "platform/UserDefaults.h"
#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMainWindow>
#include <QTreeView>

using documentsetuptest::SetupAssistantTests;
using documentsetuptest::storedDocument;

namespace {

// When the folder lacks the file, a path such as /src/cpp/testdata is replaced by
// /src/shared/testdata. The path is returned even if no file was found there, so the callers check
// that it exists before they use it.
QString documentSetupBranchTestsOFX()
{
    QDir folder(orvtest::sharedTestDataDir());
    for (int up = 0; up < 3 && !folder.exists(QStringLiteral("ofx/checking.ofx")); ++up)
        folder.setPath(QDir::cleanPath(folder.filePath(QStringLiteral("../../shared/testdata"))));
    return folder.filePath(QStringLiteral("ofx/checking.ofx"));
}

// The whole way of an import: categories, save, nested import, account classes, the offer of the
// reports and the last screen. The corrected class and the reports are looked up in the stored
// document at the end, after the assistant is gone.
TEST_F(SetupAssistantTests, AnImportFileOpenedFromTheDesktopGoesToCategoriesSavesImportsAndCompletes)
{
    const QString statement = documentSetupBranchTestsOFX();
    ASSERT_TRUE(QFileInfo::exists(statement)) << statement.toStdString();
    // The user's defaults say the opposite of what a new document's import does.
    orv::UserDefaults& defaults = shell.environment.userDefaults();
    // Each of the three is the reverse of what the nested session must hold further down: false
    // against true, true against false, false against true. A switch taken from the user's
    // defaults would therefore fail.
    setOrvAutoMatchTransfers(defaults, false);
    setOrvApplyImportRules(defaults, true);
    setOrvUseImportedBankCategories(defaults, false);
    auto configuration = std::make_shared<ORVDocumentConfiguration>();
    configuration->sourceOrigin = ORVDocumentSourceOrigin::importFile;
    configuration->sourceURLs = {QUrl::fromLocalFile(statement)};
    ASSERT_TRUE(open(configuration));
    // The kind of files and the files are known: the categories come first.
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << title().toStdString();
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Imported")));
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    // A nested assistant puts its session on top of the outer one, so more than one session means
    // the import has begun. The assistant pointer is tested first because the assistant may end
    // while events are processed.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return assistant && assistant->sessionStack().size() > 1; })) << title().toStdString();
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Imported"))) << "saved before the import";
    // The last session is the top one, the import's. Its data is copied into a map, which stays
    // readable after that session has ended.
    const QVariantMap nested = assistant->sessionStack().last()->data();
    namespace Keys = ORVAssistantSessionDataKeys;
    EXPECT_TRUE(nested.value(Keys::createsNewAccounts).toBool());
    EXPECT_TRUE(nested.value(Keys::autoMatchTransfers).toBool());
    EXPECT_FALSE(nested.value(Keys::applyTemplateImportRules).toBool());
    EXPECT_TRUE(nested.value(Keys::useImportedBankCategories).toBool());
    // Comes after the checks of the switches, since finishing the import ends the session they
    // were read from.
    finishNestedImport();
    // The imported accounts are listed with the classes of their kind.
    ASSERT_TRUE(waitFor<ORVDocumentChangeAccountClassesStep>()) << title().toStdString();
    EXPECT_FALSE(current<ORVDocumentChangeAccountClassesStep>()->rows().isEmpty());
    render(QStringLiteral("account-classes-after-import"));
    // The imported checking account is really a money-market account.
    QComboBox* popUp = current<ORVDocumentChangeAccountClassesStep>()->accountClassesView()->classPopUp(0);
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Checking"));
    popUp->showPopup();
    // The open list of a combo box lives in a window of its own, so the picture is taken of the
    // view's window and not of the assistant's.
    apptest::renderWidget(popUp->view()->window(), QStringLiteral("DocumentSetup/setup-account-classes-pop-up"));
    popUp->hidePopup();
    // Looked up by the class number in the entry's data, not by the shown text; -1 would mean that
    // the class is not offered for this account, and the next line stops the test then.
    const int moneyMarket = popUp->findData(1003);
    ASSERT_GE(moneyMarket, 0);
    popUp->setCurrentIndex(moneyMarket);
    // Setting the index from code does not send activated(), which Qt keeps for a user's choice.
    // It is emitted by hand so that whatever listens for the choice hears of it.
    emit popUp->activated(moneyMarket);
    ASSERT_TRUE(current<ORVDocumentChangeAccountClassesStep>());
    // Guards first() on the next line. The step is asked for anew after the signal instead of
    // trusting an older pointer.
    ASSERT_GE(current<ORVDocumentChangeAccountClassesStep>()->rows().size(), 1) << "the account whose class changes";
    // Kept as a string because the step is gone by the time the stored class is read.
    const QString accountID = current<ORVDocumentChangeAccountClassesStep>()->rows().first().accountID;
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // An imported document with accounts is offered the standard reports, the box on.
    ASSERT_TRUE(waitFor<ORVDocumentCreateReportsStep>()) << title().toStdString();
    ORVDocumentCreateReportsView* offer = current<ORVDocumentCreateReportsStep>()->createReportsView();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->checkBox()->isChecked());
    EXPECT_TRUE(offer->descriptionField()->text().startsWith(QStringLiteral("Leave this option selected")));
    render(QStringLiteral("create-reports-on"));
    // The box was on, so one click turns it off; the step's value and the text beside it must both
    // follow.
    offer->checkBox()->click();
    EXPECT_FALSE(current<ORVDocumentCreateReportsStep>()->createDefaultReports());
    EXPECT_EQ(offer->descriptionField()->text(), QStringLiteral("Don't worry, you can always create reports later."));
    render(QStringLiteral("create-reports-off"));
    // Back and forward again: the box is on again.
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitFor<ORVDocumentChangeAccountClassesStep>()) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVDocumentCreateReportsStep>()) << title().toStdString();
    // Fetched again, as the view of the first visit need not be the one shown now. The box was
    // left off before going back, so finding it on shows that entering the step sets it, and not
    // that the earlier state was kept.
    offer = current<ORVDocumentCreateReportsStep>()->createReportsView();
    EXPECT_TRUE(offer->checkBox()->isChecked()) << "on at every forward entry";
    EXPECT_TRUE(offer->descriptionField()->text().startsWith(QStringLiteral("Leave this option selected")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>())
        << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    QPushButton* accounts = navigationButton(QStringLiteral("Add Accounts…"));
    ASSERT_TRUE(accounts);
    // The counterpart of the fresh document, which has no accounts and shows this button.
    EXPECT_FALSE(accounts->isVisibleTo(assistant->window())) << "the imported accounts are there";
    render(QStringLiteral("complete-after-import"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(document->autorefresh());
    const auto stored = storedDocument(*document);
    EXPECT_FALSE(stored.accounts.isEmpty());
    // A context of its own is made for reading, so the class does not come from objects the
    // assistant worked with. The last argument is false here and true for the contexts in these
    // tests that write.
    const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    // Stays 0 if the account is not found, so a missing account fails the comparison with 1003
    // instead of ending in a null access. The block has run to its end when performBlockAndWait()
    // returns, so capturing by reference is enough.
    quint64 storedClass = 0;
    reader->performBlockAndWait([&] {
        if (const auto account = reader->primaryAccountForId(accountID))
            storedClass = quint64(account->accountClass());
    });
    EXPECT_EQ(storedClass, 1003u) << "the corrected class is stored";
    // A checking account calls for the two reports every document gets, shown under Reports.
    EXPECT_EQ(storedReportNames(), (QStringList{QStringLiteral("Monthly Income & Expense"), QStringLiteral("Net Worth")}));
    // The local variable hides the method of the same name, so the call needs this->.
    ORVDocumentSourceListViewController* sidebar = this->sidebar();
    ASSERT_TRUE(sidebar);
    // The rows reach the sidebar through events, so each name is waited for rather than looked up
    // once.
    for (const QString& name : {QStringLiteral("Monthly Income & Expense"), QStringLiteral("Net Worth")})
        EXPECT_TRUE(apptest::processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), name).isValid(); }))
            << name.toStdString() << " in the sidebar";
    QWidget* window = apptest::AppHarness::mainWindowController(document)->window();
    window->resize(1100, 640);
    apptest::renderWidget(window, QStringLiteral("DocumentSetup/setup-sidebar-standard-reports"));
    EXPECT_TRUE(stored.topLevelCategories.contains(QStringLiteral("Utilities")));
    EXPECT_EQ(stored.currencyCodes, QStringList{QStringLiteral("USD")});
}

// A document imported from the checking statement, at the offer of the standard reports.
class StandardReportsOfferTests : public SetupAssistantTests {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it. The callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a step that is not there.
    // The name becomes the file name of the saved package.
    void reachReportsOffer(const QString& name)
    {
        const QString statement = documentSetupBranchTestsOFX();
        ASSERT_TRUE(QFileInfo::exists(statement)) << statement.toStdString();
        auto configuration = std::make_shared<ORVDocumentConfiguration>();
        configuration->sourceOrigin = ORVDocumentSourceOrigin::importFile;
        configuration->sourceURLs = {QUrl::fromLocalFile(statement)};
        ASSERT_TRUE(open(configuration));
        ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << title().toStdString();
        shell.presenter->panelAnswers.push_back(shell.packageURL(name));
        ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
        finishNestedImport();
        ASSERT_TRUE(waitFor<ORVDocumentChangeAccountClassesStep>()) << title().toStdString();
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        ASSERT_TRUE(waitFor<ORVDocumentCreateReportsStep>()) << title().toStdString();
    }
};

TEST_F(StandardReportsOfferTests, WithTheBoxOffNoReportIsMade)
{
    ASSERT_NO_FATAL_FAILURE(reachReportsOffer(QStringLiteral("No Reports")));
    // The box is on when the step is entered, so a single click turns it off.
    current<ORVDocumentCreateReportsStep>()->createReportsView()->checkBox()->click();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // Straight on: nothing was started that the step would wait for.
    EXPECT_TRUE(current<ORVDocumentSetupCompleteStep>()) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    // With the box left on, the same statement gives the two standard reports, as the import test
    // shows; an empty list here is therefore the work of the box.
    EXPECT_TRUE(storedReportNames().isEmpty()) << storedReportNames().join(u'|').toStdString();
}

// A failed creation of reports must not hold up the setup: the user is told, the last screen comes
// all the same, and no report is left in the store.
TEST_F(StandardReportsOfferTests, StandardReportsTheStoreRefusesAreReportedAndTheAssistantGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(reachReportsOffer(QStringLiteral("Refused Reports")));
    const int alertsBefore = int((shell.presenter->errors + shell.presenter->alerts).size());
    {
        // The refusal lasts as long as this object, so it has a name and a block of its own. The
        // block ends before the stored reports are read.
        const apptest::StoreRefusal refusal(*document, QStringLiteral("The disk refused the reports."));
        // Without this check a refusal that did not take hold would let the reports be stored, and
        // the failure further down would point to the wrong cause.
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        // The wait belongs inside the block: making the reports may go on after the click, and
        // leaving earlier would lift the refusal before the store is written.
        ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>())
            << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    }
    const QStringList told = (shell.presenter->errors + shell.presenter->alerts).mid(alertsBefore);
    ASSERT_FALSE(told.isEmpty()) << "the failure is shown";
    // The reason given by the store must reach the user, not just some general message.
    EXPECT_TRUE(told.join(u' ').contains(QStringLiteral("The disk refused the reports."))) << told.join(u'|').toStdString();
    EXPECT_TRUE(storedReportNames().isEmpty()) << storedReportNames().join(u'|').toStdString();
}

// Back and Cancel are given to the outer assistant while the nested one is on top. Back leaves
// only the nested one and returns to the categories; Cancel ends both, and the document stays open
// because it was saved before.
TEST_F(SetupAssistantTests, TheNestedAccountSetupGoesBackWithBackAndCancelsThisAssistantWithCancel)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>());
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Nested")));
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Fixture Account Setup"))) << title().toStdString();
    // Guards last() on the next line, which must not be called on an empty stack.
    ASSERT_GE(assistant->sessionStack().size(), 1) << "the account set-up on top";
    // A missing key reads as false, so this fails both when batch set-up is off and when it was
    // not passed on.
    EXPECT_TRUE(assistant->sessionStack().last()->data().value(QStringLiteral("supportsBatchSetup")).toBool()) << "batch setup on";

    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << title().toStdString();

    // Forward again (the document has its categories now, so the screen passes) into the nested
    // assistant, and cancel it: the whole assistant ends; the document saved before stays.
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Fixture Account Setup"))) << title().toStdString();
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd());
    // The test of cancelling before the first save shows the other case, where the document is
    // closed.
    EXPECT_TRUE(shell.controller().documents().contains(document)) << "a saved document is not closed";
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Nested")));
    EXPECT_TRUE(storedDocument(*document).topLevelCategories.contains(QStringLiteral("Groceries")));
}

// In turn: the file step for an upgrade, the real panel with its filters, icons and button, what
// the panel refuses or enters, and the chosen package on its way to the upgrade. One panel object
// serves for all of it, so each attempt must leave it open for the next.
TEST_F(SetupAssistantTests, AnUpgradeChoosesOneOlderDocumentWithTheUpgradeText)
{
    // Lent before the assistant opens, so that the upgrade button is enabled when its screen comes
    // up.
    lendMigrator();
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>()) << title().toStdString();
    ASSERT_TRUE(choose(QStringLiteral("otherSoftwareButton")));
    ASSERT_TRUE(waitFor<ORVDocumentOpenExistingOptionsStep>());
    ASSERT_TRUE(choose(QStringLiteral("upgradeDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentChooseFileStep>()) << title().toStdString();
    auto* step = current<ORVDocumentChooseFileStep>();
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::previousVersion);
    EXPECT_FALSE(step->allowsMultipleSelection());
    EXPECT_EQ(step->importableUTIs(), documentsetuptest::FakeMigrator().migratableTypes());
    EXPECT_EQ(step->panelMessage(), QStringLiteral("Please choose the file you want to upgrade."));
    render(QStringLiteral("choose-file-upgrade"));

    // The panel as shown: the document panel, listing the older packages as documents.
    const QString older = home.filePath(QStringLiteral("Old.coffrapkg"));
    // The older package is made only now. Had it been in the user's folder before open(), the
    // search would have found it and the suggestion to upgrade would have come before the first
    // screen. The three folders made here are also the three rows the panel is waited to list.
    ASSERT_TRUE(QDir().mkpath(older + QStringLiteral("/Data")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Archive"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Household.tallora"))));
    auto shown = std::make_shared<ORVMWidgetSheetPresenter>();
    shell.presenter->showWith = shown;
    ASSERT_TRUE(click(QStringLiteral("Choose…")));
    auto* panel = assistant->window()->findChild<ORVDocumentFileDialog*>(QStringLiteral("documentSetupOpenPanel"));
    ASSERT_TRUE(panel);
    // On the disk an older package is a folder, yet the panel has to treat it as a document to
    // choose, not as a place to enter.
    EXPECT_NE(panel->fileMode(), QFileDialog::Directory) << "not a folder chooser";
    EXPECT_EQ(panel->message(), QStringLiteral("Please choose the file you want to upgrade."));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
    for (const char* pattern : {"*.coffrapkg", "*.tallora6", "*.coffra6"})
        EXPECT_TRUE(panel->nameFilters().join(u' ').contains(QString::fromLatin1(pattern))) << pattern;
    // Both entries are folders on the disk; only the one with an older document's ending may be
    // called an older document, which is how the list tells them apart.
    EXPECT_EQ(panel->iconProvider()->type(QFileInfo(older)), QStringLiteral("Older Tallora document"));
    EXPECT_NE(panel->iconProvider()->type(QFileInfo(home.filePath(QStringLiteral("Archive")))), QStringLiteral("Older Tallora document"));
    panel->setDirectory(home.path());
    panel->resize(760, 480);
    auto* files = panel->findChild<QFileSystemModel*>();
    ASSERT_TRUE(files);
    // QFileSystemModel reads folders in the background and adds the rows as events are processed.
    // At least 3 rows are expected: Old.coffrapkg, Archive and Household.tallora.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return files->rowCount(files->index(home.path())) >= 3; }));
    // The older package clicked in the list: the panel's button takes it as a document.
    auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list && list->selectionModel());
    // Found by its name: the list's order settles only once the panel has sorted what it read.
    QModelIndex olderRow;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()) && !olderRow.isValid(); ++row)
            if (list->model()->index(row, 0, list->rootIndex()).data().toString() == QStringLiteral("Old.coffrapkg"))
                olderRow = list->model()->index(row, 0, list->rootIndex());
        return olderRow.isValid();
    }));
    // A plain model index holds only until the model changes, so it is used at once, and the next
    // line checks by name that the selection landed on the right row.
    list->selectionModel()->setCurrentIndex(olderRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(list->currentIndex().data().toString(), QStringLiteral("Old.coffrapkg"));
    QAbstractButton* take = nullptr;
    // The button is found by its role, since its title is one of the things under test and is put
    // right only when the panel is painted.
    if (auto* box = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                take = button;
    ASSERT_TRUE(take);
    // (The button's title and state are put right as it is painted.)
    apptest::renderWidget(panel, QStringLiteral("DocumentSetup/setup-choose-file-upgrade-panel"));
    EXPECT_TRUE(take->isEnabled());
    EXPECT_EQ(take->text(), QStringLiteral("Choose"));

    // Return on an ordinary folder goes into it; the program's own document is no older one.
    panel->setTypedName(QStringLiteral("Archive"));
    panel->accept();
    EXPECT_EQ(QDir::cleanPath(panel->directory().absolutePath()), QDir::cleanPath(home.filePath(QStringLiteral("Archive"))));
    // The typed name is taken relative to the panel's directory, which is now Archive, while
    // Household.tallora lies in the folder above.
    panel->setDirectory(home.path());
    shell.presenter->showWith = nullptr; // the refusal answered at once
    panel->setTypedName(QStringLiteral("Household.tallora"));
    panel->accept();
    // A refusal must leave the panel open, as the next choice is made in the same one.
    EXPECT_NE(panel->result(), QDialog::Accepted);
    ASSERT_FALSE(shell.presenter->errors.isEmpty());
    EXPECT_TRUE(shell.presenter->errors.last().contains(QStringLiteral("“Household.tallora”")))
        << shell.presenter->errors.last().toStdString();
    // A double click on the older package, as the list sends it: chosen whole, never entered.
    emit panel->directoryEntered(older);
    // The chosen document goes to the upgrade; this migrator runs none, so the issues step shows
    // the failure in words and the setup can only end, closing the never-saved document.
    ASSERT_TRUE(waitFor<ORVDocumentMigrationIssuesStep>()) << title().toStdString();
    EXPECT_EQ(configuration()->sourceURLs, QList<QUrl>{QUrl::fromLocalFile(older)});
    const QLabel* failure = current<ORVDocumentMigrationIssuesStep>()->issuesView()->errorLabel();
    EXPECT_TRUE(failure->text().contains(QStringLiteral("This document type cannot be migrated."))) << failure->text().toStdString();
    // With Continue hidden, Done is the way on from a migration that failed.
    EXPECT_FALSE(navigationButton(QStringLiteral("Continue"))->isVisibleTo(assistant->window()));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    // The closing may follow the assistant's end, so it is waited for and not read just once.
    EXPECT_TRUE(apptest::processEventsUntil([this] { return !shell.controller().documents().contains(document); }));
}

// The suggestion comes before the first screen, can be put off, comes back with Back, and leads
// directly to the file step when it is taken up.
TEST_F(SetupAssistantTests, AnOlderDocumentInTheUsersFoldersIsOfferedForAnUpgrade)
{
    lendMigrator();
    // Made before open(), because the search belongs to the start of the assistant. The package
    // lies one folder down, so the search has to look below the top of the user's folder.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Old/Budget.coffrapkg"))));
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor<ORVDocumentSuggestMigrateFromPreviousVersionStep>()) << title().toStdString();
    EXPECT_FALSE(session()->data().contains(QStringLiteral("migratableDocumentsMetadataQuery"))) << "the search left the session";
    render(QStringLiteral("suggest-migrate"));
    ASSERT_TRUE(click(QStringLiteral("Not Now")));
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>()) << title().toStdString();
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitFor<ORVDocumentSuggestMigrateFromPreviousVersionStep>());
    // This way skips the screen with the upgrade button, so the suggestion itself has to set the
    // origin to previousVersion.
    ASSERT_TRUE(click(QStringLiteral("Upgrade…")));
    ASSERT_TRUE(waitFor<ORVDocumentChooseFileStep>());
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::previousVersion);
}

// One name that is already taken must stop the whole list. The document is given an account called
// Groceries, which the home list also contains, before the categories are chosen.
TEST_F(SetupAssistantTests, ACategoryListClashingWithTheDocumentStoresNothingAndGoesBackWithTheError)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(choose(QStringLiteral("createNewDocumentButton")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>());
    // An account already named like a category of the list.
    const auto writer = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    bool written = false;
    writer->performBlockAndWait([&] {
        const auto usd = writer->currencyForCurrencyCode(QStringLiteral("USD"), true);
        // The account is committed only if it could be inserted, and written tells whether both
        // worked. Without a stored account there would be no clash to test.
        written = writer->insertNewPrimaryAccountOfClass(1001, QStringLiteral("Groceries"), usd, true, {}) && writer->commitChanges();
    });
    ASSERT_TRUE(written);
    // The alert as the user sees it, on the assistant's window.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(choose(QStringLiteral("homeCategoriesButton")));
    QDialog* alert = nullptr;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (QDialog* dialog : assistant->window()->findChildren<QDialog*>())
            if (dialog->isVisible())
                alert = dialog;
        return alert != nullptr;
    }));
    // The presenter keeps its record even while showWith puts the alert on the screen, so the
    // count still works and shows that the clash was reported once.
    EXPECT_EQ(shell.presenter->alerts.size() + shell.presenter->errors.size(), 1);
    EXPECT_TRUE((shell.presenter->alerts + shell.presenter->errors).join(u' ').contains(QStringLiteral("Groceries")))
        << (shell.presenter->alerts + shell.presenter->errors).join(u'|').toStdString();
    apptest::renderWidget(alert, QStringLiteral("DocumentSetup/setup-categories-clash-error"));
    alert->accept();
    shell.presenter->showWith = nullptr;
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << "one step back, to the categories";
    EXPECT_TRUE(document->fileURL().isEmpty()) << "nothing saved";
    // The other categories of the list have no clash, but none of them may stay behind either;
    // otherwise a second try would meet its own leftovers.
    EXPECT_TRUE(storedDocument(*document).topLevelCategories.isEmpty()) << "no part of the list is stored";
    render(QStringLiteral("categories-after-clash"));
}

// The step is built alone on a session, without a window or an assistant, and is asked only for
// what it would give its panel. All it gets to decide by is the origin in the configuration and
// the importSource in the session.
TEST_F(SetupAssistantTests, TheChooseFileStepsPanelByOriginAndKindOfFiles)
{
    // The rows with origin 5 expect the migrator's older types, so one has to be lent first.
    lendMigrator();
    // The first two fields are what the step is given, the other three what it must answer.
    struct Case {
        quint64 origin;
        quint64 importSource;
        bool multiple;
        QStringList types;
        QString message;
    };
    const QString one = QStringLiteral("Please choose the file you want to import.");
    const QString several = QStringLiteral("Please choose the files you want to import.");
    const QStringList importTypes{kORVFUTTypeQIF, kORVFUTTypeQMTF, kORVFUTTypeOFX, kORVFUTTypeCSV};
    // Origin 5 takes one file whatever the import source, as its rows with 0 and 3 show. For the
    // other origins source 2 means one file and 0, 3 or 5 several: {2, 3} allows several, {2, 2}
    // does not. Only origins 2 and 3 limit the choice to the import types; 0, 1 and 4 give no
    // types. Apart from the upgrade, the message follows the number of files.
    const QList<Case> cases{
        {5, 0, false, documentsetuptest::FakeMigrator().migratableTypes(), QStringLiteral("Please choose the file you want to upgrade.")},
        {5, 3, false, documentsetuptest::FakeMigrator().migratableTypes(), QStringLiteral("Please choose the file you want to upgrade.")},
        {2, 3, true, importTypes, several},
        {2, 5, true, importTypes, several},
        {2, 2, false, importTypes, one},
        {3, 2, false, importTypes, one},
        {0, 2, false, {}, one},
        {1, 0, true, {}, several},
        {4, 5, true, {}, several},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows run through the same expectations.
        SCOPED_TRACE(QStringLiteral("origin %1, import source %2").arg(c.origin).arg(c.importSource).toStdString());
        // Every row gets its own session, configuration and step, so nothing set for one row
        // reaches the next.
        const ORVMAssistantSessionPtr owner = orvSessionWithResourceNamed(ORVDocumentSetupAssistantResource);
        auto configuration = std::make_shared<ORVDocumentConfiguration>();
        configuration->sourceOrigin = c.origin;
        // The session holds a share of the same configuration, so the test sees any files the step
        // writes into it.
        owner->data().insert(ORVDocumentConfigurationSessionDataKey, QVariant::fromValue(configuration));
        owner->data().insert(QStringLiteral("importSource"), c.importSource);
        const auto step = std::make_shared<ORVDocumentChooseFileStep>(QVariantMap());
        step->setSession(owner);
        EXPECT_EQ(step->allowsMultipleSelection(), c.multiple);
        EXPECT_EQ(step->importableUTIs(), c.types);
        EXPECT_EQ(step->panelMessage(), c.message);
        // An empty choice does nothing; a choice becomes the configuration's files.
        step->importFiles({});
        EXPECT_TRUE(configuration->sourceURLs.isEmpty());
    }
}

} // namespace

namespace {

const QString documentSetupBranchTestsFakeSyncFeature = QStringLiteral("the document setup tests' cloud sync");

// A stand-in for the cloud-sync set-up: it fills the document as a pull from the sync service
// would (a category, a currency and a fiscal year from 1 July) and goes on. It takes the name from
// the cloud-sync assistants while the guard lives; then the module registers its own again.
struct DocumentSetupBranchTestsFakeSyncSetup {
    explicit DocumentSetupBranchTestsFakeSyncSetup(ORVApplicationEnvironment& environment);
    // Withdraws first and registers second, the same order as in the constructor: the empty set
    // frees the action's name, and only then can the module take it back for its own.
    ~DocumentSetupBranchTestsFakeSyncSetup()
    {
        (void)ORVMAssistantActionStep::registerSharedStepActions(documentSetupBranchTestsFakeSyncFeature, {});
        ORVDocumentSetupModule::registerModule(m_environment);
    }
    // Kept by reference for the destructor, so the environment has to outlive the guard.
    ORVApplicationEnvironment& m_environment;
};

DocumentSetupBranchTestsFakeSyncSetup::DocumentSetupBranchTestsFakeSyncSetup(ORVApplicationEnvironment& environment)
    : m_environment(environment)
{
    const QString owner = ORVMAssistantActionStep::sharedStepActionFeature(ORVDocumentSetupActions::runSyncSetupSession);
    if (!owner.isEmpty() && owner != documentSetupBranchTestsFakeSyncFeature) {
        // Registering a feature again replaces its set, so the remaining actions are handed over
        // once more; leaving them out would take them from the feature along with this one.
        ORVMAssistantActionStep::SharedStepActions others = ORVSyncSetupStepActions::actions();
        others.remove(ORVDocumentSetupActions::runSyncSetupSession);
        (void)ORVMAssistantActionStep::registerSharedStepActions(owner, others);
    }
    ORVMAssistantActionStep::SharedStepActions actions;
    // The action captures nothing from the constructor and finds its document through the step's
    // session, so it can run long after the constructor has returned.
    actions.insert(ORVDocumentSetupActions::runSyncSetupSession, [](ORVMAssistantActionStep& step, const QVariant&) {
        const auto session = step.session();
        ORVDocument* document = session ? orvSessionDocument(*session) : nullptr;
        if (!document)
            return;
        // All three values go in with one commit. CAD and 1 July differ from the USD and 1 January
        // a new document starts with, so defaults written over them later would show.
        const auto writer = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
        writer->performBlockAndWait([&] {
            (void)writer->insertNewCategoryWithName(QStringLiteral("Pulled Category"), true, nullptr, false, QString());
            (void)writer->insertNewCurrency(QStringLiteral("CAD"), QStringLiteral("Canadian Dollar"), true, QStringLiteral("$"), QString());
            ORVAccountingContextUIState::setFiscalBoundary(*writer, ORVCAccountingFiscalBoundary(7, 1));
            (void)writer->commitChanges();
        });
        // Goes on only after the commit, because the category step passes by itself only when it
        // finds categories in the document. Without a document the action returns earlier and the
        // assistant stays where it is.
        session->process()->advanceWithTransition(ORVDocumentSetupTransitions::continueOn);
    });
    (void)ORVMAssistantActionStep::registerSharedStepActions(documentSetupBranchTestsFakeSyncFeature, actions);
}

TEST_F(SetupAssistantTests, ACloudSyncDocumentKeepsWhatThePullBroughtAndSkipsTheCategories)
{
    // Made before open(), since the first screen shows the cloud-sync button only while such an
    // action is registered. As a named local it lives to the end of the test, and the real set-up
    // is put back after the assistant has ended.
    const DocumentSetupBranchTestsFakeSyncSetup fakeSync(shell.environment);
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>()) << title().toStdString();
    ASSERT_TRUE(choice(QStringLiteral("previousVersionButton"))->isVisibleTo(assistant->window())) << "the set-up is there";
    EXPECT_EQ(choice(QStringLiteral("previousVersionButton"))->title(), QStringLiteral("Open Cloud Sync Document"));
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Pulled")));
    ASSERT_TRUE(choose(QStringLiteral("previousVersionButton")));
    // Pulled: the categories pass, the document is saved and the assistant ends on its last screen.
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>())
        << title().toStdString() << " / " << (shell.presenter->errors + shell.presenter->alerts).join(u'|').toStdString();
    // In spite of its name, previousVersionButton sets cloudSync; the origin previousVersion
    // belongs to the upgrade.
    EXPECT_EQ(configuration()->sourceOrigin, ORVDocumentSourceOrigin::cloudSync);
    EXPECT_EQ(document->fileURL(), shell.packageURL(QStringLiteral("Pulled")));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    const auto stored = storedDocument(*document);
    // The whole list is compared, so a single category added from the home or business list would
    // fail.
    EXPECT_EQ(stored.topLevelCategories, QStringList{QStringLiteral("Pulled Category")}) << "no list over the pulled categories";
    EXPECT_EQ(stored.currencyCodes, QStringList{QStringLiteral("CAD")});
    EXPECT_EQ(stored.fiscalMonth, 7u) << "the pulled fiscal year stays";
    EXPECT_EQ(stored.fiscalDay, 1u);
}

} // namespace
