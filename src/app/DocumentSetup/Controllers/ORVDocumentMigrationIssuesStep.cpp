/*
 * Runs the assistant step that lists the issues of a document migration and lets the user continue
 * or save the list to a text file. The step holds no migration data: each method asks for the
 * session again and passes it to the Rows functions, which supply texts, conditions and the next
 * transition. The view is made while the screen is built, filled once it has loaded, and the
 * buttons are set in updateScreen. Saving goes from the file panel through its callback to the
 * writing step, which speaks up only on failure.
 */
#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationIssueRows.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>

namespace Rows = ORVDocumentMigrationIssueRows;

ORVDocumentMigrationIssuesStep::ORVDocumentMigrationIssuesStep(const QVariantMap& params) : ORVDocumentSetupStep(params)
{
    // The buttons in updateScreen are looked up by these same action names.
    addAction(ORVDocumentSetupActions::advanceWithResponse, [this](QObject*) { advanceWithResponse(); });
    addAction(ORVDocumentSetupActions::saveMigrationIssues, [this](QObject*) { saveMigrationIssues(); });
}

void ORVDocumentMigrationIssuesStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    // Created empty; its heading, error text and rows follow in didLoadScreen, which does nothing
    // more when the view or the session is absent.
    m_view = new ORVDocumentMigrationIssuesView;
    connect(m_view, &ORVDocumentMigrationIssuesView::linkActivated, this, &ORVDocumentMigrationIssuesStep::openLink);
    setMainView(m_view);
}

void ORVDocumentMigrationIssuesStep::didLoadScreen()
{
    ORVDocumentSetupStep::didLoadScreen();
    const auto owner = session();
    if (!m_view || !owner)
        return;
    m_view->setHeading(Rows::migrationMessageText());
    m_view->setErrorText(Rows::migrationErrorText(*owner));
    QList<ORVDocumentMigrationIssuesView::Row> shown;
    // A row without an image name gets an empty icon, with no asset lookup.
    for (const Rows::Row& row : Rows::rows(*owner))
        shown.append({row.imageName.isEmpty() ? QIcon() : ORVMAssets::imageNamed(row.imageName), row.message});
    m_view->setRows(shown);
}

void ORVDocumentMigrationIssuesStep::updateScreen()
{
    ORVDocumentSetupStep::updateScreen();
    const auto owner = session();
    if (!owner || !hasScreen())
        return;
    if (QPushButton* advance = screen()->buttonForAction(ORVDocumentSetupActions::advanceWithResponse)) {
        // The error decides between two ways out: without one the continue button shows, with one
        // it is hidden and the done button shows.
        const bool failed = Rows::hasMigrationError(*owner);
        if (!failed)
            advance->setText(QCoreApplication::translate("Localizable", "Continue"));
        advance->setVisible(!failed);
    }
    // Saving has its own condition, apart from whether the migration failed.
    if (QPushButton* save = screen()->buttonForAction(ORVDocumentSetupActions::saveMigrationIssues))
        save->setVisible(Rows::canSaveMigrationIssues(*owner));
    // After a failed upgrade the screen's way out ends the setup.
    if (QPushButton* done = screen()->buttonForResponse(ORVDocumentSetupTransitions::done))
        done->setVisible(Rows::hasMigrationError(*owner));
}

void ORVDocumentMigrationIssuesStep::advanceWithResponse()
{
    // The next step is chosen from the session's state; without a session the step stays where it
    // is.
    if (const auto owner = session())
        takeTransition(Rows::advanceTransition(*owner));
}

void ORVDocumentMigrationIssuesStep::openLink(const QString& link)
{
    (void)Rows::openLink(link);
}

void ORVDocumentMigrationIssuesStep::saveMigrationIssues()
{
    const auto owner = session();
    // The button's condition is checked again here, because the action itself does not depend on
    // the button being visible.
    if (!owner || !Rows::canSaveMigrationIssues(*owner))
        return;
    ORVMAssistantWindowController* controller = windowController();
    QWidget* window = controller ? controller->window() : nullptr;
    auto* panel = new QFileDialog(window);
    // Qt then draws the panel with its own widgets, so the panel given to the sheet presenter is
    // the one shown.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setObjectName(QStringLiteral("migrationIssuesSavePanel"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setWindowTitle(tr("Save the List of Issues"));
    panel->setNameFilter(QStringLiteral("%1 (*.%2)").arg(tr("Text files"), Rows::savedFileExtension));
    panel->setDefaultSuffix(Rows::savedFileExtension);
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        panel->setDirectory(documents.last());
    panel->selectFile(Rows::proposedFileName(*owner) + QLatin1Char('.') + Rows::savedFileExtension);
    // Becomes null if the panel is destroyed before the answer, for instance along with its parent
    // window; the callback then treats it as a cancel.
    const QPointer<QFileDialog> guarded(panel);
    // Captured by the callback to keep the step alive while the sheet is open, since the callback
    // uses this.
    const std::shared_ptr<ORVMAssistantStep> keep = sharedStep();
    ORVDocumentSetupModule::environment().sheetPresenter().presentSheet(window, panel, [this, keep, guarded](int response) {
        // Read before the panel is released. A cancel or an empty selection gives an empty string,
        // and nothing is written.
        const QString chosen = guarded && response == NSModalResponseOK ? guarded->selectedFiles().value(0) : QString();
        // Deleted later from the event loop, not inside the callback, which may still be running
        // on the panel's behalf.
        if (guarded)
            guarded->deleteLater();
        if (!chosen.isEmpty())
            writeMigrationIssues(Rows::pathWithSavedFileExtension(chosen));
    });
}

void ORVDocumentMigrationIssuesStep::writeMigrationIssues(const QString& path)
{
    // Asked for again because the session may have ended while the panel was open; the callback
    // keeps the step, not the session.
    const auto owner = session();
    if (!owner)
        return;
    orv::Error error;
    if (Rows::writeMigrationIssues(*owner, path, &error))
        return;
    // Reached only when writing failed; the alert shows the error that the write filled in.
    ORVMAssistantWindowController* controller = windowController();
    ORVDocumentSetupModule::environment().sheetPresenter().presentAlert(controller ? controller->window() : nullptr,
                                                                        ORVMAlert::forError(error), {});
}
