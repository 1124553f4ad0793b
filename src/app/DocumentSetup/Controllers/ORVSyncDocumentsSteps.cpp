/*
 * Runs two screens for cloud-sync documents: a list of the user's documents on the server with a
 * delete button in each row, and a form that changes the password of the document bound to this
 * session. Both send their work through the base step's request and get the reply in a completion
 * lambda, which first takes down the progress display and then updates the screen or shows the
 * error. The list is fetched on entry and again after a deletion. A password change is a chain:
 * fetch the document, re-key its key data locally, send the update on the same service session,
 * store the new password, then continue. A request the user cancels ends without an error message
 * in both steps.
 */
#include "DocumentSetup/Controllers/ORVSyncDocumentsSteps.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVSyncStatusActions.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVConfirmationAlert.h"

#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>

namespace {

QString syncDocumentsText(const char* text)
{
    // Qt looks the text up by context and source string, and returns the English text itself when
    // there is no translation. Rewording a literal therefore loses its translation until the table
    // follows.
    return QCoreApplication::translate("Localizable", text);
}

// The shortest sync password (other clients of the service rely on it).
constexpr qsizetype syncDocumentsMinimumPasswordLength = 6;

ORVMSheetPresenter& syncDocumentsSheets()
{
    return ORVDocumentSetupModule::environment().sheetPresenter();
}

} // namespace

// ---- The user's server documents ----

ORVSyncManageDocumentsStep::ORVSyncManageDocumentsStep(const QVariantMap& params) : ORVSyncServiceStep(params) {}

void ORVSyncManageDocumentsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    const auto owner = session();
    // The formatter may be null, without a session for instance; the rows then show an empty date.
    // The lambda below captures the shared pointer by value, so the formatter lives as long as the
    // rows keep the lambda.
    const std::shared_ptr<ORVFDateFormatter> formatter = owner ? orvSessionDateFormatter(*owner) : nullptr;
    m_view = new ORVSyncManageDocumentsView(syncDocumentsText("These are your documents on the cloud sync server. A document "
                                                              "deleted here can no longer be synchronised by any computer or device."));
    m_rows = new ORVSyncManagedDocumentRows(
        [formatter](const orv::Date& date) { return formatter ? formatter->stringFromDate(date) : QString(); }, m_view.data());
    m_view->setModel(m_rows, ORVSyncManagedDocumentRows::DeleteColumn);
    connect(m_rows, &ORVSyncManagedDocumentRows::deleteRequested, this, &ORVSyncManageDocumentsStep::deleteDocumentFromServer);
    setMainView(m_view);
}

void ORVSyncManageDocumentsStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVSyncServiceStep::advanceIntoStepWithData(data);
    // Asked for on every forward entry, so the list reflects the server and not an earlier visit.
    refreshDocuments();
}

void ORVSyncManageDocumentsStep::refreshDocuments()
{
    using Documents = std::optional<QList<ORVCSyncServiceDocumentRef>>;
    (void)startRequest(syncDocumentsText("Retrieving Cloud Documents..."), [this](ORVCSyncServiceSession& service, orv::Error* error) {
        return service.retrieveDocumentsForTypes(
            {ORVCSyncServiceCoffraDocumentType},
            request().completion<Documents>(this,
                                            [this](const Documents& documents, const orv::Error& failure) {
                                                removeProgress();
                                                // The optional tells failure from an empty account:
                                                // an empty list is a valid reply and clears the
                                                // rows, while no value means that the request failed
                                                // or was cancelled.
                                                if (documents) {
                                                    // Kept in the step as well, whether or not the rows
                                                    // exist at this moment.
                                                    m_documents = *documents;
                                                    if (m_rows)
                                                        m_rows->setDocuments(m_documents);
                                                } else if (!orvfIsUserCanceledError(failure)) {
                                                    // The rows shown before stay.
                                                    showError(failure);
                                                }
                                            }),
            error);
    });
}

