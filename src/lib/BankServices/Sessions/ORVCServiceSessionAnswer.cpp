#include "BankServices/Sessions/ORVCServiceSessionAnswer.h"

#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"

std::optional<QByteArray> ORVC_bodyOfSuccessfulTask(const ORVFURLSessionTask& task, const orv::Error& taskError, orv::Error* error)
{
    if (taskError) {
        orv::setError(error, taskError);
        return std::nullopt;
    }
    const std::optional<orv::URLResponse> response = task.response();
    const int status = response ? response->statusCode : 0;
    if (status != 200) {
        orv::setError(error,
                      orv::Error(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse,
                                 {{QStringLiteral("statusCode"), status},
                                  {QStringLiteral("statusDescription"), orv::URLResponse::localizedStringForStatusCode(status)},
                                  {orv::NSLocalizedDescriptionKey,
                                   QStringLiteral("An unexpected server error prevented the request from completing (%1).").arg(status)}}));
        return std::nullopt;
    }
    return task.result().toByteArray();
}
