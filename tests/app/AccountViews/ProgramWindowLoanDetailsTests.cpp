// A loan's page in the program window: "Loan Details…" runs the loan assistant through its
// screens, and a finished assistant's loan terms reach the store (a new reader of the engine finds
// them) with nothing left staged in the document.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;

// The sidebar row is found by this title, so it must equal the name the mortgage account is given
// when the package is written.
const QString programLoanName = QStringLiteral("Home Loan");

// The visible Continue or Done of a window other than the document's.
QPushButton* programLoanNextButton(QWidget* mainWindow)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The document's own window is skipped, so a button there with the same label cannot be
        // mistaken for the assistant's.
        if (window == mainWindow || !window->isVisible())
            continue;
        // A disabled button is passed over, so a caller that waits for a result waits until the
        // screen can be left.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible() && button->isEnabled()
                && (button->text() == QStringLiteral("Continue") || button->text() == QStringLiteral("Done")))
                return button;
    }
    // Null means that no assistant screen is ready, or none is open; the test below uses it in
    // both senses.
    return nullptr;
}

TEST(ProgramWindowLoanDetails, AFinishedLoanAssistantsTermsReachTheStore)
{
    AppHarness shell;
    orv::Error error;
    const QUrl package = apptest::writeProgramPackage(
        shell.folder.path(), QStringLiteral("Loan Details.tallora"),
        [](ORVCAccountingContext& context, orv::Error* error) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            // The accounts are inserted one by one, and the first failure returns false with the
            // reason in `error`, which leads to the empty address tested below.
            for (const auto& [accountClass, name] :
                 {std::pair{ORVCAccountClassChecking, "Daily Checking"}, std::pair{ORVCAccountClassMortgage, "Home Loan"}})
                if (!ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, usd,
                                                                        QString(), context.managedObjectContext(), error))
                    return false;
            return true;
        },
        &error);
    ASSERT_FALSE(package.isEmpty()) << error.debugDescription().toStdString();
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.debugDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* windowController = AppHarness::mainWindowController(document);
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(windowController->documentView());
    ASSERT_TRUE(main);
    windowController->window()->resize(1000, 800);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), programLoanName).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), programLoanName));
    // The page is looked up on each call, since the pane may be empty or show another kind of page
    // until the choice in the sidebar has taken effect; both cases give null.
    const auto shownPage = [main]() -> ORVPrimaryAccountViewController* {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr
                               : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
    };
    ASSERT_TRUE(processEventsUntil([&] { return shownPage() && shownPage()->isViewLoaded(); }));
    ORVPrimaryAccountViewController* page = shownPage();
    // The ID is taken before the assistant runs and later serves to look up the stored terms.
    const QString loanID = page->accountID();

    ASSERT_TRUE(page->performAction(ORVAccountViewsActions::editLoanConfiguration));
    // The counter is declared outside the loop because it is checked afterwards. It counts the
    // screens left by Continue: with four of them and then Done it ends at 4, as the break skips
    // the increment.
    int screens = 0;
    // The limit of 12 ends the loop if the assistant never offers Done.
    for (; screens < 12; ++screens) {
        if (!processEventsUntil([&] { return programLoanNextButton(windowController->window()) != nullptr; }))
            break;
        QPushButton* next = programLoanNextButton(windowController->window());
        // The label is read before the click, because the click may close the window and take the
        // button with it.
        const bool done = next->text() == QStringLiteral("Done");
        next->click();
        if (done)
            break;
        // Posted events run before the next search, so that the screen just left has a chance to
        // give way and its button is not clicked twice.
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    EXPECT_GT(screens, 0) << "the assistant showed its screens";
    // No Continue or Done may remain in a visible window. An assistant that stopped half way, or
    // used up the 12 screens, fails here.
    ASSERT_TRUE(processEventsUntil([&] { return programLoanNextButton(windowController->window()) == nullptr; }));
    EXPECT_TRUE(shell.presenter->errors.isEmpty()) << shell.presenter->errors.join(QLatin1Char('\n')).toStdString();

    // A new context does not share the changes staged in the document's own context, so what it
    // finds has come from the store.
    const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    std::shared_ptr<ORVCAccountingLoanAccountInfo> stored;
    // The lookup has finished when the call returns, so `stored` can be filled by reference and
    // tested right away.
    reader->performBlockAndWait([&] { stored = loanContextExtension(*reader)->findLoanAccountInfo(loanID, QString(), false); });
    EXPECT_TRUE(stored) << "the loan's terms reached the store";
    // Both checks are needed: the terms could be in the store while other edits of the assistant
    // still wait in the document's main context.
    EXPECT_FALSE(document->accountingEngine()->mainQueueContext()->hasChanges()) << "nothing is left staged in the document";
}

} // namespace
