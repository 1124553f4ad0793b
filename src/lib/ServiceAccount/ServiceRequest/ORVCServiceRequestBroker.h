#pragma once
// One XML service: its base URL and the sender identity that every request to it carries.
// Makes the request objects of that service.

#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QString>
#include <QUrl>

#include <memory>

class ORVCServiceRequest;

class ORV_SERVICE_ACCOUNT_EXPORT ORVCServiceRequestBroker : public std::enable_shared_from_this<ORVCServiceRequestBroker> {
public:
    ORVCServiceRequestBroker(QUrl serviceURL, QString serviceVersion, QString applicationId, QString applicationVersion);
    static std::shared_ptr<ORVCServiceRequestBroker> brokerWithServiceURL(const QUrl& serviceURL, const QString& serviceVersion,
                                                                          const QString& applicationId, const QString& applicationVersion);

    // A new request object for this service (hold the broker in a std::shared_ptr).
    std::shared_ptr<ORVCServiceRequest> serviceRequest();
    // The same, carrying the service-account token (a null token leaves it unset).
    std::shared_ptr<ORVCServiceRequest> serviceRequestWithToken(const QString& token);

    const QUrl& serviceURL() const { return m_serviceURL; }
    void setServiceURL(const QUrl& url) { m_serviceURL = url; }
    const QString& serviceVersion() const { return m_serviceVersion; }
    void setServiceVersion(const QString& version) { m_serviceVersion = version; }
    const QString& applicationId() const { return m_applicationId; }
    void setApplicationId(const QString& identifier) { m_applicationId = identifier; }
    const QString& applicationVersion() const { return m_applicationVersion; }
    void setApplicationVersion(const QString& version) { m_applicationVersion = version; }

private:
    QUrl m_serviceURL;
    QString m_serviceVersion;
    QString m_applicationId;
    QString m_applicationVersion;
};
