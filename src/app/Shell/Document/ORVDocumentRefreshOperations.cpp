/*
 * Turns each refresh request into a configured operation, wrapped in a work object through which
 * the refresh queues it and reads its outcome. The factory methods at the end copy the request's
 * settings onto the operation and choose the wrapper; the classes before them forward to the
 * operation or answer its questions. Questions take one of two routes: the server refresh asks a
 * replaceable login coordinator directly, while the direct-access download and the cloud sync post
 * theirs to the application's thread, where the document answers. Delegates are held weakly by
 * these operations, so the work, or for the sync the operation itself, has to own them. When
 * nobody is there to answer, the handler is still called, with an empty result.
 */
#include "Shell/Document/ORVDocumentRefreshOperations.h"

#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Finance/DirectAccess/ORVSDirectAccessImportOperation.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"
#include "Finance/Quotes/ORVSCurrencyExchangeRateUpdateOperation.h"
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentCredentials.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include <QCoreApplication>
#include <QPointer>

#include <mutex>

namespace {

// The refresh's delegate: every question goes to the login coordinator of the moment. Without one
// no token is given and no sign-in or multi-factor question is asked.
class ORVDocumentDirectAccessRefreshDelegate : public ORVSDirectAccessRefreshOperationDelegate {
public:
    void setCoordinator(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator)
    {
        // The coordinator can be replaced, or cleared with null, while the operation exists. A
        // question already passed on stays with the coordinator it was given to; only later ones
        // go to the new one.
        std::lock_guard guard(m_mutex);
        m_coordinator = std::move(coordinator);
    }

    void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation&, ORVSAuthenticationTokenHandler handler) override
    {
        // The local shared pointer keeps the coordinator alive for the whole call, even if
        // setCoordinator replaces it meanwhile. With no coordinator the handler gets a null token
        // and an empty error, so the request still receives its one answer here.
        if (const auto asked = coordinator())
            asked->requestAuthenticationToken(std::move(handler));
        else
            handler(nullptr, orv::Error());
    }
    bool answersLoginCredentialsRequests() const override { return coordinator() != nullptr; }
    void directAccessOperationRequestsLoginCredentials(ORVSDirectAccessOperation&, const QList<ORVCContentServiceRef>& services,
                                                       const ORVCBankServicesSiteDataRef& site, const orv::Error& previousError,
                                                       ORVSLoginFormHandler handler) override
    {
        // The coordinator is looked up again although answersLoginCredentialsRequests has its own
        // check: it may have been cleared between the two calls. The handler then gets null
        // instead of being dropped.
        if (const auto asked = coordinator())
            asked->requestLoginCredentials(services, site, previousError, std::move(handler));
        else
            handler(nullptr);
    }
    bool answersMfaResponseRequests() const override { return coordinator() != nullptr; }
    void directAccessOperationRequestsResponse(ORVSDirectAccessOperation&, const ORVCContentServiceRef& service,
                                               const ORVCBankServicesSiteDataRef& site, const std::shared_ptr<ORVCMfaRefreshInfo>& info,
                                               ORVSMfaResponseHandler handler) override
    {
        // As with the sign-in question, a coordinator that went away after
        // answersMfaResponseRequests leads to a null response.
        if (const auto asked = coordinator())
            asked->requestMfaResponse(service, site, info, std::move(handler));
        else
            handler(nullptr);
    }
    // The coordinator's notices: its screens are dismissed after each item and at the end.
    bool answersDidProcessServiceItem() const override { return takesNotices(); }
    void directAccessRefreshOperationDidProcessServiceItem(ORVSDirectAccessRefreshOperation&,
                                                           const std::shared_ptr<ORVCContentServiceItem>& item,
                                                           const ORVCBankServicesSiteDataRef& site) override
    {
        // The notice is skipped silently when no coordinator is left; unlike the questions above,
        // there is no handler that must be called.
        if (const auto asked = coordinator())
            asked->didProcessServiceItem(item, site);
    }
    bool answersDirectAccessOperationDidFinish() const override { return takesNotices(); }
    void directAccessOperationDidFinish(ORVSDirectAccessOperation&) override
    {
        if (const auto asked = coordinator())
            asked->operationDidFinish();
    }
    bool answersDirectAccessOperationShouldCancel() const override { return takesNotices(); }
    bool directAccessOperationShouldCancel(ORVSDirectAccessOperation&) override
    {
        // Without a coordinator the answer is false, so the lack of one never cancels the refresh
        // by itself.
        const auto asked = coordinator();
        return asked && asked->shouldCancel();
    }

private:
    std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator() const
    {
        // The lock covers only the copying of the pointer. Callers use the copy after it is
        // released, so a coordinator that calls setCoordinator from within a question does not
        // block on this non-recursive mutex.
        std::lock_guard guard(m_mutex);
        return m_coordinator;
    }
    bool takesNotices() const
    {
        // The presence of a coordinator is not enough for notices: it must also say that it takes
        // them. Questions, by contrast, are gated on presence alone.
        const auto asked = coordinator();
        return asked && asked->takesOperationNotices();
    }

