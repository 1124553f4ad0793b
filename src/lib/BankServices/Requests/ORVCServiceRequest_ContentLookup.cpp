/*
 * Builds the XML lookup messages, posts them to the service's "list" address and brings the
 * answers into one shape. The retrieving functions that return a list go through the shared
 * request core, which yields a parsed payload, and then through one helper that tells failure from
 * an empty result. The function that saves to a file takes the raw bytes instead, parses them just
 * to judge them, and stores them unchanged. The request object is shared state: the container
 * lookups alter its timeout before sending.
 */
#include "BankServices/Requests/ORVCServiceRequest_ContentLookup.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr double kContainerLookupTimeout = 300.0;

// A payload that is a list; a single element arrives as itself.
std::optional<QVariantList> lookupList(const QVariant& payload, const orv::Error& error)
{
    // The error is tested before the payload, so a failed lookup gives no list at all, while a
    // successful answer without payload gives an empty one. Callers can rely on that difference.
    if (error)
        return std::nullopt;
    if (payload.typeId() == QMetaType::QVariantList)
        return payload.toList();
    return payload.isValid() ? QVariantList{payload} : QVariantList{};
}

} // namespace

QUrl contentLookupRequestURL(const ORVCServiceRequest& request)
{
    return ORVC_serviceURLByAppendingPath(request.broker()->serviceURL(), QStringLiteral("list"));
}

QString messageForRetrieveContentServicesWithIds(const QList<qint64>& identifiers)
{
    QString message = QStringLiteral("<lookup-request action=\"getContentServicesById\"><content-services>");
    for (const qint64 identifier : identifiers)
        message += QStringLiteral("<content-service id=\"%1\"/>").arg(identifier);
    return message + QStringLiteral("</content-services></lookup-request>");
}

// QSet iterates in no fixed order, hence the sorted copy: {"loans", "bank"} is written as bank,
// then loans, whatever the insertion order. The container names are free text and need escaping,
// unlike the integer ids above.
QString messageForRetrieveContentServicesWithContainerTypes(const QSet<QString>& containerTypes)
{
    QStringList sorted(containerTypes.cbegin(), containerTypes.cend());
    sorted.sort();
    QString message = QStringLiteral("<lookup-request action=\"getContentServicesByContainer\"><content-containers>");
    for (const QString& type : std::as_const(sorted))
        message += QStringLiteral("<content-container id=\"%1\"/>").arg(orvfStringByEscapingStandardXMLEntities(type));
    return message + QStringLiteral("</content-containers></lookup-request>");
}

QString messageForRetrieveCategories()
{
    return QStringLiteral("<lookup-request action=\"getCategories\"/>");
}

std::optional<QVariantList> retrieveContentServicesWithIds(ORVCServiceRequest& request, const QList<qint64>& identifiers, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(request, contentLookupRequestURL(request),
                                                              messageForRetrieveContentServicesWithIds(identifiers), &failure);
    orv::setError(error, failure);
    return lookupList(payload, failure);
}

std::optional<QVariantList> retrieveContentServicesForContainerTypes(ORVCServiceRequest& request, const QSet<QString>& containerTypes,
                                                                     orv::Error* error)
{
    // Must precede the sending to count for this lookup. The old value is not restored, so later
    // uses of the same request object wait just as long.
    request.setTimeoutInterval(kContainerLookupTimeout);
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(
        request, contentLookupRequestURL(request), messageForRetrieveContentServicesWithContainerTypes(containerTypes), &failure);
    orv::setError(error, failure);
    return lookupList(payload, failure);
}

bool retrieveContentServicesWithContainerTypes(ORVCServiceRequest& request, const QSet<QString>& containerTypes, const QString& destination,
                                               orv::Error* error)
{
    request.setTimeoutInterval(kContainerLookupTimeout);
    orv::Error failure;
    // Uses the raw body rather than the request core's payload, because the exact bytes of the
    // answer are what gets stored.
    const std::optional<QByteArray> body = request.startWithURL(
        contentLookupRequestURL(request), messageForRetrieveContentServicesWithContainerTypes(containerTypes), &failure);
    if (!failure && body) {
        // The parsed response serves as a check and is then dropped. A body that does not parse,
        // or one with a nonzero status, sets the failure and so skips the writing below.
        const QVariant response = bankServiceResponseParser()->processXML(*body, &failure);
        if (!failure)
            failure = errorFromContentLookupResponse(response);
    }
    if (!failure && body) {
        // QSaveFile writes to a temporary file and replaces the destination at commit. The
        // conditions run left to right, so a failed open or a short write never reaches commit,
        // and a file already at the destination keeps its content.
        QSaveFile file(destination);
        if (!file.open(QIODevice::WriteOnly) || file.write(*body) != body->size() || !file.commit())
            failure = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                       QStringLiteral("The file “%1” couldn’t be saved.").arg(QFileInfo(destination).fileName()));
    }
    // Assigned on success too, which clears an error left in the caller's variable by an earlier
    // call.
    if (error)
        *error = failure;
    return !failure;
}

std::optional<QVariantList> retrieveCategories(ORVCServiceRequest& request, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload =
        performBankServiceRequestWithURL(request, contentLookupRequestURL(request), messageForRetrieveCategories(), &failure);
    orv::setError(error, failure);
    return lookupList(payload, failure);
}

// Maps the status code to an error: 0 means success and gives an empty error, which tests as
// false. Any other code is kept as the error's code, with or without a description.
orv::Error errorFromContentLookupResponse(const QVariant& response)
{
    const qint64 code = bankServiceResponseStatusCode(response);
    if (code == 0)
        return {};
    const QString description = bankServiceResponseStatusDescription(response);
    if (description.isEmpty())
        return orv::Error(ORVCBankServiceErrorDomain, code, {});
    return orv::Error::make(ORVCBankServiceErrorDomain, code, description);
}
