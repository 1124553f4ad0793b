#include "Finance/Catalogue/ORVSCatalogueDocuments.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "platform/KeyValueCoding.h"

#include <QCoreApplication>
#include <QFile>

namespace {

constexpr qint64 catalogueDocumentNoSuchFileError = 260; // NSFileReadNoSuchFileError

QString catalogueOutOfSyncText()
{
    return QCoreApplication::translate("Localizable", "The bank services catalog is out of sync");
}

orv::Error catalogueDocumentStatusError(int status)
{
    orv::Error error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                     {{QStringLiteral("statusCode"), status},
                      {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)}});
    if (status == 404)
        error.setUserInfoValue(orv::NSLocalizedDescriptionKey, catalogueOutOfSyncText());
    return error;
}

std::optional<QByteArray> fetchCatalogueDocument(const QUrl& base, const QString& identifier, orv::Error* error)
{
    const QUrl url = orvsCatalogueDocumentURL(base, identifier);
    if (base.isLocalFile()) {
        QFile file(url.isLocalFile() ? url.toLocalFile() : QString());
        if (!file.open(QIODevice::ReadOnly)) {
            orv::Error missing = orv::Error::make(orv::NSCocoaErrorDomain, file.exists() ? orv::NSFileReadUnknownError
                                                                                        : catalogueDocumentNoSuchFileError,
                                                  catalogueOutOfSyncText());
            missing.setUserInfoValue(orv::NSFilePathErrorKey, file.fileName());
            orv::setError(error, missing);
            return std::nullopt;
        }
        return file.readAll();
    }
    if (!ORVC_isSecureServiceURL(url)) {
        orv::setError(error, ORVC_insecureServiceURLError(url));
        return std::nullopt;
    }
    orv::URLRequest request(url);
    request.cachePolicy = orv::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    std::optional<orv::URLResponse> response;
    std::optional<QByteArray> body = ORVFURLSession::sendRequest(request, &response, error);
    if (!body)
        return std::nullopt;
    const int status = response ? response->statusCode : 0;
    if (status != 200) {
        orv::setError(error, catalogueDocumentStatusError(status));
        return std::nullopt;
    }
    return body;
}

template <typename Object>
std::shared_ptr<Object> parseCatalogueDocument(const QByteArray& document, orv::Error* error)
{
    orv::Error parseError;
    const QVariant root = ORVCBankServicesCatalogRequest::catalogRequestParser()->processXML(document, &parseError);
    if (auto object = std::dynamic_pointer_cast<Object>(orv::objectFromVariant(root)))
        return object;
    orv::setError(error, parseError ? parseError
                                    : orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                                                       QCoreApplication::translate("Localizable", "The catalog document could not be read.")));
    return nullptr;
}

QString catalogueText(const QVariantMap& data, const char* key)
{
    return data.value(QString::fromLatin1(key)).toString().trimmed();
}

std::optional<bool> catalogueBoolean(const QVariantMap& data, const char* key)
{
    const QString text = catalogueText(data, key).toLower();
    if (text == u"true" || text == u"yes" || text == u"y" || text == u"1")
        return true;
    if (text == u"false" || text == u"no" || text == u"n" || text == u"0")
        return false;
    return std::nullopt;
}

QUrl catalogueURL(const QVariantMap& data, const char* key)
{
    const QString text = catalogueText(data, key);
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

// A list of the parser: the members of an array element (a single member may come unwrapped).
QVariantList catalogueList(const QVariantMap& data, const char* key)
{
    const QVariant value = data.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QVariantList ? value.toList() : (value.isValid() ? QVariantList{value} : QVariantList{});
}

ORVCOFXServiceRequestClientRef preferredClientOf(const QVariantMap& data)
{
    const QString preferred = catalogueText(data, "preferredClient");
    ORVCOFXServiceRequestClientRef first;
    for (const QVariant& member : catalogueList(data, "supportedClients")) {
        const QVariantMap client = member.toMap();
        auto identity = ORVCOFXServiceRequestClient::serviceRequestClientWithName(
            catalogueText(client, "name"), catalogueText(client, "appId"), catalogueText(client, "appVersion"));
        if (!identity)
            continue;
        if (!preferred.isEmpty() && identity->name() == preferred)
            return identity;
        if (!first)
            first = identity;
    }
    return first;
}

} // namespace

