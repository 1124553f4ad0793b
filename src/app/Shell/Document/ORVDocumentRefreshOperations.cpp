#include "Shell/Document/ORVDocumentRefreshOperations.h"

#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Finance/Quotes/ORVSCurrencyExchangeRateUpdateOperation.h"
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"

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

// A price or rate update as the refresh reads it.
class ORVDocumentQuoteUpdateWork : public ORVDocumentServiceUpdateWork {
public:
    explicit ORVDocumentQuoteUpdateWork(std::shared_ptr<ORVSChildContextOperation> operation) : m_operation(std::move(operation)) {}
    std::shared_ptr<orv::Operation> operation() const override { return m_operation; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) override { m_operation->setProgress(progress); }
    bool operationSucceeded(orv::Error* error) const override { return m_operation->operationSucceeded(error); }

private:
    const std::shared_ptr<ORVSChildContextOperation> m_operation;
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

std::shared_ptr<ORVDocumentServiceUpdateWork> ORVDocumentRefreshOperationFactory::makePaymentSync(const ORVPaymentSyncRequest&)
{
    return nullptr;
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefreshOperationFactory::makeSecurityPriceUpdate(const ORVSecurityPriceUpdateRequest& request)
{
    const auto operation = ORVSSecuritiesPriceUpdateOperation::makeWithServiceURL(request.serviceURL);
    operation->setMarketPriceSecurityIDs(request.marketPriceSecurityIDs);
    operation->setHistoricalPriceSecurityIDs(request.historicalPriceSecurityIDs);
    operation->setHistoricalPriceUpdateBehavior(request.historicalPriceUpdateBehavior);
    return std::make_shared<ORVDocumentQuoteUpdateWork>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefreshOperationFactory::makeExchangeRateUpdate(const ORVExchangeRateUpdateRequest& request)
{
    const auto operation = ORVSCurrencyExchangeRateUpdateOperation::makeWithServiceURL(request.serviceURL);
    operation->setCurrencyIDs(request.currencyIDs);
    return std::make_shared<ORVDocumentQuoteUpdateWork>(operation);
}

std::shared_ptr<ORVDocumentServiceUpdateWork> ORVDocumentRefreshOperationFactory::makeSync(const ORVSyncRequest&)
{
    return nullptr;
}
