#include "Finance/DirectAccess/ORVSBankServicesLoginInfoOperation.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "BankServices/Requests/ORVCServiceRequest_ContentLookup.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace {

QList<std::shared_ptr<ORVCBankServicesSourceData>> loginInfoSourcesOf(const ORVCBankServicesSiteDataRef& siteData, const QString& type)
{
    if (!siteData)
        return {};
    for (const auto& provider : siteData->providers())
        if (provider->type() == type)
            return provider->sources();
    return {};
}

std::shared_ptr<ORVCServiceResponseObject> loginInfoForSource(const ORVSBankServicesLoginInfo& loginInfo, const QString& providerType,
                                                              const ORVCBankServicesSourceData& source)
{
    for (const auto& entry : loginInfo.value(providerType)) {
        if (const auto service = std::dynamic_pointer_cast<ORVCContentService>(entry)) {
            if (QString::number(service->identifier()) == source.sourceId())
                return service;
        } else if (const auto connection = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(entry)) {
            if (connection->connectionId() == source.connectionId())
                return connection;
        }
    }
    return nullptr;
}

template <typename T>
QList<std::shared_ptr<ORVCServiceResponseObject>> loginInfoEntries(const QList<std::shared_ptr<T>>& values)
{
    return {values.cbegin(), values.cend()};
}

} // namespace

// ---- Result ----

ORVSBankServicesLoginInfoResult::ORVSBankServicesLoginInfoResult(ORVCBankServicesSiteDataRef siteData, ORVSBankServicesLoginInfo loginInfo)
    : m_siteData(std::move(siteData)), m_loginInfo(std::move(loginInfo))
{
}

QList<std::shared_ptr<ORVCBankServicesSourceData>> ORVSBankServicesLoginInfoResult::ofxSources() const
{
    return loginInfoSourcesOf(m_siteData, ORVCBankServicesOFXProvider);
}

QList<std::shared_ptr<ORVCBankServicesSourceData>> ORVSBankServicesLoginInfoResult::directAccessSources() const
{
    return loginInfoSourcesOf(m_siteData, ORVCBankServicesDirectAccessProvider);
}

QList<ORVCBankServicesConnectionDataRef> ORVSBankServicesLoginInfoResult::ofxConnectionInfo() const
{
    QList<ORVCBankServicesConnectionDataRef> connections;
    for (const auto& entry : m_loginInfo.value(ORVCBankServicesOFXProvider))
        if (auto connection = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(entry))
            connections.append(connection);
    return connections;
}

QList<ORVCContentServiceRef> ORVSBankServicesLoginInfoResult::directAccessContentServices() const
{
    QList<ORVCContentServiceRef> services;
    for (const auto& entry : m_loginInfo.value(ORVCBankServicesDirectAccessProvider))
        if (auto service = std::dynamic_pointer_cast<ORVCContentService>(entry))
            services.append(service);
    return services;
}

QList<std::shared_ptr<ORVCBankServicesSourceData>>
ORVSBankServicesLoginInfoResult::sourcesForProviderType(const QString& providerType) const
{
    if (providerType == ORVCBankServicesDirectAccessProvider)
        return directAccessSources();
    if (providerType == ORVCBankServicesOFXProvider)
        return ofxSources();
    return {};
}

std::shared_ptr<ORVCServiceResponseObject>
ORVSBankServicesLoginInfoResult::connectionDataForSource(const ORVCBankServicesSourceData& source) const
{
    if (!source.connectionId().isEmpty()) {
        for (const auto& connection : ofxConnectionInfo())
            if (connection->connectionId() == source.connectionId())
                return connection;
        return nullptr;
    }
    for (const auto& service : directAccessContentServices())
        if (QString::number(service->identifier()) == source.sourceId())
            return service;
    return nullptr;
}

// ---- Operation ----

ORVSBankServicesLoginInfoOperation::ORVSBankServicesLoginInfoOperation() = default;

ORVSBankServicesLoginInfoOperation::~ORVSBankServicesLoginInfoOperation() = default;

