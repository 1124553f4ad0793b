/*
 * Resolves the session's document or accounting context afresh in each function and passes the
 * request on to it, so no state is kept here between calls. refreshSync and deleteSyncSettings
 * move their completion into the document's helpers and return only whether the request was passed
 * on. commitSyncType has its outcome by the time it returns: it checks for a refusal, stages and
 * commits inside the context's block, then handles the cache and the error text outside it.
 */
#include "DocumentSetup/Presenters/ORVSyncStatusActions.h"

#include "DocumentSetup/Presenters/ORVSyncBinding.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVDocumentStatus.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"

std::shared_ptr<ORVDocumentStatus> ORVSyncStatusActions::documentStatus(const ORVMAssistantSession& session)
{
    const ORVDocument* document = orvSessionDocument(session);
    return document ? document->documentStatus() : nullptr;
}

orv::NotificationCenter* ORVSyncStatusActions::documentNotificationCenter(const ORVMAssistantSession& session)
{
    const ORVDocument* document = orvSessionDocument(session);
    return document ? &document->environment().notificationCenter() : nullptr;
}

orv::Error ORVSyncStatusActions::cloudSyncError(const ORVDocumentStatus& status)
{
    const ORVDocumentStatusErrorRef entry = status.statusErrorForDomain(ORVDocumentStatusDomain::cloudSync);
    return entry ? entry->error() : orv::Error();
}

bool ORVSyncStatusActions::refreshSync(const ORVMAssistantSession& session, const ORVFProgressItemRef& progress, SyncCompletion completion)
{
    ORVDocument* document = orvSessionDocument(session);
    if (!document)
        return false;
    document->refresher().refreshSync(true, progress, std::move(completion));
    return true;
}

bool ORVSyncStatusActions::deleteSyncSettings(const ORVMAssistantSession& session, bool confirm, QWidget* window,
                                              RemovalCompletion completion)
{
    ORVDocument* document = orvSessionDocument(session);
    if (!document)
        return false;
    document->deletions().deleteSyncSettings(confirm, window, std::move(completion));
    return true;
}

ORVSyncStatusActions::SyncTypeChange ORVSyncStatusActions::commitSyncType(const ORVMAssistantSession& session, qint64 syncType,
                                                                          orv::Error* error)
{
    // Without a context the result is NotBound and `error` stays untouched, so callers must look
    // at the outcome before they read the error.
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return SyncTypeChange::NotBound;
    if (orv::Error refused = ORVSyncBinding::documentRefusal(session); !refused.isNull()) {
        orv::setError(error, refused);
        return SyncTypeChange::Failed;
    }
    orv::Error failure;
    // Starts as NotBound so that the early return below, which leaves only the lambda, already
    // carries the right answer when there is no extension or synced document.
    SyncTypeChange outcome = SyncTypeChange::NotBound;
    context->performBlockAndWait([&] {
        const auto extension = orvcSyncContextExtension(*context);
        const auto synced = extension ? extension->syncedDocument() : nullptr;
        if (!synced)
            return;
        // Read before the new value is staged, as it is the only way back. With type 1 stored and
        // 2 asked for, a refused commit sets 1 again and the cache stays.
        const qint64 previous = synced->syncType();
        synced->setSyncType(syncType);
        outcome = context->commitChanges(&failure) ? SyncTypeChange::Committed : SyncTypeChange::Failed;
        // A refused change must not reach the store later with the assistant's own commit.
        if (outcome == SyncTypeChange::Failed)
            synced->setSyncType(previous);
    });
    if (outcome == SyncTypeChange::Committed)
        ORVSyncBinding::removeSyncCache(session);
    if (outcome == SyncTypeChange::Failed)
        orv::setError(error, ORVDocumentAccess::worded(failure));
    return outcome;
}
