// Reads arbitrary bytes as the XML answers of the outside services: through the response parser
// with the bank-service schema (every content-service request's road: the answer's status made
// an error, the payload taken from "result"), with the bank catalogue's schema, and in full-tree
// mode; and as an answer of the account service (status, messages, validation errors, profile,
// token expiry); and as the status feed of the banks' services. A failed parse always says why.

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "BankServices/Requests/ORVCServiceRequest_ORVCServiceResponseParser.h"
#include "BankServices/Status/ORVCStatusXMLParser.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationResultsParser.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Unknown classes and refused keys are logged.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ORVCRegisterBankServiceResponseClasses();
    return 0;
}

namespace {

void serviceResponseFuzzParse(ORVCServiceResponseParser& parser, const QByteArray& data, bool bankService)
{
    orv::Error error;
    const QVariant response = parser.processXML(data, &error);
    if (error.isNull() && data.isEmpty())
        abort();
    if (!bankService || !error.isNull())
        return;
    // What performBankServiceRequestWithURL makes of a parsed answer.
    (void)errorFromBankServiceResponse(response);
    (void)bankServiceResponseStatusCode(response);
    (void)bankServiceResponseStatusDescription(response);
    const QVariantMap result = response.toMap().value(QStringLiteral("result")).toMap();
    if (!result.isEmpty())
        (void)result.last();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    serviceResponseFuzzParse(*bankServiceResponseParser(), data, true);
    serviceResponseFuzzParse(*ORVCBankServicesCatalogRequest::catalogRequestParser(), data, false);
    ORVCServiceResponseParser fullTree(bankServiceResponseSchema());
    fullTree.setGeneratesFullResponseTree(true);
    serviceResponseFuzzParse(fullTree, data, false);

    ORVCAuthenticationResultsParser answer(data);
    answer.parse();
    if (data.isEmpty() && answer.status() != ORVCAuthenticationStatusUnrecognizedFormat)
        abort();
    (void)ORVCAuthenticationValidationError(answer);
    (void)ORVCAuthenticationServiceError(answer.status());

    ORVCStatusXMLParser feed;
    orv::Error feedError;
    if (!feed.parseData(data, &feedError) && feedError.isNull())
        abort();
    (void)feed.messages();
    return 0;
}