std::shared_ptr<ORVSBankServicesLoginInfoOperation> ORVSBankServicesLoginInfoOperation::makeWithSiteId(const QString& siteId,
                                                                                                       const QStringList& providerTypes)
{
    auto operation = std::make_shared<ORVSBankServicesLoginInfoOperation>();
    operation->m_siteId = siteId;
    operation->m_providerTypes = providerTypes;
    return operation;
}

std::shared_ptr<ORVSBankServicesLoginInfoOperation>
ORVSBankServicesLoginInfoOperation::makeWithSiteData(const ORVCBankServicesSiteDataRef& siteData, const QStringList& providerTypes)
{
    auto operation = std::make_shared<ORVSBankServicesLoginInfoOperation>();
    operation->m_siteData = siteData;
    operation->m_providerTypes = providerTypes;
    return operation;
}

std::shared_ptr<ORVSBankServicesLoginInfoOperation> ORVSBankServicesLoginInfoOperation::makeWithSourceId(const QString& sourceId,
                                                                                                         const QString& providerType)
{
    auto operation = std::make_shared<ORVSBankServicesLoginInfoOperation>();
    operation->m_sourceId = sourceId;
    if (!providerType.isNull())
        operation->m_providerTypes = {providerType};
    return operation;
}

std::shared_ptr<ORVSBankServicesController> ORVSBankServicesLoginInfoOperation::bankServicesController() const
{
    return m_bankServicesController ? m_bankServicesController : ORVSBankServicesController::sharedBankServicesController();
}

QString ORVSBankServicesLoginInfoOperation::bankServicesProviderTypeForConnectionType(qint64 connectionType)
{
    switch (connectionType) {
    case 1:
        return ORVCBankServicesDirectAccessProvider;
    case 2:
        return ORVCBankServicesOFXProvider;
    default:
        return {};
    }
}

QString ORVSBankServicesLoginInfoOperation::bankServicesSourceTypeForOFXAccountKind(const std::optional<qint64>& kind)
{
    switch (kind.value_or(0)) {
    case 1:
        return ORVCBankServicesBankSourceType;
    case 2:
        return ORVCBankServicesCreditCardSourceType;
    case 3:
        return ORVCBankServicesInvestmentSourceType;
    case 4:
        return ORVCBankServicesLoanSourceType;
    default:
        return {};
    }
}

void ORVSBankServicesLoginInfoOperation::setDirectAccessRequest(std::shared_ptr<ORVCServiceRequest> request)
{
    std::shared_ptr<ORVCServiceRequest> previous;
    {
        std::lock_guard guard(m_requestMutex);
        previous = std::exchange(m_directAccessRequest, std::move(request));
    }
    // Released outside the lock: a running exchange may still finish in it.
}

void ORVSBankServicesLoginInfoOperation::cancel()
{
    orv::Operation::cancel();
    std::shared_ptr<ORVCServiceRequest> request;
    {
        std::lock_guard guard(m_requestMutex);
        request = m_directAccessRequest;
    }
    if (request)
        request->cancel();
}

std::optional<QList<ORVCContentServiceRef>>
ORVSBankServicesLoginInfoOperation::retrieveDirectAccessLoginInfoForContentServiceIds(const QList<qint64>& contentServiceIds,
                                                                                      orv::Error* error)
{
    if (contentServiceIds.isEmpty())
        return QList<ORVCContentServiceRef>{};
    const orv::UserDefaults& defaults = m_defaults ? *m_defaults : orv::UserDefaults::standard();
    const QUrl url(defaults.objectForKey(ORVSDirectAccessURLEndpointDefault).toString());
    const QString version = defaults.objectForKey(ORVSDirectAccessVersionDefault).toString();
    const auto request = ORVSDirectAccessOperation::makeNewRequestForServiceAtURL(url, version, nullptr, &defaults);
    setDirectAccessRequest(request);
    // A cancel that came before the request was kept found nothing to stop.
    if (isCancelled())
        request->cancel();

    const auto servicesOf = [](const QVariantList& values) {
        QList<ORVCContentServiceRef> services;
        for (const QVariant& value : values)
            if (auto service = std::dynamic_pointer_cast<ORVCContentService>(orv::objectFromVariant(value)))
                services.append(service);
        return services;
    };
    orv::Error failure;
    std::optional<QList<ORVCContentServiceRef>> services;
    if (const auto found = retrieveContentServicesWithIds(*request, contentServiceIds, &failure))
        services = servicesOf(*found);
    if (failure.is(ORVCBankServiceErrorDomain, 7)) {
        // One institution is no longer supported: the others are asked for one by one.
        QList<ORVCContentServiceRef> supported;
        orv::Error last;
        for (const qint64 identifier : contentServiceIds) {
            orv::Error single;
            if (const auto found = retrieveContentServicesWithIds(*request, {identifier}, &single)) {
                supported += servicesOf(*found);
            } else {
                _ORVFDebugLog("Error retrieving content service with id: %1", identifier);
                last = single;
            }
        }
        services = supported;
        failure = supported.isEmpty() ? last : orv::Error();
    }
    setDirectAccessRequest(nullptr);
    orv::setError(error, failure);
    return failure ? std::nullopt : services;
}

