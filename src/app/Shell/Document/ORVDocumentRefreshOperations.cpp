#include "Shell/Document/ORVDocumentRefreshOperations.h"

#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"
#include "Finance/Quotes/ORVSCurrencyExchangeRateUpdateOperation.h"
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "Shell/Document/ORVDocument.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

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

// The document's answers to a cloud sync's questions, asked on the main thread; a document gone
// by then answers nothing.
class ORVDocumentSyncAnswers : public ORVSSyncOperationDelegate {
public:
    explicit ORVDocumentSyncAnswers(ORVDocument* document) : m_document(document) {}
    void syncOperationDidFailAuthentication(ORVSSyncOperation&, TokenHandler handler) override
    {
        const QPointer<ORVDocument> document = m_document;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [document, handler] {
                if (document)
                    document->syncOperationDidFailAuthentication(handler);
                else
                    handler(QString());
            },
            Qt::QueuedConnection);
    }
    void syncOperationPasswordForDocument(ORVSSyncOperation&, const QString& documentID, quint64 failedAttempts,
                                          PasswordHandler handler) override
    {
        const QPointer<ORVDocument> document = m_document;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [document, documentID, failedAttempts, handler] {
                if (document)
                    document->syncOperationPasswordForDocument(documentID, failedAttempts, handler);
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
        setOnlySyncIfLocalChanged(request.onlySyncIfLocalChanged);
        setDelegate(m_answers);
    }

private:
    const std::shared_ptr<ORVDocumentSyncAnswers> m_answers;
};

// A service update (price or rate update, cloud sync) as the refresh reads it.
template <typename Operation>
class ORVDocumentServiceOperationWork : public ORVDocumentServiceUpdateWork {
public:
    explicit ORVDocumentServiceOperationWork(std::shared_ptr<Operation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    bool operationSucceeded(orv::Error* error) const override { return m_operation->operationSucceeded(error); }

private:
    const std::shared_ptr<Operation> m_operation;
};

// The payment-service sync as the refresh reads it: it succeeded when it ran to its end (a
// cancelled run answers no result) and its commit went through.
class ORVDocumentPaymentSyncWork : public ORVDocumentServiceUpdateWork {
public:
    explicit ORVDocumentPaymentSyncWork(std::shared_ptr<ORVSPaymentServiceSyncOperation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    bool operationSucceeded(orv::Error* error) const override
    {
        orv::Error failure;
        const bool ran = m_operation->operationResultError(&failure).isValid();
        if (error)
            *error = failure;
        return ran && !failure;
    }

private:
    const std::shared_ptr<ORVSPaymentServiceSyncOperation> m_operation;
};

} // namespace

ORVDocumentRefreshWork::~ORVDocumentRefreshWork() = default;

void ORVDocumentRefreshWork::setProgress(const std::shared_ptr<ORVFProgressItem>&) {}

ORVDocumentRefreshOperationFactory::~ORVDocumentRefreshOperationFactory() = default;

std::shared_ptr<ORVDocumentServerRefreshWork>
ORVDocumentRefreshOperationFactory::makeDirectAccessRefresh(const ORVDirectAccessRefreshRequest&)
{
    return nullptr;
}

std::shared_ptr<ORVDocumentAccountDownloadWork>
ORVDocumentRefreshOperationFactory::makeDirectAccessImport(const ORVDirectAccessImportRequest&)
{
    return nullptr;
}

std::shared_ptr<ORVDocumentAccountDownloadWork> ORVDocumentRefreshOperationFactory::makeOFXImport(const ORVOFXImportRequest& request)
{
    const auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs(request.primaryAccountIDs);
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
    return std::make_shared<ORVDocumentServiceOperationWork<ORVSChildContextOperation>>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefreshOperationFactory::makeExchangeRateUpdate(const ORVExchangeRateUpdateRequest& request)
{
    const auto operation = ORVSCurrencyExchangeRateUpdateOperation::makeWithServiceURL(request.serviceURL);
    operation->setCurrencyIDs(request.currencyIDs);
    return std::make_shared<ORVDocumentServiceOperationWork<ORVSChildContextOperation>>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork> ORVDocumentRefreshOperationFactory::makeSync(const ORVSyncRequest& request)
{
    if (request.syncDocumentID.isEmpty())
        return nullptr;
    return std::make_shared<ORVDocumentServiceOperationWork<ORVSSyncOperation>>(std::make_shared<ORVDocumentSyncOperation>(request));
}
