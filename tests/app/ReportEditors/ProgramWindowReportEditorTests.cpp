// The report editor in the running program's window: Edit on a saved report opens the popover
// under the page's Edit item, its dates and account panes are reached from their segments, and Save
// renames the report through the document's write bracket, so the sidebar shows the new name and the
// saved report holds the category ticked in its categories pane.
#include "ReportEditors/Controllers/ORVReportDateRangeConfigurationEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportDateRangeEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportTransactionConfigurationEditorViewController.h"
#include "ReportEditors/Presenters/ORVReportAmountRuleRows.h"
#include "ReportEditors/Presenters/ORVReportDestinationAccountsEditorPresenter.h"
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"
#include "ReportEditors/Public/ORVReportEditorViewController.h"
#include "ReportEditors/Public/ORVReportNameCurrencyEditorViewController.h"
#include "ReportEditors/Public/ORVReportSourceAccountsEditorViewController.h"
#include "Reports/Controllers/ORVTransactionReportViewController.h"
#include "Reports/Public/ORVReportViewController.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Takes one saved report through a whole edit in a single popover session. The name, the date
// switch, the amount bound and the ticked category are all changed first and saved once, and then
// each is read back from the accounting context. The steps depend on their order: a pane's
// controls are used after its segment is clicked, and the stored report is read after the sidebar
// shows the new name.
TEST(ProgramWindowReportEditor, EditOnASavedReportRenamesItInTheSidebar)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("ReportEditor"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    const auto context = document->accountingContext();
    // The report is inserted inside the context's block, and the call waits for it, so the locals
    // captured by reference are still alive. A failed ASSERT in the lambda leaves only the lambda;
    // the failure is recorded and the test goes on after the block.
    context->performBlockAndWait([&] {
        auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
        // The flag starts as true so that one click on the switch later is a visible change: true
        // here, false in the saved report.
        configuration->setReportAcrossEntireDateRange(true);
        ASSERT_TRUE(reportContextExtension(*context)->insertOrUpdateReportWithDefinition(
            std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("All Activity"), ORVCAccountingTransactionReportType,
                                                             configuration),
            true));
    });
    // The insert is committed before the window is driven, so the test edits a report that is
    // already saved.
    ASSERT_TRUE(context->commitChanges(&error));

    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1100, 640);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // The row is found only once events have brought the new report into the sidebar's model.
    // Waiting for a valid index matters because making an invalid one current would select
    // nothing.
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("All Activity")).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), QStringLiteral("All Activity")));
    // The wait below sets this through its capture on every pass, so it is null while there is no
    // pane or the selected page is of another type.
    ORVTransactionReportViewController* page = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        const auto panes = main->contentViewController()->panes();
        page = panes.isEmpty() ? nullptr
                               : qobject_cast<ORVTransactionReportViewController*>(panes.first()->selectedDisplayableItemViewController());
        // The popover opens from the Edit item's view, so the wait ends only when that view exists
        // and is visible, not as soon as the page does.
        return page && page->editReportBarItem() && page->editReportBarItem()->view() && page->editReportBarItem()->view()->isVisible();
    }));

    // The call gets the item's own view as its argument, the one the wait above found visible.
    page->editReport(page->editReportBarItem()->view());
    ASSERT_TRUE(page->editorPopover());
    auto* editor = dynamic_cast<ORVReportEditorViewController*>(page->editorPopover()->contentViewController());
    ASSERT_TRUE(editor);
    // The name field belongs to a child editor, so both that child and the editor's view must
    // exist before the field is asked for.
    ASSERT_TRUE(processEventsUntil([&] { return editor->nameCurrencyEditorViewController() && editor->isViewLoaded(); }));
    QLineEdit* name = editor->nameCurrencyEditorViewController()->nameField();
    name->setFocus();
    // Typed keys replace a selection. Without this the new text would join whatever the field
    // holds, and the later search for a row titled exactly "Everything" would fail.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Everything"));
    // The edit is ended through one of these buttons at the end of the test, so they are checked
    // once something has been typed.
    EXPECT_TRUE(page->editorPopover()->showButtons());
    // The dates pane is the first segment; turning its switch off reports over the dates again.
    ASSERT_FALSE(editor->reportConfigurationViewControllers().isEmpty());
    auto* dates = dynamic_cast<ORVReportDateRangeEditorViewController*>(editor->reportConfigurationViewControllers().constFirst());
    ASSERT_TRUE(dates);
    EXPECT_TRUE(dates->reportAcrossEntireDateRange());
    // The click goes through the button as a user's would, and flips the value just checked from
    // true to false. Setting the configuration directly would leave the switch's handling
    // untested.
    dates->dateRangeConfigurationEditorController()->reportOnAllDataSwitch()->click();
    // The popover's animation is brought to its end first, so that the picture shows the settled
    // state and not a step on the way.
    page->editorPopover()->finishViewAnimation();
    EXPECT_FALSE(apptest::renderWidget(window, QStringLiteral("ReportEditors/program-window-editor")).picture.isEmpty());

    // Both account panes and the transactions pane are reached from their segments in the running
    // program; a category is ticked in the second, and an amount bound typed in the third.
    QString tickedCategoryID;
    // The index is shared by the pane list and the segment buttons, so button and pane belong
    // together at each step. Which steps a pane gets depends on its type and not its position, so
    // the loop does not rely on the order of the panes.
    for (int index = 0; index < editor->reportConfigurationViewControllers().size(); ++index) {
        auto* pane = editor->reportConfigurationViewControllers().at(index);
        // The casts serve only as type tests here, a null pointer giving false. The dates pane
        // matches neither of them nor the transactions cast, and is passed over further down.
        const bool accounts = dynamic_cast<ORVReportSourceAccountsEditorViewController*>(pane);
        const bool categories = dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(pane);
        if (auto* transactions = dynamic_cast<ORVReportTransactionConfigurationEditorViewController*>(pane)) {
            ASSERT_TRUE(editor->segmentButton(index));
            // The segment is clicked and the pane waited for before its controls are touched,
            // since keys and focus need a field that is on show.
            editor->segmentButton(index)->click();
            EXPECT_TRUE(processEventsUntil([&] { return transactions->view()->isVisible(); }));
            transactions->amountDisclosureButton()->click();
            QComboBox* first = transactions->minComparitorPopUpButton();
            // The item is looked up by the comparator's value, so the test holds even if the
            // entries of the pop-up are put in another order.
            first->setCurrentIndex(first->findData(int(ORVReportAmountComparitor::GreaterOrEqual)));
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex.
            // Emitting it by hand lets the code that listens for a user's choice run.
            emit first->activated(first->currentIndex());
            transactions->minAmountField()->setFocus();
            QTest::keyClicks(transactions->minAmountField(), QStringLiteral("25"));
            // Tab leaves the field (Return would press the popover's Save).
            QTest::keyClick(transactions->minAmountField(), Qt::Key_Tab);
            // The label joins both inputs: the comparator GreaterOrEqual gives the sign and the
            // typed 25 gives the number. It is read after Tab, when the field has ended its
            // editing.
            EXPECT_EQ(transactions->amountPredicateLabel()->text(), QStringLiteral("≥ 25"));
            // The opened section's layout settles before the picture.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_TRUE(apptest::waitForPostedEvents());
            EXPECT_FALSE(
                apptest::renderWidget(window, QStringLiteral("ReportEditors/program-window-editor-transactions")).picture.isEmpty());

            // This pane is done, picture included, so the account steps below are left out for it.
            continue;
        }
        if (!accounts && !categories)
            continue;
        ASSERT_TRUE(editor->segmentButton(index));
        editor->segmentButton(index)->click();
        // This is checked straight after the click, with no events handled in between, so the
        // pane's view has to be loaded by the click itself. Only its becoming visible may take
        // longer, which the next line waits for.
        EXPECT_TRUE(pane->isPaneViewLoaded());
        EXPECT_TRUE(processEventsUntil([&] { return pane->paneViewController()->view()->isVisible(); }));
        // For the accounts pane the pointer is null, so nothing is changed there and only its
        // picture is taken.
        if (auto* tree = categories ? dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(pane) : nullptr) {
            // Only the first expense category.
            tree->inclusionOptionPopUp()->setCurrentIndex(1);
            // As with the comparator, the signal is sent by hand because setting the index in code
            // does not emit it.
            emit tree->inclusionOptionPopUp()->activated(1);
            // The tree model is fetched after the inclusion option has been chosen, so the nodes
            // read below are the ones offered under that option.
            auto* model = tree->presenter()->treeModel();
            ASSERT_FALSE(model->topLevelNodes().isEmpty());
            // The id is kept as a string outside the loop, so the comparison after saving needs
            // neither the node nor the popover.
            tickedCategoryID = model->topLevelNodes().first()->accountID();
            // The tick goes through the model's check state role, the way a view passes on a click
            // on a check box. The result must be true, which is how a Qt model reports that it
            // took the change.
            EXPECT_TRUE(model->setData(model->indexForNode(model->topLevelNodes().first()), Qt::Checked, Qt::CheckStateRole));
        }
        // The file name follows the pane, giving program-window-editor-accounts or
        // program-window-editor-categories. The categories picture is taken after the tick and so
        // includes it.
        EXPECT_FALSE(apptest::renderWidget(window,
                                           QStringLiteral("ReportEditors/program-window-editor-%1")
                                               .arg(accounts ? QStringLiteral("accounts") : QStringLiteral("categories")))
                         .picture.isEmpty());
    }

    // The right button is Save. The new row in the sidebar is the sign that the rename has
    // arrived, so the stored reports are read only after this wait.
    page->editorPopover()->selectRightButton();
    EXPECT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("Everything")).isValid(); }))
        << "the sidebar shows the new name";
    QStringList names;
    // Starting from true makes a missing result fail. If no report is named "Everything", or its
    // configuration is of another type, the value stays true and the check below reports it; only
    // a stored false passes.
    bool acrossAllData = true;
    context->performBlockAndWait([&] {
        for (const auto& report : reportContextExtension(*context)->orderedReports()) {
            // The definition is copied from the report in the context, not taken from the editor,
            // so the checks see what was stored and not what the panes still hold.
            const auto stored = report->copyReportDefinition();
            names << stored->reportName();
            if (stored->reportName() == QStringLiteral("Everything"))
                if (const auto* transactions =
                        dynamic_cast<ORVCAccountingReportTransactionSpendingConfiguration*>(stored->configuration().get()))
                    acrossAllData = transactions->reportAcrossEntireDateRange();
        }
    });
    EXPECT_FALSE(acrossAllData) << "the switch was saved";
    EXPECT_TRUE(names.contains(QStringLiteral("Everything")));
    // If the loop met no categories pane, the id is still empty and the comparison below would
    // have nothing real to look for, so the test stops here.
    ASSERT_FALSE(tickedCategoryID.isEmpty());
    // This pass looks at the renamed report alone and skips the others. That such a report exists
    // was settled by the check on the names above.
    context->performBlockAndWait([&] {
        for (const auto& report : reportContextExtension(*context)->orderedReports()) {
            const auto definition = report->copyReportDefinition();
            if (definition->reportName() != QStringLiteral("Everything"))
                continue;
            auto* configuration = dynamic_cast<ORVCAccountingReportTransactionSpendingConfiguration*>(definition->configuration().get());
            ASSERT_TRUE(configuration && configuration->destinationAccounts());
            // The whole set is compared, so a further id beside the ticked one fails just as a
            // missing one does.
            EXPECT_EQ(configuration->destinationAccounts()->includedAccountIDs(),
                      ORVCAccountingReportIDSet(QSet<QString>{tickedCategoryID}))
                << "the ticked category is stored with the saved report";
            // The amount rule hangs two levels down in the configuration. Both levels are tested
            // for null before the values are read.
            const auto& rule = configuration->transactionPredicateConfiguration();
            ASSERT_TRUE(rule && rule->amountConfiguration());
            // The expected value is wrapped in an optional, so a minimum that was never stored
            // shows up as a plain mismatch. The sign and the number are stored apart: "≥ 25"
            // becomes the minimum 25 plus the flag checked next, which tells it from "> 25".
            EXPECT_EQ(rule->amountConfiguration()->minimumValue(), std::optional<orv::Decimal>(orv::Decimal::fromString(u"25")));
            EXPECT_TRUE(rule->amountConfiguration()->minimumValueCanBeEqual()) << "the amount bound is stored with the saved report";
        }
    });
    // Finding the new name is not enough, since a save that added a second report would pass that
    // check too. The old name must be gone as well.
    EXPECT_FALSE(names.contains(QStringLiteral("All Activity"))) << "renamed, not copied";
    // The document leaves the controller's list while events are handled, so the test waits for an
    // empty list before the harness goes out of scope.
    window->close();
    EXPECT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
}

