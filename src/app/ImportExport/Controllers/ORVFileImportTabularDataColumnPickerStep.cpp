/*
 * Lets the user give each column of a tabular file a meaning and stores the resulting codes in the
 * session before the assistant moves on. Once the screen loads, its placeholder is configured:
 * that builds the table controller and hands its view over, and deconfiguring drops the controller
 * again. That controller is the state the screen's methods share, and going forward does nothing
 * while it or the session is missing.
 */
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"

#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "ImportExport/Controllers/ORVFileImportTabularDataSetupTableViewController.h"
#include "ImportExport/ORVImportExportActions.h"
#include "ImportExport/Presenters/ORVFileImportSessionPresenter.h"
#include "ImportExport/Presenters/ORVTabularColumnGuesses.h"
#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QTableView>

ORVFileImportTabularDataColumnPickerStep::ORVFileImportTabularDataColumnPickerStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVImportExportActions::continueForward, [this](QObject*) { continueForward(); });
}

ORVFileImportTabularDataColumnPickerStep::~ORVFileImportTabularDataColumnPickerStep() = default;

// Each call replaces the earlier controller, so a pointer kept from a previous call is dead
// afterwards. Without a session the table is simply built with no rows.
ORVFileImportTabularDataSetupTableViewController* ORVFileImportTabularDataColumnPickerStep::makeTableViewController()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    m_tableViewController = std::make_unique<ORVFileImportTabularDataSetupTableViewController>(
        session ? ORVFileImportSessionPresenter(*session).tabularRows() : QList<QStringList>());
    // The meanings chosen last for a file of this shape, else those its headings suggest.
    const ORVFileImportTabularDataSetupTableViewController& made = *m_tableViewController;
    // The codes go in before tableView() is first called, because that call sizes the columns to
    // what their headers show at that moment.
    m_tableViewController->model()->setCodesOfPositions(orvStartingTabularColumnCodes(made.tableRows(), made.totalRowColumnCount()));
    return m_tableViewController.get();
}

void ORVFileImportTabularDataColumnPickerStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != placeholderIdentifier)
        return;
    ORVFileImportTabularDataSetupTableViewController* controller = makeTableViewController();
    placeholder->setView(controller->tableView());
    // From here on the controller's destructor leaves the view alone; without this call it would
    // delete the table while the placeholder still shows it.
    controller->tableViewWasPlaced();
}

void ORVFileImportTabularDataColumnPickerStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // Frees the controller together with the model it parents; the placed view is not deleted
    // here.
    if (primitive && primitive->identifier() == placeholderIdentifier)
        m_tableViewController.reset();
}

void ORVFileImportTabularDataColumnPickerStep::continueForward()
{
    const std::shared_ptr<ORVMAssistantSession> session = this->session();
    if (!session || !m_tableViewController)
        return;
    // These codes follow file positions. Dragging the third column to the front changes
    // tableColumnTypes() but not this list, so the codes still line up with the cells of each row.
    const QList<int> codes = m_tableViewController->columnTypesForTableRows();
    if (ORVFileImportSessionPresenter(*session).setTabularColumnCodes(codes)) {
        // The next file of the same shape starts with these meanings.
        orvRememberTabularColumnCodes(m_tableViewController->tableRows(), m_tableViewController->totalRowColumnCount(), codes);
        // Without a process the codes are stored and remembered, but the screen does not change.
        if (ORVFProcess* process = session->process())
            process->advanceWithTransition(QStringLiteral("next"));
        return;
    }
    ORVMAlert alert;
    alert.messageText = QCoreApplication::translate("ORVFileImportTabularDataColumnPickerStep", "Date column not selected");
    alert.informativeText = QCoreApplication::translate("ORVFileImportTabularDataColumnPickerStep",
                                                        "You must identify the date column by selecting it in the table's header.");
    alert.buttons = {QCoreApplication::translate("ORVFileImportTabularDataColumnPickerStep", "OK")};
    ORVMAssistantWindowController* controller = windowController();
    // The controller and the chosen meanings stay as they are, so the user can correct the header
    // and go forward again.
    ORVMSheetPresenter::shared().presentAlert(controller ? controller->window() : nullptr, alert, {});
}

void ORVFileImportTabularDataColumnPickerStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
}
