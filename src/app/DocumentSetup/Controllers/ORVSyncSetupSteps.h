#pragma once
// The steps of the cloud-sync set-up ("sync-setup-assistant"): the name of a new server document,
// the password that protects it and its creation on the service (push), the list of the user's
// server documents and the password that opens the chosen one (pull), the synchronisation that
// follows either, and the screen of a failed synchronisation. The steps that talk to the service
// share one request and one token answer (ORVSyncServiceStep); the binding, the key store and the
// synchronisation are the presenters'. Main thread only.
#include "DocumentSetup/Presenters/ORVSyncBinding.h"
#include "DocumentSetup/Presenters/ORVSyncDocumentKey.h"
#include "DocumentSetup/Presenters/ORVSyncServerDocumentRows.h"
#include "DocumentSetup/Presenters/ORVSyncServiceRequest.h"
#include "DocumentSetup/Public/ORVSyncSessionData.h"
#include "DocumentSetup/Views/ORVDocumentSetupViews.h"
#include "DocumentSetup/Views/ORVSyncSetupViews.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <memory>
#include <optional>

// The sync service's base URL, the user default "ORVSyncServicesURLEndpoint".
QUrl orvSyncSetupServiceEndpoint();

// What every step that talks to the service shares: one running request at a time, shown by the
// step's progress item with its text and cancelled when the step is left.
class ORVSyncServiceStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVSyncServiceStep(const QVariantMap& params) : ORVMAssistantStep(params) {}

    bool isRequesting() const { return m_request && m_request->isRunning(); }
    void willLeaveStep() override;
    // Advances the session's process.
    void takeTransition(const QString& transition);
    // An alert sheet made from the error on the assistant's window.
    void showError(const orv::Error& error);
    // Ends the progress item's showing.
    void removeProgress();

protected:
    // Shows the progress with `message` and starts the request the maker makes; a request the
    // service session refuses is shown at once (false). `maker` builds its completion with
    // `request().completion<...>(this, ...)`. With `answersOnMainQueue` the service session
    // answers on the main queue, else on its own; with `keepsService` its service session stays
    // for a next task (`continueRequest`).
    bool startRequest(const QString& message, const ORVSyncServiceRequest::TaskMaker& maker, bool answersOnMainQueue = false,
                      bool keepsService = false);
    // The next task on the service session the last request kept, the progress still shown; a
    // refused task is shown at once (false).
    bool continueRequest(const ORVSyncServiceRequest::TaskMaker& maker);
    ORVSyncServiceRequest& request() { return *m_request; }

private:
    std::shared_ptr<ORVSyncServiceRequest> m_request;
};

// The list of the user's server documents, fetched once when its screen loads.
class ORVSyncListServerDocumentsStep : public ORVSyncServiceStep {
    Q_OBJECT
public:
    explicit ORVSyncListServerDocumentsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncListServerDocumentsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    // The advance button only with a selected row.
    void updateScreen() override;

    void retrieveDocuments();
    // The selected row's document becomes the session's choice; "continue".
    void advance();
    ORVSyncServerDocumentRows* rows() const { return m_rows; }
    ORVSyncServerDocumentsView* documentsView() const { return m_view; }

private:
    QPointer<ORVSyncServerDocumentRows> m_rows;
    QPointer<ORVSyncServerDocumentsView> m_view;
};

// The server document's name: proposed for a new server document, or the bound one's renamed.
class ORVSyncDocumentNameStep : public ORVSyncServiceStep {
    Q_OBJECT
public:
    explicit ORVSyncDocumentNameStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncDocumentNameStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // The proposal: the session's name, else the binding's stored name (which becomes the
    // session's), else the document file's name (the step's only).
    void didLoadScreen() override;
    // Both buttons only with a name.
    void updateScreen() override;

    const QString& serverDocumentName() const { return m_serverDocumentName; }
    void setServerDocumentName(const QString& name);
    // The name becomes the session's; "continue".
    void advance();
    // Renames the bound server document; nothing without a binding or a change.
    void submitDocumentNameChange();
    ORVSyncDocumentNameView* nameView() const { return m_view; }

private:
    // Read once and kept.
    const std::optional<ORVSyncBindingInfo>& syncedDocument();
    void finishRename(const ORVCSyncServiceDocumentRef& document, const orv::Error& error);

    QString m_serverDocumentName;
    std::optional<std::optional<ORVSyncBindingInfo>> m_syncedDocument;
    QPointer<ORVSyncDocumentNameView> m_view;
};

// A new password-protected server document under the session's name, and the binding to it.
class ORVSyncPushNewServerDocumentStep : public ORVSyncServiceStep {
    Q_OBJECT
public:
    explicit ORVSyncPushNewServerDocumentStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncPushNewServerDocumentStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // The create button only with both passwords typed.
    void updateScreen() override;
    // The typed passwords are forgotten.
    void willLeaveStep() override;

    void setPassword(const QString& password);
    void setConfirmationPassword(const QString& password);
    const QString& alertMessage() const { return m_alertMessage; }
    void createNewDocumentOnServer();
    ORVSyncPasswordView* passwordView() const { return m_view; }

private:
    void setAlertMessage(const QString& message);
    void finishCreate(const ORVCSyncServiceDocumentRef& document, const orv::Error& error);
    void finishBinding(const QString& documentID, bool finished, const std::shared_ptr<orv::Operation>& operation);

    QString m_password;
    QString m_confirmationPassword;
    QString m_alertMessage;
    QPointer<ORVSyncPasswordView> m_view;
};

// The binding to the chosen server document once its password opens the key record.
class ORVSyncPullNewServerDocumentStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVSyncPullNewServerDocumentStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncPullNewServerDocumentStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // A server document without a password is joined at once, without the screen.
    void advanceIntoStepWithData(const QVariant& data) override;
    void updateScreen() override;
    void willLeaveStep() override;

    void setPassword(const QString& password);
    const QString& invalidPasswordMessage() const { return m_invalidPasswordMessage; }
    void resetDocumentFromServer();
    void prepareDocumentForSync();
    bool hasCipher() const { return m_documentKey != nullptr; }
    ORVSyncPasswordView* passwordView() const { return m_view; }

private:
    void setInvalidPasswordMessage(const QString& message);
    // Names the chosen server document.
    QString promptText() const;
    void finishBinding(const QString& documentID, bool finished, const std::shared_ptr<orv::Operation>& operation);

    std::unique_ptr<ORVSyncDocumentKey> m_documentKey;
    QString m_password;
    QString m_invalidPasswordMessage;
    QPointer<ORVSyncPasswordView> m_view;
};

// One synchronisation of the bound document: "success" or "failure".
class ORVSyncActionStep : public ORVMAssistantActionStep {
    Q_OBJECT
public:
    explicit ORVSyncActionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncActionStep"); }

    void startSync();
    bool isSyncing() const { return m_run != nullptr; }
    // Leaving the step cancels its run, which then takes no transition.
    void willLeaveStep() override;

private:
    void finishSync(bool finished);

    std::unique_ptr<ORVSyncRun> m_run;
    bool m_leaving = false;
};

// The failure of the synchronisation in words, with a way back to it.
class ORVSyncFailureStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVSyncFailureStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVSyncFailureStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // The session's error is read each time the step is shown.
    void advanceIntoStepWithData(const QVariant& data) override;
    void backIntoStepWithData(const QVariant& data) override;
    // The text shown for the session's sync error.
    static QString messageForError(const orv::Error& error);
    ORVDocumentSetupMessageView* messageView() const { return m_view; }

private:
    void showError();

    QPointer<ORVDocumentSetupMessageView> m_view;
};
