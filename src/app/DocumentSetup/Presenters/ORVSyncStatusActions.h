#pragma once
// What the sync status, troubleshooting and documents steps ask of the session's document: its
// cloud-sync status and the notices of its changes, a synchronisation now, the removal of its
// binding, and a new sync type for the next synchronisation. Main thread only.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVDocumentStatus;
class QWidget;

namespace orv {
class NotificationCenter;
} // namespace orv

namespace ORVSyncStatusActions {
// The status of the session's document, and the centre its change notices are posted to; null
// without a document.
std::shared_ptr<ORVDocumentStatus> documentStatus(const ORVMAssistantSession& session);
orv::NotificationCenter* documentNotificationCenter(const ORVMAssistantSession& session);
// The error the status holds for cloud sync; null when there is none.
orv::Error cloudSyncError(const ORVDocumentStatus& status);

using SyncCompletion = std::function<void(bool succeeded, const orv::Error& error)>;
// Synchronises the bound document now, even without local changes, reporting into `progress`;
// the document records the outcome in its status itself. False (and no call) without a document.
bool refreshSync(const ORVMAssistantSession& session, const ORVFProgressItemRef& progress, SyncCompletion completion);

using RemovalCompletion = std::function<void(const orv::Error& error)>;
// Removes the document's binding and sync cache, after asking on `window` when `confirm` is set (a
// declined question completes with the user-cancelled error). False (and no call) without a document.
bool deleteSyncSettings(const ORVMAssistantSession& session, bool confirm, QWidget* window, RemovalCompletion completion);

enum class SyncTypeChange {
    NotBound, // nothing changed
    Committed,
    Failed,
};
// Sets the sync type of the binding of the session's context and commits the context; only after a
// commit is the sync cache removed, so a failed commit leaves both as they were. A document that
// cannot be written fails with the write path's refusal before anything is staged; every error is
// in words.
SyncTypeChange commitSyncType(const ORVMAssistantSession& session, qint64 syncType, orv::Error* error);
} // namespace ORVSyncStatusActions
