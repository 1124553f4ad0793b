// The account page's settings in the program window go through the document's write bracket: the
// check setup sheet's OK and a period chosen on the bank summary reach the store, add no step to
// the document's undo history (the step before keeps its name), and a store that cannot write
// them shows the reason in words and keeps nothing staged; the check setup sheet stays open on the
// refusal, so a second OK saves.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"
#include "AccountViews/ORVAccountViewsActions.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/UndoManager.h"

#include <QListWidget>
#include <QMainWindow>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The checking account's page in the program window, after a rename of the savings account that
// stands as the document's last undo step ("Rename Account").
struct ProgramWindowPageSettings {
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVPrimaryAccountViewController* page = nullptr;
    QString checkingID;

    bool open()
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Settings"));
        orv::Error error;
        if (package.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(package, true, &error))
            return false;
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        if (!main)
            return false;
        AppHarness::mainWindowController(document)->window()->resize(1000, 900);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }))
            return false;
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking));
        const auto shownPage = [main]() -> ORVPrimaryAccountViewController* {
            const auto panes = main->contentViewController()->panes();
            return panes.isEmpty() ? nullptr
                                   : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
        };
        // Loaded and refreshed once: the page has made its aspects (the summary among them).
        if (!processEventsUntil([&] { return shownPage() && shownPage()->isViewLoaded() && shownPage()->aspects().size() > 2; }))
            return false;
        page = shownPage();
        checkingID = page->accountID();
        const auto undo = document->undoManager();
        if (!undo)
            return false;
        undo->removeAllActions();
        const orv::Error renamed = ORVDocumentAccess(document).write(
            [](ORVCAccountingContext& context, orv::Error* error) {
                const auto savings = context.primaryAccountForName(SourceListBook::savings);
                return savings && savings->setName(QStringLiteral("Rainy Day"), error);
            },
            QStringLiteral("Rename Account"));
        return renamed.isNull() && undo->undoActionName() == QStringLiteral("Rename Account") && !checkingID.isEmpty();
    }
    // The document's store attributes as a new reader of the engine sees them.
    QVariantMap storedAttributes()
    {
        QVariantMap attributes;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] { attributes = context->fetchStoreAttributes(); });
        return attributes;
    }
    // What the checking account's check setup stored; none before a first setup.
    bool storedCheckSetup()
    {
        return storedAttributes().value(ORVCheckPrintingStoredSettings::storeAttributeKey).toMap().contains(checkingID);
    }
    // The checking account's stored summary settings, read by a new reader of the engine.
    std::shared_ptr<ORVAccountAspectSettings> storedSummarySettings()
    {
        std::shared_ptr<ORVAccountAspectSettings> settings;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            if (const auto stored = ORVAccountingContextUIState::persistedReportSettings(*context))
                settings = stored->accountSettingsForAccountID(checkingID, false);
        });
        return settings;
    }
    bool nothingStaged() { return document->accountingEngine()->mainQueueContext()->storeAttributes().isEmpty(); }
    QString undoName() { return document->undoManager()->undoActionName(); }
    QString shownErrors() { return shell.presenter->errors.join(QLatin1Char('\n')); }
};

// Answers the check setup sheet with OK, as its button does: the controller saves and the sheet
// ends with 1. A refused save keeps the sheet open: with `beforeRetry` set, it runs once and OK is
// pressed again; without, the user cancels (0).
struct CheckSetupOK : apptest::ScriptedPresenter {
    ORVPrimaryAccountViewController* page = nullptr;
    int refusedOKs = 0;
    std::function<void()> beforeRetry;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        ORVCheckPrintingController* controller = page->checkPrintingController();
        if (!controller) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        while (!controller->commitCheckPrintingConfiguration()) {
            ++refusedOKs;
            if (!beforeRetry) {
                completion(0); // the user cancels after the refusal
                return;
            }
            std::exchange(beforeRetry, {})();
        }
        completion(1);
    }
};

} // namespace

TEST(ProgramWindowPageSettings, TheCheckSetupIsSavedThroughTheDocumentWithoutAnUndoStep)
{
    ProgramWindowPageSettings fixture;
    ASSERT_TRUE(fixture.open());
    auto answers = std::make_shared<CheckSetupOK>();
    answers->page = fixture.page;
    const auto previous = ORVMSheetPresenter::setShared(answers);
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::configureCheckPrinting, fixture.page));
    ORVMSheetPresenter::setShared(previous);

    EXPECT_EQ(answers->refusedOKs, 0);
    EXPECT_TRUE(fixture.storedCheckSetup()) << "the setup reached the store";
    EXPECT_TRUE(fixture.nothingStaged());
    EXPECT_EQ(fixture.undoName(), QStringLiteral("Rename Account")) << "the setup is no undo step and renames none";
    EXPECT_FALSE(fixture.page->checkPrintingController());
    EXPECT_TRUE(answers->errors.isEmpty()) << answers->errors.join(QLatin1Char('\n')).toStdString();
}

