/*
 * Connects the setup steps to a document's cloud sync: it reads and changes the binding kept in
 * the accounting context, stores the sync password, runs one sync and makes the nested sync
 * assistants. Binding changes go either directly through the session's context or through an
 * operation that works in the context it is handed. A run owns its sync operation together with
 * the delegate that answers token and password requests, and undoes its effects on the document
 * when destroyed. Failures come back as error values, where a null error means success.
 */
#include "DocumentSetup/Presenters/ORVSyncBinding.h"

#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVSyncServiceRequest.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Public/ORVSyncSetAsideWarning.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Finance/Assistants/ORVSAssistantSessionFactory.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSSync.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString ORVSyncBindingErrorDomain = QStringLiteral("ORVSyncSetupErrorDomain");
const qint64 ORVSyncBindingNoContextError = 1;

// Also the fallback for a missing credential store and for a binding operation that fails without
// giving a reason.
orv::Error syncBindingNoContextError()
{
    return orv::Error::make(ORVSyncBindingErrorDomain, ORVSyncBindingNoContextError,
                            QCoreApplication::translate("Localizable", "The document cannot be changed now."));
}

} // namespace

// Empty when the context, its sync extension or the synced document is missing. The values are
// copied out inside the context's block, so the caller can use the result without entering the
// context again; the block is waited for, which makes capturing `info` by reference sound.
std::optional<ORVSyncBindingInfo> ORVSyncBinding::binding(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return std::nullopt;
    std::optional<ORVSyncBindingInfo> info;
    context->performBlockAndWait([&] {
        const auto extension = orvcSyncContextExtension(*context);
        const auto synced = extension ? extension->syncedDocument() : nullptr;
        if (synced)
            info = ORVSyncBindingInfo{synced->documentID(), synced->documentName(), synced->lastSyncDate(), synced->syncType()};
    });
    return info;
}

// A null error means writing may go ahead, which is also the result for a session without a
// document.
orv::Error ORVSyncBinding::documentRefusal(const ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    return document && !ORVDocumentAccess(document).canWrite() ? ORVDocumentAccess::refusal() : orv::Error();
}

orv::Error ORVSyncBinding::setBindingName(const ORVMAssistantSession& session, const QString& name)
{
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return syncBindingNoContextError();
    // Checked before entering the context, so a refused document has neither its name changed nor
    // a commit attempted.
    if (orv::Error refused = documentRefusal(session); !refused.isNull())
        return refused;
    orv::Error error;
    context->performBlockAndWait([&] {
        const auto extension = orvcSyncContextExtension(*context);
        const auto synced = extension ? extension->syncedDocument() : nullptr;
        // The return value of the commit is dropped because `error` carries the outcome: it stays
        // null unless the commit fills it.
        if (synced)
            synced->setDocumentName(name);
        (void)context->commitChanges(&error);
    });
    return ORVDocumentAccess::worded(error);
}

// The block captures its arguments by value and uses the context the operation passes in, so it
// does not depend on the session still existing when it runs. An invalid QVariant marks failure
// and `true` marks success; `bindingOperationError` relies on this.
std::shared_ptr<orv::Operation> ORVSyncBinding::makeBindingOperation(const QString& documentID, qint64 syncType)
{
    return ORVCAccountingOperation::accountingOperationWithBlock(
        [documentID, syncType](ORVCAccountingOperation&, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) {
            const auto extension = orvcSyncContextExtension(*context);
            const auto synced = extension ? extension->syncedDocumentWithID(documentID, true, error) : nullptr;
            if (!synced)
                return QVariant();
            synced->setSyncType(syncType);
            if (!context->commitChanges(error))
                return QVariant();
            return QVariant(true);
        });
}

// Meant for an operation from `makeBindingOperation` that has finished. An invalid result converts
// to false, so if the block returned QVariant() and left the error null, the caller still gets
// error code 1 and not an apparent success. An operation of another type gets that same error.
orv::Error ORVSyncBinding::bindingOperationError(const std::shared_ptr<orv::Operation>& operation)
{
    const auto accounting = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation);
    if (!accounting)
        return syncBindingNoContextError();
    orv::Error error;
    const QVariant result = accounting->operationResultError(&error);
    if (result.toBool())
        return {};
    return error.isNull() ? syncBindingNoContextError() : error;
}

// Stored under the document's ID, the same key by which a run's delegate looks the password up
// when the sync asks for it.
bool ORVSyncBinding::storeSyncPassword(const ORVMAssistantSession& session, const QString& documentID, const QString& password,
                                       orv::Error* error)
{
    const auto controller = orvSessionAuthenticationController(session);
    const auto store = controller ? controller->credentialStore() : nullptr;
    if (!store)
        return orv::setError(error, syncBindingNoContextError());
    return setSyncedDocumentPassword(*store, password, documentID, error);
}

// Best effort: without a data store nothing happens, and a failed removal is not reported.
void ORVSyncBinding::removeSyncCache(const ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    if (const auto store = context ? context->dataStore() : nullptr)
        (void)store->removeDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath);
}

// Only the last extension is dropped, so "Home.2024.abc" gives "Home.2024". Empty when there is no
// document or it has no file URL.
QString ORVSyncBinding::documentFileBaseName(const ORVMAssistantSession& session)
{
    const ORVDocument* document = orvSessionDocument(session);
    const QUrl file = document ? document->fileURL() : QUrl();
    return file.isEmpty() ? QString() : QFileInfo(file.toLocalFile()).completeBaseName();
}

void ORVSyncBinding::recordSyncStatus(const ORVMAssistantSession& session, const orv::Error& error)
{
    ORVDocument* document = orvSessionDocument(session);
    // A null error is passed on as no value, so a successful sync leaves no error object in the
    // cloud-sync domain.
    if (const auto status = document ? document->documentStatus() : nullptr)
        status->setErrorForDomain(error.isNull() ? std::nullopt : std::optional<orv::Error>(error), ORVDocumentStatusDomain::cloudSync);
}