    mutable std::mutex m_mutex;
    std::shared_ptr<ORVDirectAccessLoginCoordinator> m_coordinator;
};

// The direct-access server refresh as the document refresh reads it. The work owns the delegate,
// which the operation holds only weakly.
class ORVDocumentDirectAccessRefreshWork : public ORVDocumentServerRefreshWork {
public:
    explicit ORVDocumentDirectAccessRefreshWork(std::shared_ptr<ORVSDirectAccessRefreshOperation> operation)
        : m_operation(std::move(operation))
    {
        // The delegate already exists here, since its default initializer runs before the
        // constructor body. Because this work is its owner, the work must be kept until the
        // operation has ended; holding only the operation would let the delegate go and leave the
        // questions unanswered.
        m_operation->setDelegate(m_delegate);
    }
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    void setLoginCoordinator(const std::shared_ptr<ORVDirectAccessLoginCoordinator>& coordinator) override
    {
        // The delegate itself stays the same and only its target changes, so this works both
        // before the operation is queued and while it runs.
        m_delegate->setCoordinator(coordinator);
    }
    std::optional<QList<std::shared_ptr<ORVCContentServiceItem>>> resultingContentServiceItems(orv::Error* error) const override
    {
        return m_operation->resultingContentServiceItems(error);
    }

private:
    const std::shared_ptr<ORVSDirectAccessRefreshOperation> m_operation;
    const std::shared_ptr<ORVDocumentDirectAccessRefreshDelegate> m_delegate = std::make_shared<ORVDocumentDirectAccessRefreshDelegate>();
};

// The OFX statement download as the refresh reads it.
class ORVDocumentOFXImportWork : public ORVDocumentAccountDownloadWork {
public:
    explicit ORVDocumentOFXImportWork(std::shared_ptr<ORVSOFXImportOperation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    std::optional<QStringList> resultingAccountIDs(orv::Error* error) const override { return m_operation->resultingAccountIDs(error); }

private:
    const std::shared_ptr<ORVSOFXImportOperation> m_operation;
};

// The direct-access download's one question, a service-account token, answered by the document
// on the main thread; a document gone by then gives none.
class ORVDocumentDirectAccessImportAnswers : public ORVSDirectAccessOperationDelegate {
public:
    explicit ORVDocumentDirectAccessImportAnswers(ORVDocument* document) : m_document(document) {}
    void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation&, ORVSAuthenticationTokenHandler handler) override
    {
        // The lambda captures a copy of the guarded pointer rather than this, so it does not
        // depend on this object still existing when it runs. The application is the receiver on
        // purpose: with the document as receiver, Qt would discard the queued call when the
        // document is destroyed, and the handler would never be called. Being queued, the call
        // returns before the answer is there, even when made on the main thread.
        const QPointer<ORVDocument> document = m_document;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [document, handler] {
                if (document)
                    document->credentials().directAccessOperationRequestsAuthenticationToken(handler);
                else
                    handler(nullptr, orv::Error());
            },
            Qt::QueuedConnection);
    }

private:
    const QPointer<ORVDocument> m_document;
};

// The direct-access download as the refresh reads it. It keeps the answers alive (the operation
// holds its delegate weakly).
class ORVDocumentDirectAccessImportWork : public ORVDocumentAccountDownloadWork {
public:
    ORVDocumentDirectAccessImportWork(std::shared_ptr<ORVSDirectAccessImportOperation> operation,
                                      std::shared_ptr<ORVDocumentDirectAccessImportAnswers> answers)
        : m_operation(std::move(operation)), m_answers(std::move(answers))
    {
        // The operation must get the same object that m_answers owns; a temporary would be gone as
        // soon as this constructor returned.
        m_operation->setDelegate(m_answers);
    }
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    std::optional<QStringList> resultingAccountIDs(orv::Error* error) const override { return m_operation->resultingAccountIDs(error); }

private:
    const std::shared_ptr<ORVSDirectAccessImportOperation> m_operation;
    const std::shared_ptr<ORVDocumentDirectAccessImportAnswers> m_answers;
};