void ORVSyncManageDocumentsStep::deleteDocumentFromServer(const ORVCSyncServiceDocumentRef& document)
{
    ORVMAssistantWindowController* controller = windowController();
    // A null document, a step without a window or a request still running makes the click do
    // nothing, so no second request starts beside the first.
    if (!document || !controller || isRequesting())
        return;
    // The confirmation's buttons never answer Return: a stray key must not delete the document.
    auto* alert = new ORVConfirmationAlert(
        syncDocumentsText("Delete document from Cloud Sync server?"),
        syncDocumentsText("Once this document is deleted from the cloud, no other devices will be able to sync to it. This action "
                          "can not be undone."),
        {syncDocumentsText("Delete"), ORVConfirmationAlert::cancelTitle()}, controller->window());
    // The ID is copied because the answer to the sheet comes later, when the row that was clicked
    // may be gone.
    const QString documentID = document->documentID();
    // The sheet can outlive the step; the guarded pointer turns a late answer into a no-op instead
    // of a call on a destroyed object.
    const QPointer<ORVSyncManageDocumentsStep> self(this);
    // Button order matters here: Delete is first in the title list and so gives the first-button
    // response. Any other response leaves the document alone.
    syncDocumentsSheets().presentSheet(controller->window(), alert, [self, documentID](int response) {
        if (!self || response != NSAlertFirstButtonReturn)
            return;
        (void)self->startRequest(
            syncDocumentsText("Deleting document from server..."),
            [self, documentID](ORVCSyncServiceSession& service, orv::Error* error) {
                // The service reports a removal with just an error, whereas the request's
                // completion takes a value and an error. The small lambda passed below bridges the
                // two; the bool merely fills the value's place, and finishDeletion judges by the
                // error.
                auto done = self->request().completion<bool>(
                    self.data(), [self, documentID](const bool&, const orv::Error& failure) { self->finishDeletion(documentID, failure); });
                return service.removeDocumentForID(
                    documentID, [done](const orv::Error& failure) { done(failure.isNull(), failure); }, error);
            },
            true);
    });
}

void ORVSyncManageDocumentsStep::finishDeletion(const QString& documentID, const orv::Error& error)
{
    removeProgress();
    // A real failure stops here and keeps the rows as they are. Success and cancellation both go
    // on to the refresh below.
    if (!error.isNull() && !orvfIsUserCanceledError(error))
        return showError(error);
    const auto owner = session();
    // Without a document (the application's own command) there is no binding to look at.
    const std::optional<ORVSyncBindingInfo> binding = owner && error.isNull() ? ORVSyncBinding::binding(*owner) : std::nullopt;
    // Sync settings go only when the deleted document is the one this session is bound to. With a
    // binding to "A", deleting "B" leaves the settings untouched; deleting "A" removes them, since
    // there is nothing left on the server to sync with.
    if (binding && binding->documentID == documentID) {
        ORVMAssistantWindowController* controller = windowController();
        (void)ORVSyncStatusActions::deleteSyncSettings(*owner, false, controller ? controller->window() : nullptr, {});
    }
    refreshDocuments();
}

// ---- A new password ----

ORVSyncChangePasswordDocumentStep::ORVSyncChangePasswordDocumentStep(const QVariantMap& params) : ORVSyncServiceStep(params)
{
    addAction(ORVDocumentSetupActions::submitDocumentPasswordChange, [this](QObject*) { submitDocumentPasswordChange(); });
}

void ORVSyncChangePasswordDocumentStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVSyncChangePasswordView(
        syncDocumentsText("Enter the current password of the cloud document and the new one twice. Your other computers and "
                          "devices ask for the new password at their next synchronisation."));
    // Each edit is mirrored into a member, and submitting reads the members, not the view.
    connect(m_view, &ORVSyncChangePasswordView::currentEdited, this, &ORVSyncChangePasswordDocumentStep::setCurrentPassword);
    connect(m_view, &ORVSyncChangePasswordView::novelEdited, this, &ORVSyncChangePasswordDocumentStep::setNovelPassword);
    connect(m_view, &ORVSyncChangePasswordView::confirmationEdited, this, &ORVSyncChangePasswordDocumentStep::setNovelPasswordConfirmation);
    setMainView(m_view);
}

void ORVSyncChangePasswordDocumentStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVSyncServiceStep::advanceIntoStepWithData(data);
    // Every forward entry starts with empty fields and no message from an earlier attempt.
    clearFields();
    setAlertMessage(QString());
}

void ORVSyncChangePasswordDocumentStep::willLeaveStep()
{
    ORVSyncServiceStep::willLeaveStep();
    // The typed passwords are not kept in the step once it is left. A request under way is
    // unaffected, because it carries its own copies.
    clearFields();
}

void ORVSyncChangePasswordDocumentStep::clearFields()
{
    m_currentPassword.clear();
    m_novelPassword.clear();
    m_novelPasswordConfirmation.clear();
    // The members are cleared even when the screen has not been built or is already gone.
    if (m_view)
        m_view->clearFields();
}

void ORVSyncChangePasswordDocumentStep::setAlertMessage(const QString& message)
{
    m_alertMessage = message;
    if (m_view)
        m_view->setMessage(message);
}

// Builds one line from a prefix and an error. With the prefix "Could not change password.", the
// description "Timed out", domain "Net" and code 7, the result is "Could not change password.
// Timed out (Net 7)".
QString ORVSyncChangePasswordDocumentStep::errorMessageWithPrefix(const QString& prefix, const orv::Error& error)
{
    QString message;
    if (error.isNull()) {
        message = QStringLiteral("Unknown error (null, 0)");
    } else {
        QString description = error.userInfo().value(orv::NSLocalizedDescriptionKey).toString();
        // Without a description the text becomes domain and code, such as "Net 7". It then
        // contains the domain already, so the next statement doesn't append them a second time.
        if (description.isEmpty())
            description = QStringLiteral("%1 %2").arg(error.domain()).arg(error.code());
        message = description.contains(error.domain(), Qt::CaseInsensitive)
            ? description
            : QStringLiteral("%1 (%2 %3)").arg(description, error.domain()).arg(error.code());
    }
    if (prefix.isEmpty())
        return message;
    // A prefix that is a sentence of its own keeps its one period.
    return prefix.endsWith(u'.') ? prefix + u' ' + message : QStringLiteral("%1. %2").arg(prefix, message);
}

void ORVSyncChangePasswordDocumentStep::submitDocumentPasswordChange()
{
    const auto owner = session();
    const std::optional<ORVSyncBindingInfo> binding = owner ? ORVSyncBinding::binding(*owner) : std::nullopt;
    // Needs a bound document, and refuses a second submission while a request runs.
    if (!binding || isRequesting())
        return;
    if (m_currentPassword.isEmpty())
        return setAlertMessage(QStringLiteral("You must enter the current password for the Cloud Sync document."));
    // Five characters are refused and six pass. The checks run from top to bottom and the first
    // that fails sets the message, so one problem is shown at a time.
    if (m_novelPassword.size() < syncDocumentsMinimumPasswordLength)
        return setAlertMessage(syncDocumentsText("Please enter a password that is at least six characters long."));
    if (m_novelPasswordConfirmation.isEmpty() || m_novelPasswordConfirmation != m_novelPassword)
        return setAlertMessage(QStringLiteral("The new passwords do not match."));
    const QString documentID = binding->documentID;
    // Both passwords are captured by value for the whole chain, so edits or cleared fields during
    // the request can't change what is sent or stored.
    const QString current = m_currentPassword;
    const QString novel = m_novelPassword;
    (void)startRequest(
        QStringLiteral("Changing Cloud Sync Password..."),
        [this, documentID, current, novel](ORVCSyncServiceSession& service, orv::Error* error) {
            return service.retrieveDocumentForID(
                documentID,
                request().completion<ORVCSyncServiceDocumentRef>(
                    this,
                    [this, documentID, current, novel](const ORVCSyncServiceDocumentRef& document, const orv::Error& failure) {
                        finishFetch(documentID, current, novel, document, failure);
                    }),
                error);
        },
        true, true);
}

