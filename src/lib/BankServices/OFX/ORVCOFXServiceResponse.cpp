#include "BankServices/OFX/ORVCOFXServiceResponse.h"

#include "BankServices/OFX/ORVCOFXResponseHandlers.h"
#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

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
        orv::setError(error, orv::Error::make(NSXMLParserErrorDomain, ORVFXMLParserEmptyDocumentError,
                                              QCoreApplication::translate("text", "The OFX document is empty.")));
        return nullptr;
    }
    builder.finishDocument();
    return builder.response();
}

ORVCOFXServiceResponseRef ORVCOFXServiceResponseParser::processOFX(const QByteArray& data, orv::Error* error) const
{
    const std::optional<QByteArray> xml = ORVCOFXServiceResponse::standardizeOFXResponse(data, error);
    if (!xml)
        return nullptr;
    return processXML(*xml, error);
}