// Here the program is run by a helper with the edit command set in its environment, and the test
// judges the exit code, the picture and the text that come back. It touches no widgets itself.
TEST(ProgramWindowReportEditor, TheProgramsEditCommandOnAReportShowsItsDatesPane)
{
    QTemporaryDir folder;
    const QUrl package = SourceListBook::makePackage(folder.path(), QStringLiteral("Reports"));
    ASSERT_FALSE(package.isEmpty());
    // The command must be in the environment before the run starts. It is removed straight after
    // the run and ahead of the first ASSERT, so that a failed run cannot leave it set for later
    // tests in this process.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, QByteArrayLiteral("editReport:"));
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-report-editor-dates"),
                                                                     {package.toLocalFile()}, QStringLiteral("Net Worth"));
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    // The exit code comes first, because picture and text say little about a run that failed. The
    // message carries the run's error output.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    // Each label is looked for by itself, so a failure names the one that is missing and prints
    // the whole text beside it.
    for (const char* shown : {"Dates", "Period:", "Bar interval:", "Compare with"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(shown))) << shown << "\n" << run.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/ReportEditors"), QStringLiteral("tallora-report-editor-dates")));
}

// Two kinds of report go through the same steps, and only the last pane of each is opened. Nothing
// is edited; the point is that the pane has the expected title and can be reached from its
// segment.
TEST(ProgramWindowReportEditor, PayeeAndInvestmentReportsReachTheirLastPane)
{
    AppHarness shell;
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("ReportEditorPanes"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    const auto context = document->accountingContext();
    context->performBlockAndWait([&] {
        auto payees = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
        payees->setPayeeSpecifiers(
            QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Coffee Shop"), 1)});
        // The helper wraps the configuration in a definition, which is then named. The name has to
        // be set before the insert, because the loop below finds the report in the sidebar by it.
        auto payeeReport = ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(payees);
        payeeReport->setReportName(QStringLiteral("Coffee"));
        ASSERT_TRUE(reportContextExtension(*context)->insertOrUpdateReportWithDefinition(payeeReport, true));
        auto summary = ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(
            std::make_shared<ORVCAccountingReportPortfolioConfiguration>());
        summary->setReportName(QStringLiteral("Holdings"));
        ASSERT_TRUE(reportContextExtension(*context)->insertOrUpdateReportWithDefinition(summary, true));
    });
    ASSERT_TRUE(context->commitChanges(&error));

    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1100, 640);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // Each entry holds the report's name, the title expected on its last pane and the ending of
    // the picture's name: "Holdings" should end in "Securities" and gives
    // program-window-editor-securities. The first entry spells out std::tuple so that the type of
    // the list can be deduced.
    for (const auto& [name, lastTitle, picture] : {std::tuple{"Coffee", "Payee", "payee"}, {"Holdings", "Securities", "securities"}}) {
        SCOPED_TRACE(name);
        const QString title = QString::fromUtf8(name);
        ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), title).isValid(); }));
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), title));
        ORVReportViewController* page = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            const auto panes = main->contentViewController()->panes();
            page =
                panes.isEmpty() ? nullptr : qobject_cast<ORVReportViewController*>(panes.first()->selectedDisplayableItemViewController());
            // The name is compared too, because in the second round the page for "Coffee" may
            // still be selected when the wait begins. Without that test the wait could end at once
            // on the old page.
            return page && page->reportDefinition() && page->reportDefinition()->reportName() == title && page->editReportBarItem()
                && page->editReportBarItem()->view() && page->editReportBarItem()->view()->isVisible();
        }));
        page->editReport(page->editReportBarItem()->view());
        ASSERT_TRUE(page->editorPopover());
        auto* editor = dynamic_cast<ORVReportEditorViewController*>(page->editorPopover()->contentViewController());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(processEventsUntil([&] { return editor->isViewLoaded(); }));
        // Segments count from zero, so three panes would give 2. An empty list gives -1, which the
        // check below stops before it is used as an index.
        const int last = int(editor->reportConfigurationViewControllers().size()) - 1;
        ASSERT_GE(last, 0);
        auto* pane = editor->reportConfigurationViewControllers().at(last);
        EXPECT_EQ(pane->displayTitle(), QString::fromUtf8(lastTitle));
        ASSERT_TRUE(editor->segmentButton(last));
        editor->segmentButton(last)->click();
        EXPECT_TRUE(processEventsUntil([&] { return pane->paneViewController()->view()->isVisible(); }));
        page->editorPopover()->finishViewAnimation();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(apptest::renderWidget(window, QStringLiteral("ReportEditors/program-window-editor-%1").arg(QString::fromUtf8(picture)))
                         .picture.isEmpty());
        // The edit is ended with the left button, not with the right one that saves, so that no
        // popover is left open when the next report is selected.
        page->editorPopover()->selectLeftButton();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    window->close();
    EXPECT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
}
