#include "Shell/Document/ORVDocumentRefreshOperations.h"

#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"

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
ORVDocumentRefreshOperationFactory::makeSecurityPriceUpdate(const ORVSecurityPriceUpdateRequest&)
{
    return nullptr;
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefreshOperationFactory::makeExchangeRateUpdate(const ORVExchangeRateUpdateRequest&)
{
    return nullptr;
}

std::shared_ptr<ORVDocumentServiceUpdateWork> ORVDocumentRefreshOperationFactory::makeSync(const ORVSyncRequest&)
{
    return nullptr;
}