bool ORVSOFXConnectionInfo::isSameServerAs(const ORVSOFXConnectionInfo& other) const
{
    return profileURL == other.profileURL && url == other.url && fid == other.fid && org == other.org && brokerId == other.brokerId;
}

QUrl orvsCatalogueDocumentURL(const QUrl& base, const QString& identifier)
{
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(identifier)) + QStringLiteral(".xml");
    if (base.isLocalFile()) {
        // Only plain names name files: no id reaches outside the folder.
        if (!ORVSBankServicesController::isPlainCatalogueName(identifier))
            return {};
        QString folder = base.toLocalFile();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return QUrl::fromLocalFile(folder + identifier + QStringLiteral(".xml"));
    }
    return ORVC_serviceURLByAppendingPath(base, name);
}

std::optional<ORVSCatalogueSiteInfo> orvsSiteInfoFromXML(const QByteArray& document, orv::Error* error)
{
    const auto site = parseCatalogueDocument<ORVCBankServicesSiteData>(document, error);
    if (!site)
        return std::nullopt;
    ORVSCatalogueSiteInfo info;
    info.siteId = catalogueText(site->data(), "siteId");
    for (const QVariant& member : catalogueList(site->data(), "providers")) {
        const auto providerData = std::dynamic_pointer_cast<ORVCBankServicesProviderData>(orv::objectFromVariant(member));
        if (!providerData)
            continue;
        ORVSCatalogueProvider provider;
        provider.type = catalogueText(providerData->data(), "type");
        if (provider.type.isEmpty())
            provider.type = catalogueText(providerData->data(), "name");
        for (const QVariant& sourceMember : catalogueList(providerData->data(), "sources")) {
            if (const auto source = std::dynamic_pointer_cast<ORVCBankServicesSourceData>(orv::objectFromVariant(sourceMember)))
                provider.sources.append({source->sourceId(), source->type(), source->connectionId()});
        }
        info.providers.append(provider);
    }
    return info;
}

std::optional<ORVSOFXConnectionInfo> orvsConnectionInfoFromXML(const QByteArray& document, orv::Error* error)
{
    const auto connection = parseCatalogueDocument<ORVCBankServicesConnectionData>(document, error);
    if (!connection)
        return std::nullopt;
    const QVariantMap& data = connection->data();
    ORVSOFXConnectionInfo info;
    info.connectionId = catalogueText(data, "connectionId");
    info.url = catalogueURL(data, "url");
    info.profileURL = catalogueURL(data, "profileUrl");
    info.org = catalogueText(data, "org");
    info.fid = catalogueText(data, "fid");
    info.brokerId = catalogueText(data, "brokerId");
    info.version = catalogueText(data, "version");
    info.preferredServiceClient = preferredClientOf(data);
    info.supportsPayment = catalogueBoolean(data, "supportsPayment");
    if (const std::optional<bool> accountInfo = catalogueBoolean(data, "supportsAccountInfoMessage"))
        info.setSupportsAccountInfoMessage(*accountInfo);
    return info;
}

std::optional<ORVSCatalogueSiteInfo> orvsFetchSiteInfo(const QString& siteId, const QUrl& base, orv::Error* error)
{
    const std::optional<QByteArray> document = fetchCatalogueDocument(base, siteId, error);
    return document ? orvsSiteInfoFromXML(*document, error) : std::nullopt;
}

std::optional<ORVSOFXConnectionInfo> orvsFetchConnectionInfo(const QString& connectionId, const QUrl& base, orv::Error* error)
{
    const std::optional<QByteArray> document = fetchCatalogueDocument(base, connectionId, error);
    return document ? orvsConnectionInfoFromXML(*document, error) : std::nullopt;
}
