#pragma once
// How an institution of the catalogue can be reached and what its login looks like, gathered for
// one catalogue site before the user connects an account there:
// - for the OFX provider, the connection document of each of the site's OFX connections, completed
//   with whether the server answers the account-information request (from the document, else from
//   the server's profile; a server that sends no profile is taken to answer it);
// - for the direct-access provider, the content services of the site's sources with their login
//   forms (looked up one by one when the service refuses a lookup because an institution is no
//   longer supported, so the supported ones still come).
// A provider whose lookup fails has no entry, and its error is not reported; only a site document
// that cannot be fetched fails the operation. A cancelled operation stores neither result nor error.
//
// `ORVSBankServicesLoginInfoResult` wraps the site data and what was gathered and answers lookups by
// provider and by source.

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class ORVCServiceRequest;
class ORVSBankServicesController;

namespace orv {
class UserDefaults;
}

// Provider type ("OFX", "DIRECTACCESS") → its login information: connection data for OFX,
// content services for direct access.
using ORVSBankServicesLoginInfo = QMap<QString, QList<std::shared_ptr<ORVCServiceResponseObject>>>;

class ORV_FINANCE_EXPORT ORVSBankServicesLoginInfoResult {
public:
    ORVSBankServicesLoginInfoResult(ORVCBankServicesSiteDataRef siteData, ORVSBankServicesLoginInfo loginInfo);

    const ORVCBankServicesSiteDataRef& siteData() const { return m_siteData; }
    const ORVSBankServicesLoginInfo& loginInfo() const { return m_loginInfo; }

    // The sources of the site's first provider of that type.
    QList<std::shared_ptr<ORVCBankServicesSourceData>> ofxSources() const;
    QList<std::shared_ptr<ORVCBankServicesSourceData>> directAccessSources() const;
    QList<ORVCBankServicesConnectionDataRef> ofxConnectionInfo() const;
    QList<ORVCContentServiceRef> directAccessContentServices() const;
    // The sources of "DIRECTACCESS" and "OFX"; nothing for other types.
    QList<std::shared_ptr<ORVCBankServicesSourceData>> sourcesForProviderType(const QString& providerType) const;
    // For a source with a connection id the OFX connection data of that id; for any other source
    // the content service whose identifier, as text, is the source's id; null when none.
    std::shared_ptr<ORVCServiceResponseObject> connectionDataForSource(const ORVCBankServicesSourceData& source) const;

private:
    ORVCBankServicesSiteDataRef m_siteData;
    ORVSBankServicesLoginInfo m_loginInfo;
};

class ORV_FINANCE_EXPORT ORVSBankServicesLoginInfoOperation : public orv::Operation {
public:
    // The site of that id (its document is fetched), or the site data given.
    static std::shared_ptr<ORVSBankServicesLoginInfoOperation> makeWithSiteId(const QString& siteId, const QStringList& providerTypes);
    static std::shared_ptr<ORVSBankServicesLoginInfoOperation> makeWithSiteData(const ORVCBankServicesSiteDataRef& siteData,
                                                                                const QStringList& providerTypes);
    // The site owning that catalogue source of the provider type (none: no type, no site found).
    static std::shared_ptr<ORVSBankServicesLoginInfoOperation> makeWithSourceId(const QString& sourceId, const QString& providerType);

    ORVSBankServicesLoginInfoOperation();
    ~ORVSBankServicesLoginInfoOperation() override;

    // The connection data of the connections, completed with account-information support; none
    // with the catalogue's error as soon as one cannot be fetched or names no server.
    std::optional<QList<ORVCBankServicesConnectionDataRef>> retrieveOFXLoginInfoForConnectionIds(const QStringList& connectionIds,
                                                                                                 const QString& siteId, orv::Error* error);
    // The content services of the ids (with their login forms), through a request without token.
    std::optional<QList<ORVCContentServiceRef>> retrieveDirectAccessLoginInfoForContentServiceIds(const QList<qint64>& contentServiceIds,
                                                                                                  orv::Error* error);
    // Also stops a running direct-access lookup.
    void cancel() override;

    // The site data and the gathered information with the operation's error; null when the
    // operation stored no result (not run, or cancelled).
    std::shared_ptr<ORVSBankServicesLoginInfoResult> resultingLoginInfo(orv::Error* error) const;
    std::optional<ORVSBankServicesLoginInfo> operationResult(orv::Error* error) const;
    QList<std::shared_ptr<ORVCServiceResponseObject>> loginInfoForProviderType(const QString& providerType, orv::Error* error) const;
    // The login information of the site's source of that type under that provider.
    std::shared_ptr<ORVCServiceResponseObject> resultingLoginInfoForSourceType(const QString& sourceType, const QString& providerType,
                                                                               orv::Error* error) const;
    QList<std::shared_ptr<ORVCBankServicesSourceData>> sourcesForProviderType(const QString& providerType) const;
    std::shared_ptr<ORVCBankServicesSourceData> sourceForSourceType(const QString& sourceType, const QString& providerType) const;

    // 1 → "DIRECTACCESS", 2 → "OFX", else null (the connection types of the import model).
    static QString bankServicesProviderTypeForConnectionType(qint64 connectionType);
    // 1 → "BANK", 2 → "CREDITCARD", 3 → "INVESTMENT", 4 → "LOAN", else null.
    static QString bankServicesSourceTypeForOFXAccountKind(const std::optional<qint64>& kind);

    const ORVCBankServicesSiteDataRef& siteData() const { return m_siteData; }
    const QString& siteId() const { return m_siteId; }
    const QString& sourceId() const { return m_sourceId; }
    const QStringList& providerTypes() const { return m_providerTypes; }
    // The defaults of the content service's URL and version and of its log (standard when null).
    void setUserDefaults(const orv::UserDefaults* defaults) { m_defaults = defaults; }
    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }

protected:
    void main() override;

private:
    std::shared_ptr<ORVSBankServicesController> bankServicesController() const;
    void setDirectAccessRequest(std::shared_ptr<ORVCServiceRequest> request);

    ORVCBankServicesSiteDataRef m_siteData;
    QString m_siteId;
    QString m_sourceId;
    QStringList m_providerTypes;
    std::optional<ORVSBankServicesLoginInfo> m_operationResult;
    orv::Error m_operationError;
    const orv::UserDefaults* m_defaults = nullptr;
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;

    // The running direct-access request, which `cancel` stops from another thread.
    std::mutex m_requestMutex;
    std::shared_ptr<ORVCServiceRequest> m_directAccessRequest;
};