std::optional<QList<ORVCBankServicesConnectionDataRef>>
ORVSBankServicesLoginInfoOperation::retrieveOFXLoginInfoForConnectionIds(const QStringList& connectionIds, const QString& siteId,
                                                                         orv::Error* error)
{
    if (connectionIds.isEmpty())
        return QList<ORVCBankServicesConnectionDataRef>{};
    const auto controller = bankServicesController();
    const auto writer = ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(nullptr, QString(), QString());
    QList<ORVCBankServicesConnectionDataRef> probed;
    QList<ORVCBankServicesConnectionDataRef> connections;
    orv::Error failure;
    for (const QString& connectionId : connectionIds) {
        ORVCBankServicesConnectionDataRef connection;
        if (controller)
            connection = ORVCBankServicesCatalogRequest::fetchCatalogDataWithRequest(
                ORVCBankServicesCatalogRequest::connectionDataRequestWithId(connectionId,
                                                                            controller->connectionInfoURLForSiteID(siteId, connectionId)),
                &failure);
        if (!connection || connection->url().isEmpty()) {
            orv::setError(error, failure);
            return std::nullopt;
        }
        writer->setOrg(connection->org());
        writer->setFid(connection->fid());
        writer->setServiceClient(connection->preferredServiceClient());
        writer->setServiceVersion(connection->version());
        if (connection->supportsAccountInfoMessage() == ORVCBankServicesAccountInfoMessageNotStated) {
            const auto same = std::find_if(probed.cbegin(), probed.cend(), [&connection](const ORVCBankServicesConnectionDataRef& earlier) {
                return earlier->isEqualToConnectionData(*connection);
            });
            if (same != probed.cend()) {
                // An earlier equal server that could not tell leaves this one not stated too.
                const qint32 earlier = (*same)->supportsAccountInfoMessage();
                if (earlier != ORVCBankServicesAccountInfoMessageNotStated)
                    connection->setSupportsAccountInfoMessage(earlier == ORVCBankServicesAccountInfoMessageSupported);
            } else {
                if (!connection->profileURL().isEmpty()) {
                    const auto profile =
                        ORVCOFXServiceRequestConnection::retrieveProfileAtServer(connection->profileURL(), *writer, nullptr);
                    if (profile) {
                        connection->setSupportsAccountInfoMessage(false);
                        if (const auto signup = profile->messageSetForKind(ORVCOFXMessageSetKindSignup, 1))
                            connection->setSupportsAccountInfoMessage(signup->supportsAccountInformation);
                    } else {
                        connection->setSupportsAccountInfoMessage(true);
                    }
                }
                probed.append(connection);
            }
        }
        connections.append(connection);
    }
    orv::setError(error, failure);
    return connections;
}

