#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"

namespace {

QVariantMap bankServiceStatus(const QVariant& response)
{
    return response.toMap().value(QStringLiteral("status")).toMap();
}

} // namespace

qint64 bankServiceResponseStatusCode(const QVariant& response)
{
    bool isNumber = false;
    const qint64 code = bankServiceStatus(response).value(QStringLiteral("code")).toString().trimmed().toLongLong(&isNumber);
    return isNumber ? code : 0;
}

QString bankServiceResponseStatusDescription(const QVariant& response)
{
    return bankServiceStatus(response).value(QStringLiteral("description")).toString();
}

QString errorDescriptionForBankServiceResponseCode(qint64 code, const QString& description)
{
    if (code == 0)
        return {};
    if (code == 7)
        return QStringLiteral("This financial institution is no longer supported by Direct Access.");
    if (!description.isEmpty())
        return QStringLiteral("An unexpected error occurred while accessing Direct Access (%1)").arg(description);
    return QStringLiteral("An unexpected error occurred while accessing Direct Access (%1)").arg(code);
}

orv::Error errorFromBankServiceResponse(const QVariant& response)
{
    const qint64 code = bankServiceResponseStatusCode(response);
    if (code == 0)
        return {};
    return orv::Error::make(ORVCBankServiceErrorDomain, code,
                            errorDescriptionForBankServiceResponseCode(code, bankServiceResponseStatusDescription(response)));
}

QVariant performBankServiceRequestWithURL(ORVCServiceRequest& request, const QUrl& url, const QString& message, orv::Error* error)
{
    orv::Error failure;
    const std::optional<QByteArray> body = request.startWithURL(url, message, &failure);
    if (failure || !body) {
        orv::setError(error, failure);
        return {};
    }
    const QVariant response = bankServiceResponseParser()->processXML(*body, &failure);
    if (!failure)
        failure = errorFromBankServiceResponse(response);
    if (failure) {
        orv::setError(error, failure);
        return {};
    }
    if (error)
        *error = orv::Error();
    const QVariantMap result = response.toMap().value(QStringLiteral("result")).toMap();
    // The service sends one child under "result"; with several, the last one in key order.
    return result.isEmpty() ? QVariant() : result.last();
}
