#pragma once
// The steps of the sync status assistant ("sync-status-assistant") and of the repairs
// ("sync-options-assistant") of a bound document: the status of the binding with its server
// document's current name, a synchronisation now and the end of the binding; the three repair
// choices and the steps that set the binding's sync type for each. Main thread only.
#include "DocumentSetup/Controllers/ORVSyncSetupSteps.h"
#include "DocumentSetup/Views/ORVSyncStatusViews.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVDocumentStatus;

namespace orv {
class NotificationCenter;
class Notification;
} // namespace orv

// The status of the binding: the server document's name as the service has it now (fetched on
// every entry, before the screen shows), the last successful synchronisation, the cloud-sync
// error of the document, and the ways on.
class ORVSyncStatusStep : public ORVSyncServiceStep {
    Q_OBJECT
public:
    explicit ORVSyncStatusStep(const QVariantMap& params);
    ~ORVSyncStatusStep() override;
    QString className() const override { return QStringLiteral("ORVSyncStatusStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // Fetches the server document; the step is entered when the answer came.
    void advanceIntoStepWithData(const QVariant& data) override;
    // The error line from the document's status, which is watched from now on.
    void didLoadScreen() override;
    // The start button only with a known name.
    void updateScreen() override;
    // Stops watching the document's status and cancels the fetch.
    void willLeaveStep() override;

    // The session's server document name, or "<Unknown>".
    QString remoteDocumentName() const;
    std::optional<orv::Date> lastSuccessfulSyncDate();
    const QString& alertMessage() const { return m_alertMessage; }
    ORVFDateFormatter& dateFormatter();

    void startSyncing();
    void stopSyncing();
    void editDocumentName();
    void editDocumentPassword();
    void showAdvancedSyncOptions();
    bool isSyncing() const { return m_syncing; }
    ORVSyncStatusView* statusView() const { return m_view; }

private:
    const std::optional<ORVSyncBindingInfo>& syncedDocument();
    void finishFetch(const QVariant& data, const ORVCSyncServiceDocumentRef& document, const orv::Error& error);
    void superAdvanceIntoStepWithData(const QVariant& data);
    void documentStatusDidChange(const orv::Notification& notification);
    void observeDocumentStatus();
    void stopObserving();
    void setAlertMessage(const QString& message);
    void showFields();

    QString m_alertMessage;
    std::unique_ptr<ORVFDateFormatter> m_dateFormatter;
    std::optional<std::optional<ORVSyncBindingInfo>> m_syncedDocument;
    std::weak_ptr<ORVDocumentStatus> m_status;
    orv::NotificationCenter* m_center = nullptr;
    bool m_syncing = false;
    bool m_active = false;
    QPointer<ORVSyncStatusView> m_view;
};

// The three repair choices as large buttons: merge, replace the document's data with the
// server's, replace the server's data with the document's.
class ORVSyncTroubleshootOptionsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVSyncTroubleshootOptionsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncTroubleshootOptionsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // Gives each button its target, action, picture and texts.
    void didLoadScreen() override;
    ORVSyncTroubleshootView* optionsView() const { return m_view; }

private:
    QPointer<ORVSyncTroubleshootView> m_view;
};

// What the three repair steps share: their one action sets the binding's sync type, commits the
// session's context and only then removes the sync cache; "continue". A document without a
// binding changes nothing; a refused commit is shown and the step stays.
class ORVSyncChangeSyncTypeStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    ORVSyncChangeSyncTypeStep(const QVariantMap& params, const QString& action, qint64 syncType);
    qint64 syncType() const { return m_syncType; }
    void changeSyncType();

private:
    const qint64 m_syncType;
};

// Both sides merged at the next synchronisation.
class ORVSyncMergeLocalDocumentStep : public ORVSyncChangeSyncTypeStep {
    Q_OBJECT
public:
    explicit ORVSyncMergeLocalDocumentStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncMergeLocalDocumentStep"); }
};

// The document's data replaced with the server's at the next synchronisation.
class ORVSyncResetLocalDocumentStep : public ORVSyncChangeSyncTypeStep {
    Q_OBJECT
public:
    explicit ORVSyncResetLocalDocumentStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncResetLocalDocumentStep"); }
};

// The server's data purged and replaced with the document's at the next synchronisation.
class ORVSyncResetServerDocumentStep : public ORVSyncChangeSyncTypeStep {
    Q_OBJECT
public:
    explicit ORVSyncResetServerDocumentStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVSyncResetServerDocumentStep"); }
};
