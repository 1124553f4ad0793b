#pragma once
// The steps that manage what the sync service holds: the list of the user's server documents with
// their deletion ("sync-documents-assistant", also without any document), and a new password for
// the bound server document (a step of the sync status assistant). Main thread only.
#include "DocumentSetup/Controllers/ORVSyncSetupSteps.h"
#include "DocumentSetup/Views/ORVSyncStatusViews.h"

#include <QPointer>

// The user's server documents, fetched on every entry, newest creation first; a row's delete
// button deletes its document on the service after the user confirms. When the open document is
// bound to the deleted one, it is unbound too.
class ORVSyncManageDocumentsStep : public ORVSyncServiceStep {
    Q_OBJECT
public:
    explicit ORVSyncManageDocumentsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncManageDocumentsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // Shows the screen, then fetches the list.
    void advanceIntoStepWithData(const QVariant& data) override;

    void refreshDocuments();
    // Asks, then deletes the document on the service.
    void deleteDocumentFromServer(const ORVCSyncServiceDocumentRef& document);
    // The last list the service answered, in its order.
    const QList<ORVCSyncServiceDocumentRef>& documents() const { return m_documents; }
    ORVSyncManagedDocumentRows* rows() const { return m_rows; }
    ORVSyncManageDocumentsView* documentsView() const { return m_view; }

private:
    void finishDeletion(const QString& documentID, const orv::Error& error);

    QList<ORVCSyncServiceDocumentRef> m_documents;
    QPointer<ORVSyncManagedDocumentRows> m_rows;
    QPointer<ORVSyncManageDocumentsView> m_view;
};

// A new password for the bound server document: its key record is fetched, the same key is
// wrapped under the new password and sent back, and the new password is stored in the document's
// key store. Every failure is a message line on the screen.
class ORVSyncChangePasswordDocumentStep : public ORVSyncServiceStep {
    Q_OBJECT
public:
    explicit ORVSyncChangePasswordDocumentStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncChangePasswordDocumentStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // Every entry starts with empty fields and no message.
    void advanceIntoStepWithData(const QVariant& data) override;
    // The typed passwords are forgotten.
    void willLeaveStep() override;

    void setCurrentPassword(const QString& password) { m_currentPassword = password; }
    void setNovelPassword(const QString& password) { m_novelPassword = password; }
    void setNovelPasswordConfirmation(const QString& password) { m_novelPasswordConfirmation = password; }
    const QString& alertMessage() const { return m_alertMessage; }
    void submitDocumentPasswordChange();
    // One line for a failure: the error's description (or its domain and code), with the domain
    // and code after it unless the description names the domain, behind the prefix.
    static QString errorMessageWithPrefix(const QString& prefix, const orv::Error& error);
    ORVSyncChangePasswordView* passwordView() const { return m_view; }

private:
    void clearFields();
    void setAlertMessage(const QString& message);
    void finishFetch(const QString& documentID, const QString& currentPassword, const QString& novelPassword,
                     const ORVCSyncServiceDocumentRef& document, const orv::Error& error);
    void finishUpdate(const QString& documentID, const QString& novelPassword, const ORVCSyncServiceDocumentRef& document,
                      const orv::Error& error);

    QString m_currentPassword;
    QString m_novelPassword;
    QString m_novelPasswordConfirmation;
    QString m_alertMessage;
    QPointer<ORVSyncChangePasswordView> m_view;
};