void ORVSBankServicesLoginInfoOperation::main()
{
    ORVSBankServicesLoginInfo result;
    orv::Error current;
    const auto controller = bankServicesController();

    if (!m_sourceId.isEmpty() && controller && !m_providerTypes.isEmpty()) {
        const QString provider = m_providerTypes.last();
        if (const auto context = controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue)) {
            std::optional<ORVCBankServicesSiteRecord> site;
            if (provider == ORVCBankServicesOFXProvider)
                site = context->fetchSiteForOFXSourceId(m_sourceId);
            else if (provider == ORVCBankServicesDirectAccessProvider)
                site = context->fetchSiteForDirectAccessSourceId(m_sourceId);
            if (site)
                m_siteId = site->identifier;
        }
    }
    if (!m_siteId.isEmpty()) {
        m_siteData = controller
            ? ORVCBankServicesCatalogRequest::fetchSiteDataForId(m_siteId, controller->siteInfoURLForSiteID(m_siteId), &current)
            : nullptr;
    }

    if (m_siteData) {
        for (const auto& provider : m_siteData->providers()) {
            const QString type = provider->type();
            if (!m_providerTypes.contains(type))
                continue;
            orv::Error failure;
            if (type == ORVCBankServicesDirectAccessProvider) {
                QList<qint64> ids;
                for (const auto& source : provider->sources()) {
                    bool isNumber = false;
                    const qint64 identifier = source->sourceId().toLongLong(&isNumber);
                    if (isNumber && !ids.contains(identifier))
                        ids.append(identifier);
                }
                if (const auto services = retrieveDirectAccessLoginInfoForContentServiceIds(ids, &failure))
                    result.insert(type, loginInfoEntries(*services));
            } else if (type == ORVCBankServicesOFXProvider) {
                QStringList ids;
                for (const auto& source : provider->sources())
                    if (!source->connectionId().isEmpty() && !ids.contains(source->connectionId()))
                        ids.append(source->connectionId());
                if (const auto connections = retrieveOFXLoginInfoForConnectionIds(ids, m_siteData->siteId(), &failure))
                    result.insert(type, loginInfoEntries(*connections));
            }
            // A provider's failure only costs its entry.
            if (isCancelled())
                return;
        }
    }
    if (isCancelled())
        return;
    m_operationError = current;
    m_operationResult = result;
}

std::optional<ORVSBankServicesLoginInfo> ORVSBankServicesLoginInfoOperation::operationResult(orv::Error* error) const
{
    orv::setError(error, m_operationError);
    return m_operationResult;
}

std::shared_ptr<ORVSBankServicesLoginInfoResult> ORVSBankServicesLoginInfoOperation::resultingLoginInfo(orv::Error* error) const
{
    orv::setError(error, m_operationError);
    if (!m_operationResult)
        return nullptr;
    return std::make_shared<ORVSBankServicesLoginInfoResult>(m_siteData, *m_operationResult);
}

QList<std::shared_ptr<ORVCServiceResponseObject>> ORVSBankServicesLoginInfoOperation::loginInfoForProviderType(const QString& providerType,
                                                                                                               orv::Error* error) const
{
    orv::setError(error, m_operationError);
    return m_operationResult ? m_operationResult->value(providerType) : QList<std::shared_ptr<ORVCServiceResponseObject>>{};
}

QList<std::shared_ptr<ORVCBankServicesSourceData>>
ORVSBankServicesLoginInfoOperation::sourcesForProviderType(const QString& providerType) const
{
    return loginInfoSourcesOf(m_siteData, providerType);
}

std::shared_ptr<ORVCBankServicesSourceData> ORVSBankServicesLoginInfoOperation::sourceForSourceType(const QString& sourceType,
                                                                                                    const QString& providerType) const
{
    for (const auto& source : sourcesForProviderType(providerType))
        if (source->type() == sourceType)
            return source;
    return nullptr;
}

std::shared_ptr<ORVCServiceResponseObject> ORVSBankServicesLoginInfoOperation::resultingLoginInfoForSourceType(const QString& sourceType,
                                                                                                               const QString& providerType,
                                                                                                               orv::Error* error) const
{
    orv::setError(error, m_operationError);
    const auto source = sourceForSourceType(sourceType, providerType);
    if (!source || !m_operationResult)
        return nullptr;
    return loginInfoForSource(*m_operationResult, providerType, *source);
}