void ORVSyncChangePasswordDocumentStep::finishFetch(const QString& documentID, const QString& currentPassword, const QString& novelPassword,
                                                    const ORVCSyncServiceDocumentRef& document, const orv::Error& error)
{
    // Success is judged by the document, not by the error. Each early exit in this method ends the
    // chain, so it releases the service session that the update would otherwise have used.
    if (!document) {
        request().releaseService();
        removeProgress();
        if (!orvfIsUserCanceledError(error))
            setAlertMessage(errorMessageWithPrefix(QStringLiteral("Could not connect to the server."), error));
        return;
    }
    const std::optional<QByteArray> keyData = document->keyData();
    if (!keyData || keyData->isEmpty()) {
        request().releaseService();
        removeProgress();
        return setAlertMessage(QStringLiteral("Missing key error. The cloud sync document seems to be corrupt."));
    }
    // The current password is tested here, on this computer: no result is taken as a wrong
    // password, and no update is sent.
    const std::optional<QByteArray> changed = ORVSyncDocumentKey::keyDataWithChangedPassword(*keyData, currentPassword, novelPassword);
    if (!changed) {
        request().releaseService();
        removeProgress();
        return setAlertMessage(QStringLiteral("Invalid password."));
    }
    ORVCSyncServiceDocumentInfo info;
    // The fetched name goes along unchanged, next to the new key data.
    info.setName(document->name());
    info.setKeyData(*changed);
    // The update goes on the fetch\'s service session, which knows the token by now.
    (void)continueRequest([this, documentID, novelPassword, info](ORVCSyncServiceSession& service, orv::Error* failure) {
        return service.updateDocumentForID(
            documentID, info,
            request().completion<ORVCSyncServiceDocumentRef>(
                this,
                [this, documentID, novelPassword](const ORVCSyncServiceDocumentRef& updated, const orv::Error& refusal) {
                    finishUpdate(documentID, novelPassword, updated, refusal);
                }),
            failure);
    });
}

void ORVSyncChangePasswordDocumentStep::finishUpdate(const QString& documentID, const QString& novelPassword,
                                                     const ORVCSyncServiceDocumentRef& document, const orv::Error& error)
{
    removeProgress();
    const auto owner = session();
    // Without a session there is nowhere to store the password; a cancelled update leaves the form
    // on screen without a message.
    if (!owner || orvfIsUserCanceledError(error))
        return;
    if (!document)
        return setAlertMessage(errorMessageWithPrefix(QStringLiteral("Could not change password."), error));
    // Only the new password opens the service's key record from now on: it must be kept before
    // the user is told it worked.
    orv::Error storeError;
    // If storing fails, the step stays with the reason shown, and neither the success alert nor
    // the transition follows.
    if (!ORVSyncBinding::storeSyncPassword(*owner, documentID, novelPassword, &storeError))
        return setAlertMessage(syncDocumentsText("The password was changed on the server, but Tallora could not store it: %1")
                                   .arg(storeError.localizedDescription()));
    if (ORVMAssistantWindowController* controller = windowController())
        syncDocumentsSheets().presentAlert(
            controller->window(),
            ORVMAlert::make(syncDocumentsText("The Cloud Sync password for this document has been changed."), {syncDocumentsText("OK")}),
            {});
    // The way on doesn't depend on the alert: its handler is empty, and without a window the step
    // continues with no alert at all.
    takeTransition(ORVDocumentSetupTransitions::continueOn);
}
