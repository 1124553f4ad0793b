// A saved payee report in the document window, as a person goes through it: Edit, a new name and
// another period, Save; then Export, CSV, Save in the program's own save panel, answered through its
// own button with the sheets shown as the program shows them. The file is written, the window goes
// on (the panel is not taken away under its own button's click), and the report's edits are in the
// document before the export starts.
#include "ImportExport/Views/ORVExportSavePanel.h"
#include "ReportEditors/Controllers/ORVReportDateRangeConfigurationEditorViewController.h"
#include "ReportEditors/Controllers/ORVReportDateRangeEditorViewController.h"
#include "ReportEditors/Presenters/ORVReportSemanticDateType.h"
#include "ReportEditors/Public/ORVReportEditorViewController.h"
#include "ReportEditors/Public/ORVReportNameCurrencyEditorViewController.h"
#include "Reports/Public/ORVReportViewController.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

namespace {

// The saved reports of the document: name and period index of each payee report.
QStringList payeeReportEditExportStoredReports(ORVCAccountingContext& context)
{
    // The list is captured by reference and filled inside the block. It is complete at the return
    // because performBlockAndWait comes back only after the block has run.
    QStringList stored;
    context.performBlockAndWait([&] {
        for (const auto& report : reportContextExtension(context)->orderedReports()) {
            // The cast below yields a plain pointer into the configuration that this definition
            // holds, so the definition has to stay in scope for as long as payees is read.
            const auto definition = report->copyReportDefinition();
            const auto* payees = dynamic_cast<const ORVCAccountingReportPayeeSpendingConfiguration*>(definition->configuration().get());
            if (!payees)
                continue;
            const auto& period = payees->datePeriodIndexConfiguration();
            const auto& range = payees->reportDateRange();
            // A missing period shows as 99 and a missing recurrence rule as 0, so an incomplete
            // report gives a readable mismatch in the comparison instead of a null dereference.
            stored << QStringLiteral("%1 index %2 rule %3")
                          .arg(definition->reportName())
                          .arg(period ? period->periodIndex() : 99)
                          .arg(range && range->recurrenceRule() ? range->recurrenceRule()->frequency() : 0);
        }
    });
    return stored;
}

} // namespace

