#include "BankServices/OFX/ORVCOFXServiceResponse.h"

#include "BankServices/OFX/ORVCOFXReadError.h"
#include "BankServices/OFX/ORVCOFXResponseHandlers.h"
#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>

qint64 ORVCOFXServiceResponse::maximumResponseSize()
{
    const qint64 setting = orv::UserDefaults::standard().integerForKey(ORVCOFXMaximumResponseSizeDefault);
    return setting > 0 ? setting : ORVCOFXDefaultMaximumResponseSize;
}

std::optional<QByteArray> ORVCOFXServiceResponse::standardizeOFXResponse(const QByteArray& data, orv::Error* error)
{
    return standardizeOFXResponse(data, maximumResponseSize(), error);
}

std::optional<QByteArray> ORVCOFXServiceResponse::standardizeOFXResponse(const QByteArray& data, qint64 maximumSize, orv::Error* error)
{
    return ORVCOFXResponseNormaliser::normalisedXML(data, maximumSize, error);
}

const ORVCOFXServiceResponseParser& ORVCOFXServiceResponse::standardOFXParser()
{
    static const ORVCOFXServiceResponseParser parser;
    return parser;
}

ORVCOFXServiceResponseRef ORVCOFXServiceResponseParser::processXML(const QByteArray& xml, orv::Error* error) const
{
    ORVCOFXResponseBuilder builder;
    ORVCOFXResponseXMLParser parser(builder);
    if (!parser.parseData(xml, error))
        return nullptr;
    if (!builder.rootFinished()) {
        orv::setError(error,
                      orv::Error::make(NSXMLParserErrorDomain, ORVFXMLParserEmptyDocumentError,
                                       QCoreApplication::translate("text", "The OFX document is empty.")));
        return nullptr;
    }
    builder.finishDocument();
    return builder.response();
}

ORVCOFXServiceResponseRef ORVCOFXServiceResponseParser::processOFX(const QByteArray& data, orv::Error* error, QByteArray* readXML) const
{
    orv::Error firstError;
    const std::optional<QByteArray> xml = ORVCOFXServiceResponse::standardizeOFXResponse(data, &firstError);
    if (!xml) {
        orv::setError(error, firstError);
        return nullptr;
    }
    if (ORVCOFXServiceResponseRef response = processXML(*xml, &firstError)) {
        if (readXML)
            *readXML = *xml;
        return response;
    }
    // The reader's own words never reach the user: the line and what was expected there do.
    firstError = orvcOFXReadErrorInWords(*xml, firstError);
    // Banks send OFX 2.x files whose leaves are left open as the 1.x form writes them: such a file
    // is read again through the 1.x conversion. When that fails too, the read that came further
    // names the damage (a file with open leaves that is also cut short fails its XML read at its
    // first open leaf, its conversion where it was cut); on a tie the first error stands.
    if (ORVCOFXResponseNormaliser::documentVersion(data) == 2) {
        const std::optional<QByteArray> converted =
            ORVCOFXResponseNormaliser::normalisedXMLOfOpenLeaves(data, ORVCOFXServiceResponse::maximumResponseSize(), nullptr);
        if (converted) {
            orv::Error convertedError;
            if (ORVCOFXServiceResponseRef response = processXML(*converted, &convertedError)) {
                if (readXML)
                    *readXML = *converted;
                return response;
            }
            convertedError = orvcOFXReadErrorInWords(*converted, convertedError);
            // Only two reader errors are weighed; a refusal in the handlers' own words stands.
            if (firstError.userInfo().contains(ORVCOFXReadErrorLineKey) && orvcOFXReadErrorIsLater(convertedError, firstError))
                firstError = convertedError;
        }
    }
    // A file cut off before its end: the conversion closed the aggregates it left open as empty
    // elements, so the reader stopped short of the cut; the file's own text says where it ends.
    if (firstError.userInfo().contains(ORVCOFXReadErrorLineKey))
        if (std::optional<orv::Error> cut = orvcOFXCutOffError(data, firstError.underlyingError().value_or(firstError)))
            firstError = std::move(*cut);
    orv::setError(error, firstError);
    return nullptr;
}

std::optional<QByteArray> ORVCOFXServiceResponse::readableOFXXML(const QByteArray& data, orv::Error* error)
{
    std::optional<QByteArray> xml = standardizeOFXResponse(data, error);
    if (!xml || ORVCOFXResponseNormaliser::documentVersion(data) != 2)
        return xml;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return xml;
    if (std::optional<QByteArray> converted = ORVCOFXResponseNormaliser::normalisedXMLOfOpenLeaves(data, maximumResponseSize(), nullptr)) {
        QXmlStreamReader again(*converted);
        while (!again.atEnd())
            again.readNext();
        if (!again.hasError())
            return converted;
    }
    return xml;
}

QList<ORVCOFXSynchronizedResponseRef> ORVCOFXServiceResponse::paymentSynchronizedResponses() const
{
    // A stable ordering by kind keeps each kind's document order.
    const auto rank = [](const ORVCOFXSynchronizedResponseRef& response) {
        if (dynamic_cast<const ORVCOFXPayeeSyncResponse*>(response.get()))
            return 0;
        if (dynamic_cast<const ORVCOFXPaymentSyncResponse*>(response.get()))
            return 1;
        if (dynamic_cast<const ORVCOFXPaymentModelSyncResponse*>(response.get()))
            return 2;
        return 3;
    };
    QList<ORVCOFXSynchronizedResponseRef> ordered = m_paymentSynchronizedResponses;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&rank](const ORVCOFXSynchronizedResponseRef& left, const ORVCOFXSynchronizedResponseRef& right) {
                         return rank(left) < rank(right);
                     });
    return ordered;
}
