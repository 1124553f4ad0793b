#pragma once
// What the cloud-sync steps read and change of a document's binding to its server document,
// through the session's accounting context and document: the binding itself, its stored name, the
// accounting operation that makes it, the sync password in the document's key store, the sync
// cache, and one synchronisation run with its answers. Main thread only, unless a function says
// otherwise.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The binding as the steps see it.
struct ORVSyncBindingInfo {
    QString documentID;
    QString documentName;
    std::optional<orv::Date> lastSyncDate;
    qint64 syncType = 0;
};

// Sync types a binding tells its next synchronisation.
namespace ORVSyncBindingType {
inline constexpr qint64 incremental = 0;
inline constexpr qint64 resetLocalFromServer = 1;
inline constexpr qint64 resetServerFromLocal = 2;
inline constexpr qint64 cumulativeMerge = 3;
} // namespace ORVSyncBindingType

namespace ORVSyncBinding {
// The binding of the session's accounting context; nothing when the document is not bound.
std::optional<ORVSyncBindingInfo> binding(const ORVMAssistantSession& session);
// Stores `name` as the binding's server document name and commits the session's context; a
// document that cannot be written (read-only, or closing) answers the write path's refusal and
// nothing is staged, and a failed commit's reason is in words.
orv::Error setBindingName(const ORVMAssistantSession& session, const QString& name);
// The write path's refusal when the session's document cannot be written; null when it can, or
// when the session has no document.
orv::Error documentRefusal(const ORVMAssistantSession& session);
// The operation (for the session's queue) that binds the document to `documentID` (made when
// there is none) with `syncType`, committed in its context; a binding to another server document
// fails it with the model's error.
std::shared_ptr<orv::Operation> makeBindingOperation(const QString& documentID, qint64 syncType);
// The error a finished binding operation ended with; null when it bound.
orv::Error bindingOperationError(const std::shared_ptr<orv::Operation>& operation);
// The sync password of the server document in the key store of the session's authentication
// controller; a null password removes it.
[[nodiscard]] bool storeSyncPassword(const ORVMAssistantSession& session, const QString& documentID, const QString& password,
                                     orv::Error* error);
// Removes the sync cache folder of the session's context's store (errors are ignored).
void removeSyncCache(const ORVMAssistantSession& session);
// The document's file name without its extension; empty for a document without a file.
QString documentFileBaseName(const ORVMAssistantSession& session);
// The cloud-sync entry of the document's status: the error, or cleared with null.
void recordSyncStatus(const ORVMAssistantSession& session, const orv::Error& error);
} // namespace ORVSyncBinding

// The nested sync assistants, from the shared factory's registered makers with the document,
// accounting context and queue of the session they run in; null when no maker is registered.
namespace ORVSyncSessions {
ORVMAssistantSessionPtr makeSyncSetupSession(const ORVMAssistantSession& parent);
ORVMAssistantSessionPtr makeSyncOptionsSession(const ORVMAssistantSession& parent);
} // namespace ORVSyncSessions

// One synchronisation of the bound document on the session's queue. It answers the run's
// questions itself, from what it took of the session when it was made: the token as every sync
// step answers it, and the password stored for the server document (whatever the count of wrong
// ones). The operation holds these answers weakly, so whoever starts the run keeps it. The run
// keeps the document it was made for; its notifications never stay off after the run is gone.
class ORVSyncRun {
public:
    ORVSyncRun(const ORVMAssistantSession& session, const QString& documentID, const QUrl& endpoint, const ORVFProgressItemRef& progress);
    ~ORVSyncRun();
    ORVSyncRun(const ORVSyncRun&) = delete;
    ORVSyncRun& operator=(const ORVSyncRun&) = delete;

    std::shared_ptr<orv::Operation> operation() const;
    // The document's change notifications off while the run works, and on again (also when the
    // run goes away first).
    void suspendDocumentNotifications();
    void resumeDocumentNotifications();
    // The outcome of the finished run.
    bool succeeded(orv::Error* error) const;
    // How many of the server's records the finished run could not read and left out; the records
    // it could read are in the document all the same.
    quint64 setAsideEntityCount() const;
    // That outcome in words (`ORVSyncSetAsideWarning`), as the warning the user and the document's
    // status are given; null when nothing was left out.
    orv::Error setAsideWarning() const;
    // The operation no longer asks this run.
    void detach();

private:
    class Answers;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