// The document's answers to a cloud sync's questions, asked on the main thread; a document gone
// by then answers nothing.
class ORVDocumentSyncAnswers : public ORVSSyncOperationDelegate {
public:
    explicit ORVDocumentSyncAnswers(ORVDocument* document) : m_document(document) {}
    void syncOperationDidFailAuthentication(ORVSSyncOperation&, TokenHandler handler) override
    {
        // The document is tested inside the lambda, when the queued call runs, not here when it is
        // posted: it may be destroyed in between. In that case the handler receives an empty
        // string, so the sync gets a reply either way.
        const QPointer<ORVDocument> document = m_document;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [document, handler] {
                if (document)
                    document->credentials().syncOperationDidFailAuthentication(handler);
                else
                    handler(QString());
            },
            Qt::QueuedConnection);
    }
    void syncOperationPasswordForDocument(ORVSSyncOperation&, const QString& documentID, quint64 failedAttempts,
                                          PasswordHandler handler) override
    {
        // The document id and the count of failed attempts are captured by value, because the
        // reference parameter may no longer be valid when the queued call runs. The handler is
        // called with an empty string if the document is gone.
        const QPointer<ORVDocument> document = m_document;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [document, documentID, failedAttempts, handler] {
                if (document)
                    document->credentials().syncOperationPasswordForDocument(documentID, failedAttempts, handler);
                else
                    handler(QString());
            },
            Qt::QueuedConnection);
    }

private:
    const QPointer<ORVDocument> m_document;
};

// The sync operation keeps its answers alive: it holds its delegate weakly, and the last sync at
// close is queued without anyone holding its work.
class ORVDocumentSyncOperation : public ORVSSyncOperation {
public:
    explicit ORVDocumentSyncOperation(const ORVSyncRequest& request)
        : ORVSSyncOperation(request.syncDocumentID, request.syncServiceURL),
          m_answers(std::make_shared<ORVDocumentSyncAnswers>(request.delegate))
    {
        // The request is read only during construction. Its document pointer lives on solely as
        // the guarded pointer in the answers, so a queued sync does not keep the document alive,
        // and the answers do not point back to the operation, which rules out an ownership cycle.
        setOnlySyncIfLocalChanged(request.onlySyncIfLocalChanged);
        setDelegate(m_answers);
    }

private:
    const std::shared_ptr<ORVDocumentSyncAnswers> m_answers;
};