// ---- One run ----

class ORVSyncRun::Answers : public ORVSSyncOperationDelegate {
public:
    explicit Answers(const ORVMAssistantSession& session) : m_token(session) {}
    void syncOperationDidFailAuthentication(ORVSSyncOperation&, TokenHandler handler) override { m_token.answer(handler); }
    void syncOperationPasswordForDocument(ORVSSyncOperation&, const QString& documentID, quint64, PasswordHandler handler) override
    {
        const auto& controller = m_token.authenticationController();
        const auto store = controller ? controller->credentialStore() : nullptr;
        // The handler is called in either case, with an empty string when there is no credential
        // store, so that the request does not stay unanswered.
        handler(store ? syncedDocumentPasswordForID(*store, documentID) : QString());
    }

private:
    const ORVSyncTokenAnswer m_token;
};

// The document is held weakly because it may be destroyed during the run. The flag records whether
// this run turned the notifications off, so that it turns back on only what it turned off itself.
class ORVSyncRun::Impl {
public:
    std::shared_ptr<Answers> answers;
    std::shared_ptr<ORVSSyncOperation> operation;
    QPointer<ORVDocument> document;
    bool notificationsSuspended = false;
};

// Delegate and progress are attached before `operation()` can hand the operation out. The run does
// not start it; the caller has to.
ORVSyncRun::ORVSyncRun(const ORVMAssistantSession& session, const QString& documentID, const QUrl& endpoint,
                       const ORVFProgressItemRef& progress)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->document = orvSessionDocument(session);
    m_impl->answers = std::make_shared<Answers>(session);
    m_impl->operation = std::make_shared<ORVSSyncOperation>(documentID, endpoint);
    m_impl->operation->setDelegate(m_impl->answers);
    m_impl->operation->setProgress(progress);
}

// The operation is shared and may outlive the run, so the delegate is taken off before the answers
// object is released. Resuming here covers callers that leave early without doing it themselves.
ORVSyncRun::~ORVSyncRun()
{
    resumeDocumentNotifications();
    detach();
}

// Calls do not nest: after two suspends a single resume turns the notifications on again.
void ORVSyncRun::suspendDocumentNotifications()
{
    if (!m_impl->document || m_impl->notificationsSuspended)
        return;
    m_impl->notificationsSuspended = true;
    m_impl->document->setPostsChangeNotifications(false);
}

void ORVSyncRun::resumeDocumentNotifications()
{
    if (!m_impl->notificationsSuspended)
        return;
    // Cleared even when the document is gone, so a later call, such as the one from the
    // destructor, does nothing.
    m_impl->notificationsSuspended = false;
    if (m_impl->document)
        m_impl->document->setPostsChangeNotifications(true);
}

std::shared_ptr<orv::Operation> ORVSyncRun::operation() const
{
    return m_impl->operation;
}

bool ORVSyncRun::succeeded(orv::Error* error) const
{
    return m_impl->operation->operationSucceeded(error);
}

quint64 ORVSyncRun::setAsideEntityCount() const
{
    return m_impl->operation->setAsideEntityCount();
}

orv::Error ORVSyncRun::setAsideWarning() const
{
    return ORVSyncSetAsideWarning::warningForCount(setAsideEntityCount());
}

// Can be called repeatedly; the destructor calls it again. Once detached, the operation can no
// longer get tokens or passwords from this run.
void ORVSyncRun::detach()
{
    m_impl->operation->setDelegate(nullptr);
}

// ---- Nested sessions ----

namespace {

// The shared factory's registered maker; where none is registered (a process that did not register
// the application's table), the application's own factory, or one made for the module's environment.
ORVMAssistantSessionPtr
syncSessionsMake(const QString& maker, const ORVMAssistantSession& parent,
                 ORVMAssistantSessionPtr (ORVAssistantSessionFactory::*typed)(ORVDocument*, const std::shared_ptr<ORVCAccountingContext>&,
                                                                              const std::shared_ptr<ORVFOperationQueue>&) const)
{
    ORVDocument* document = orvSessionDocument(parent);
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(parent);
    const std::shared_ptr<ORVFOperationQueue> queue = parent.operationQueue();
    const ORVSAssistantSessionFactory& shared = ORVSAssistantSessionFactory::sharedAssistantSessionFactory();
    // The name is looked up first because the fallbacks below do not use it; they call the typed
    // member function instead.
    if (shared.makerNames().contains(maker))
        return shared.makeSession<ORVMAssistantSession>(maker, document, context, queue);
    if (const ORVAssistantSessionFactory* application = ORVAssistantSessionFactory::applicationFactory())
        return (application->*typed)(document, context, queue);
    // This factory lives only for the call, and the session it makes is returned to the caller.
    const ORVAssistantSessionFactory local(ORVDocumentSetupModule::environment());
    return (local.*typed)(document, context, queue);
}

} // namespace

ORVMAssistantSessionPtr ORVSyncSessions::makeSyncSetupSession(const ORVMAssistantSession& parent)
{
    // The maker name and the member function must denote the same assistant, since which of them
    // is used depends on what is registered in the process.
    return syncSessionsMake(ORVAssistantSessionMakers::syncSetup, parent, &ORVAssistantSessionFactory::sessionForSyncSetup);
}

ORVMAssistantSessionPtr ORVSyncSessions::makeSyncOptionsSession(const ORVMAssistantSession& parent)
{
    return syncSessionsMake(ORVAssistantSessionMakers::syncOptions, parent, &ORVAssistantSessionFactory::sessionForSyncOptions);
}
