/*
 * Holds the address and sender identity of one service and creates requests that share ownership
 * of it. Requests read these values when they send, so a setter called here also changes the next
 * send of requests already made. The broker keeps no reference to its requests, so no ownership
 * cycle arises.
 */
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"

#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"

ORVCServiceRequestBroker::ORVCServiceRequestBroker(QUrl serviceURL, QString serviceVersion, QString applicationId,
                                                   QString applicationVersion)
    : m_serviceURL(std::move(serviceURL)), m_serviceVersion(std::move(serviceVersion)), m_applicationId(std::move(applicationId)),
      m_applicationVersion(std::move(applicationVersion))
{
}

std::shared_ptr<ORVCServiceRequestBroker> ORVCServiceRequestBroker::brokerWithServiceURL(const QUrl& serviceURL,
                                                                                         const QString& serviceVersion,
                                                                                         const QString& applicationId,
                                                                                         const QString& applicationVersion)
{
    return std::make_shared<ORVCServiceRequestBroker>(serviceURL, serviceVersion, applicationId, applicationVersion);
}

std::shared_ptr<ORVCServiceRequest> ORVCServiceRequestBroker::serviceRequest()
{
    // shared_from_this needs a broker already owned by a std::shared_ptr, as brokerWithServiceURL
    // returns; otherwise it throws std::bad_weak_ptr.
    return std::make_shared<ORVCServiceRequest>(shared_from_this());
}

std::shared_ptr<ORVCServiceRequest> ORVCServiceRequestBroker::serviceRequestWithToken(const QString& token)
{
    std::shared_ptr<ORVCServiceRequest> request = serviceRequest();
    // Only null is skipped; an empty token is still passed on.
    if (!token.isNull())
        request->setAuthenticationToken(token);
    return request;
}