// Drives one report through the real window in a fixed order: store it, select it in the sidebar,
// edit it, export it, then open and cancel a second export. Each stage waits for a visible result
// of the one before, since the sidebar, page, popover and sheets change while events are
// processed.
TEST(PayeeReportEditExportProgram, EditSaveThenExportToCSVThroughTheShownPanelKeepsTheWindowAndTheEdits)
{
    AppHarness shell;
    // Sheets as the program shows them: the panel is answered through its own Save button.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("PayeeEditExport"));
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    const auto context = document->accountingContext();
    context->performBlockAndWait([&] {
        auto payees = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
        // The yearly rule and index 0 both differ from what the edit must store, so the later
        // comparison cannot pass on an unchanged report.
        payees->reportDateRange()->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
        payees->datePeriodIndexConfiguration()->setPeriodIndex(0);
        auto report = ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(payees);
        report->setReportName(QStringLiteral("Payees"));
        ASSERT_TRUE(reportContextExtension(*context)->insertOrUpdateReportWithDefinition(report, true));
    });
    ASSERT_TRUE(context->commitChanges(&error));

    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    ASSERT_TRUE(main);
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    window->resize(1100, 700);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    // The row may appear only after events have run. Selecting before that would hand the view an
    // invalid index and no page would open.
    ASSERT_TRUE(processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("Payees")).isValid(); }));
    sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), QStringLiteral("Payees")));
    // A QPointer turns null if the page is destroyed, which makes the check after the export a
    // real test that the page survived.
    QPointer<ORVReportViewController> page;
    // The page is looked up afresh on each pass and stays null while there is no pane or another
    // kind of controller is selected. The edit button must be visible too, because the popover is
    // opened from its view.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto panes = main->contentViewController()->panes();
        page = panes.isEmpty() ? nullptr : qobject_cast<ORVReportViewController*>(panes.first()->selectedDisplayableItemViewController());
        return page && page->editReportBarItem() && page->editReportBarItem()->view() && page->editReportBarItem()->view()->isVisible();
    }));

    // Edit: a new name and last month instead of this year, then the popover's Save.
    page->editReport(page->editReportBarItem()->view());
    ASSERT_TRUE(page->editorPopover());
    auto* editor = dynamic_cast<ORVReportEditorViewController*>(page->editorPopover()->contentViewController());
    ASSERT_TRUE(editor);
    // The name field is read only once the editor has its name controller and a loaded view.
    ASSERT_TRUE(processEventsUntil([&] { return editor->nameCurrencyEditorViewController() && editor->isViewLoaded(); }));
    QLineEdit* name = editor->nameCurrencyEditorViewController()->nameField();
    name->setFocus();
    // With the old name selected, the typed keys replace it; otherwise "Payees" would remain as
    // part of the new name.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Payees Last Month"));
    ASSERT_FALSE(editor->reportConfigurationViewControllers().isEmpty());
    // This relies on the date range editor being the first configuration controller. If the order
    // changes, the cast gives null and the test stops at the next line.
    auto* dates = dynamic_cast<ORVReportDateRangeEditorViewController*>(editor->reportConfigurationViewControllers().constFirst());
    ASSERT_TRUE(dates);
    QComboBox* period = dates->dateRangeConfigurationEditorController()->semanticDatePopUpButton();
    // The entry is found by its stored qint64 value, so neither its label nor its position in the
    // list matters.
    period->setCurrentIndex(period->findData(QVariant::fromValue<qint64>(ORVReportSemanticDateType::PreviousMonth)));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to make this count as a pick.
    emit period->activated(period->currentIndex());
    page->editorPopover()->selectRightButton();
    ASSERT_TRUE(processEventsUntil([&] { return !page->editorPopover(); }));
    ASSERT_TRUE(
        processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), QStringLiteral("Payees Last Month")).isValid(); }));
    // Comparing the whole list also shows that the report was changed in place: a leftover
    // "Payees" beside the new name would make two entries. Index -1 with the new rule is the
    // period before the current one, that is, last month.
    EXPECT_EQ(payeeReportEditExportStoredReports(*context), QStringList{QStringLiteral("Payees Last Month index -1 rule 8")})
        << "the edits are in the document before the export starts";

    // Export, CSV, Save: the panel as a sheet of the window, its name typed and its Save pressed.
    ASSERT_TRUE(page->validateAction({QStringLiteral("exportData:"), nullptr}).value_or(false));
    page->exportData(nullptr);
    ORVExportSavePanel* panel = nullptr;
    // The panel is searched for among the window's descendants, so it must be attached to this
    // window and shown, not merely created.
    ASSERT_TRUE(processEventsUntil([&] {
        panel = window->findChild<ORVExportSavePanel*>();
        return panel && panel->isVisible();
    }));
    EXPECT_EQ(panel->allowedExtension(), QStringLiteral("csv"));
    EXPECT_FALSE(apptest::renderWidget(panel, QStringLiteral("SpendingReports/payee-report-export-panel")).picture.isEmpty());
    const QString path = shell.folder.filePath(QStringLiteral("Payees Last Month.csv"));
    panel->setDirectory(shell.folder.path());
    auto* fileName = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(fileName);
    // The name is typed without an extension, while the path awaited below ends in ".csv", so the
    // export has to add it.
    fileName->setText(QStringLiteral("Payees Last Month"));
    auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(buttons);
    // The accepting button may be the box's Save or its Open button; the pointer is null if it has
    // neither.
    QPushButton* save =
        buttons->button(QDialogButtonBox::Save) ? buttons->button(QDialogButtonBox::Save) : buttons->button(QDialogButtonBox::Open);
    ASSERT_TRUE(save);
    QPointer<ORVExportSavePanel> shownPanel(panel);
    // A click as the mouse gives it: the button is still handling its release when the sheet ends.
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(path); }));
    // Deletions requested with deleteLater are not carried out by plain event processing here, so
    // they are delivered explicitly. The QPointer becomes null once the panel is really gone.
    ASSERT_TRUE(processEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !shownPanel;
    })) << "the panel goes once its sheet has ended";
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("Payee"))) << "the payee section is written";

    // The window goes on: the page answers, and a second export opens a new panel.
    ASSERT_TRUE(page);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(processEventsUntil([&] { return !page->shortDateRangeString().isEmpty(); })) << "the page shows its period again";
    EXPECT_FALSE(apptest::renderWidget(window, QStringLiteral("SpendingReports/payee-report-after-export")).picture.isEmpty());
    // The first panel has been destroyed by now, so the search below can only find a new one.
    page->exportData(nullptr);
    ASSERT_TRUE(processEventsUntil([&] {
        panel = window->findChild<ORVExportSavePanel*>();
        return panel && panel->isVisible();
    }));
    panel->reject();
    QPointer<ORVExportSavePanel> cancelled(panel);
    ASSERT_TRUE(processEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !cancelled;
    }));
    // Neither the finished export nor the cancelled one may alter the stored report.
    EXPECT_EQ(payeeReportEditExportStoredReports(*context), QStringList{QStringLiteral("Payees Last Month index -1 rule 8")});
    window->close();
    // The document leaves the controller's list while events are processed, so the test waits for
    // that before the harness is torn down.
    EXPECT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
}