// A service update (price or rate update) as the refresh reads it.
template <typename Operation>
class ORVDocumentServiceOperationWork : public ORVDocumentServiceUpdateWork {
public:
    // The template argument needs setProgress and operationSucceeded and must convert to
    // orv::Operation. It may be a common base of several operations, as the two quote updates
    // below show.
    explicit ORVDocumentServiceOperationWork(std::shared_ptr<Operation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    bool operationSucceeded(orv::Error* error) const override { return m_operation->operationSucceeded(error); }

private:
    const std::shared_ptr<Operation> m_operation;
};

// The cloud sync as the refresh reads it.
class ORVDocumentCloudSyncWork : public ORVDocumentSyncWork {
public:
    explicit ORVDocumentCloudSyncWork(std::shared_ptr<ORVSSyncOperation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    bool operationSucceeded(orv::Error* error) const override { return m_operation->operationSucceeded(error); }
    quint64 setAsideEntityCount() const override { return m_operation->setAsideEntityCount(); }

private:
    const std::shared_ptr<ORVSSyncOperation> m_operation;
};

// The payment-service sync as the refresh reads it: it succeeded when it ran to its end (a
// cancelled run answers no result) and its commit went through.
class ORVDocumentPaymentSyncWork : public ORVDocumentServiceUpdateWork {
public:
    explicit ORVDocumentPaymentSyncWork(std::shared_ptr<ORVSPaymentServiceSyncOperation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    bool operationSucceeded(orv::Error* error) const override
    {
        // The failure is collected locally because the result depends on it even when the caller
        // passes no error pointer.
        orv::Error failure;
        const bool ran = m_operation->operationResultError(&failure).isValid();
        // The caller's error is overwritten in each case, also with an empty one. A cancelled run
        // therefore reads as false with no error, a failed commit as false with its error, and a
        // full run as true.
        if (error)
            *error = failure;
        return ran && !failure;
    }

private:
    const std::shared_ptr<ORVSPaymentServiceSyncOperation> m_operation;
};

} // namespace

ORVDocumentRefreshWork::~ORVDocumentRefreshWork() = default;

// Does nothing by default, so work without progress, such as the payment sync here, need not
// override it.
void ORVDocumentRefreshWork::setProgress(const std::shared_ptr<ORVFProgressItem>&) {}

ORVDocumentRefreshOperationFactory::~ORVDocumentRefreshOperationFactory() = default;

// An override sees the operation before its delegate is set, since the wrapper's constructor does
// that afterwards. It should only adjust settings: a delegate set here would be replaced.
void ORVDocumentRefreshOperationFactory::prepareDirectAccessOperation(ORVSDirectAccessOperation&) {}

std::shared_ptr<ORVDocumentServerRefreshWork>
ORVDocumentRefreshOperationFactory::makeDirectAccessRefresh(const ORVDirectAccessRefreshRequest& request)
{
    auto operation = std::make_shared<ORVSDirectAccessRefreshOperation>(request.itemIDs, request.serviceURL, request.version);
    operation->setForceRefresh(request.forceRefresh);
    prepareDirectAccessOperation(*operation);
    return std::make_shared<ORVDocumentDirectAccessRefreshWork>(operation);
}

std::shared_ptr<ORVDocumentAccountDownloadWork>
ORVDocumentRefreshOperationFactory::makeDirectAccessImport(const ORVDirectAccessImportRequest& request)
{
    const auto operation = ORVSDirectAccessImportOperation::makeWithItemAccountIDs(request.itemIDs, request.itemAccountIDs,
                                                                                   request.serviceURL, request.version);
    operation->setAutoMatchTransfers(request.autoMatchTransfers);
    operation->setImportPendingTransactions(request.importPendingTransactions);
    operation->setApplyTemplateImportRules(request.applyTemplateImportRules);
    operation->setUseImportedBankCategories(request.useImportedBankCategories);
    prepareDirectAccessOperation(*operation);
    // Its work goes through the document's input queue, into that queue's context.
    if (request.delegate) {
        // The queue's context is preferred, and the document's accounting context is used only
        // when there is no input queue. Without a document no parent context is set at all, and
        // the answers made below then hold a null document and give no token.
        const auto queue = request.delegate->accountingInputQueue();
        operation->setParentContext(queue ? queue->context() : request.delegate->accountingContext());
    }
    return std::make_shared<ORVDocumentDirectAccessImportWork>(operation,
                                                               std::make_shared<ORVDocumentDirectAccessImportAnswers>(request.delegate));
}

std::shared_ptr<ORVDocumentAccountDownloadWork> ORVDocumentRefreshOperationFactory::makeOFXImport(const ORVOFXImportRequest& request)
{
    const auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs(request.primaryAccountIDs);
    // The request's own delegate is handed over directly, with no forwarding object in between as
    // in the direct-access download.
    operation->setDelegate(request.delegate);
    operation->setCredentialStore(request.credentialStore);
    operation->setAutoMatchTransfers(request.autoMatchTransfers);
    operation->setApplyTemplateImportRules(request.applyTemplateImportRules);
    operation->setUseImportedBankCategories(request.useImportedBankCategories);
    return std::make_shared<ORVDocumentOFXImportWork>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork> ORVDocumentRefreshOperationFactory::makePaymentSync(const ORVPaymentSyncRequest& request)
{
    const auto operation = std::make_shared<ORVSPaymentServiceSyncOperation>(request.paymentAccountIDs, request.syncDate, request.reset);
    operation->setCredentialStore(request.credentialStore);
    return std::make_shared<ORVDocumentPaymentSyncWork>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefreshOperationFactory::makeSecurityPriceUpdate(const ORVSecurityPriceUpdateRequest& request)
{
    const auto operation = ORVSSecuritiesPriceUpdateOperation::makeWithServiceURL(request.serviceURL);
    operation->setMarketPriceSecurityIDs(request.marketPriceSecurityIDs);
    operation->setHistoricalPriceSecurityIDs(request.historicalPriceSecurityIDs);
    operation->setHistoricalPriceUpdateBehavior(request.historicalPriceUpdateBehavior);
    // The wrapper is instantiated for the base class, which offers all it needs, so prices and
    // exchange rates share one instantiation.
    return std::make_shared<ORVDocumentServiceOperationWork<ORVSChildContextOperation>>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefreshOperationFactory::makeExchangeRateUpdate(const ORVExchangeRateUpdateRequest& request)
{
    const auto operation = ORVSCurrencyExchangeRateUpdateOperation::makeWithServiceURL(request.serviceURL);
    operation->setCurrencyIDs(request.currencyIDs);
    return std::make_shared<ORVDocumentServiceOperationWork<ORVSChildContextOperation>>(operation);
}

std::shared_ptr<ORVDocumentSyncWork> ORVDocumentRefreshOperationFactory::makeSync(const ORVSyncRequest& request)
{
    // A document without a sync id has nothing to sync. This is the one maker here that can return
    // null, so its result must be checked before use.
    if (request.syncDocumentID.isEmpty())
        return nullptr;
    // The derived operation is passed on as its base type; it brings its own answers with it, so
    // the work can be dropped once the operation is queued.
    return std::make_shared<ORVDocumentCloudSyncWork>(std::make_shared<ORVDocumentSyncOperation>(request));
}