TEST(ProgramWindowPageSettings, ARefusedCheckSetupIsShownOnTheSheetWhichSavesOnTheNextOK)
{
    ProgramWindowPageSettings fixture;
    ASSERT_TRUE(fixture.open());
    auto answers = std::make_shared<CheckSetupOK>();
    answers->page = fixture.page;
    std::optional<apptest::AttributesRefusal> refusal(std::in_place, *fixture.document);
    ASSERT_TRUE(refusal->planted());
    const QString attributesFile = refusal->fileName();
    bool stagedAfterRefusal = true;
    answers->beforeRetry = [&] {
        stagedAfterRefusal = !fixture.nothingStaged();
        refusal.reset(); // the store writes again
    };
    const auto previous = ORVMSheetPresenter::setShared(answers);
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::configureCheckPrinting, fixture.page));
    ORVMSheetPresenter::setShared(previous);

    EXPECT_EQ(answers->refusedOKs, 1);
    const QString shown = answers->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(attributesFile) && shown.contains(QStringLiteral("directory"))) << "shown: " << shown.toStdString();
    EXPECT_FALSE(stagedAfterRefusal) << "nothing of the refused save stays staged";
    EXPECT_TRUE(fixture.storedCheckSetup()) << "the second OK saved";
    EXPECT_TRUE(fixture.nothingStaged());

    // Cancelled after a refusal: nothing is stored, nothing stays.
    answers->beforeRetry = {};
    const auto before = fixture.storedAttributes();
    {
        apptest::AttributesRefusal again(*fixture.document);
        ASSERT_TRUE(again.planted());
        const auto shared = ORVMSheetPresenter::setShared(answers);
        EXPECT_TRUE(ORVMActionRouter::sendAction(ORVAccountViewsActions::configureCheckPrinting, fixture.page));
        ORVMSheetPresenter::setShared(shared);
    }
    EXPECT_EQ(answers->refusedOKs, 2);
    EXPECT_EQ(fixture.storedAttributes(), before);
    EXPECT_TRUE(fixture.nothingStaged());
    EXPECT_FALSE(fixture.page->checkPrintingController());
}

TEST(ProgramWindowPageSettings, ASummaryPeriodIsSavedThroughTheDocumentAndARefusalIsShownInWords)
{
    ProgramWindowPageSettings fixture;
    ASSERT_TRUE(fixture.open());
    fixture.page->showSummaryAspect();
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerCashSummaryAspect*>(fixture.page->currentAspect());
    ASSERT_TRUE(aspect);
    ASSERT_TRUE(processEventsUntil([&] { return aspect->finishedRuns() > 0; }));
    fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    QWidget* tagsButton = aspect->buttonWidget(QStringLiteral("tags-configure"));
    ASSERT_TRUE(tagsButton);
    const auto choose = [&](int row) {
        aspect->configureTagSpending(tagsButton);
        auto* picker = aspect->periodPicker(aspect->tagsConfigurationPopover());
        if (!picker)
            return false;
        const int runs = aspect->finishedRuns();
        picker->listWidget()->setCurrentRow(row);
        return processEventsUntil([&] { return aspect->finishedRuns() > runs; });
    };

    ASSERT_TRUE(choose(1)); // "2 Weeks"
    const auto stored = fixture.storedSummarySettings();
    ASSERT_TRUE(stored) << "the choice reached the store";
    EXPECT_EQ(stored->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_TRUE(fixture.nothingStaged());
    EXPECT_EQ(fixture.undoName(), QStringLiteral("Rename Account")) << "the choice is no undo step and renames none";
    EXPECT_TRUE(fixture.shownErrors().isEmpty()) << fixture.shownErrors().toStdString();

    {
        apptest::AttributesRefusal refusal(*fixture.document);
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(choose(4)); // "Year": refused, the page refreshes all the same
        const QString shown = fixture.shownErrors();
        EXPECT_TRUE(shown.contains(refusal.fileName()) && shown.contains(QStringLiteral("directory"))) << "shown: " << shown.toStdString();
    }
    EXPECT_TRUE(fixture.nothingStaged()) << "nothing of the refused choice waits for a later commit";
    EXPECT_EQ(fixture.storedSummarySettings()->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    EXPECT_EQ(aspect->periods().tagsRule, ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2)) << "the page shows what is stored";
}
