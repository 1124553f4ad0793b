#pragma once
// The one road of every content-service request: the message in the envelope, posted and
// waited for, the answer parsed by the bank-service schema, its status turned into an error,
// and the answer's payload handed back.

#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"

// The payload (the last value of the answer's "result"), or nothing: then `error` tells why
// (transport, status or parse failure) or is null (an empty result). `error` is always set.
[[nodiscard]] ORV_BANK_SERVICES_TESTS_EXPORT QVariant performBankServiceRequestWithURL(ORVCServiceRequest& request, const QUrl& url,
                                                                                       const QString& message, orv::Error* error);
// The error a parsed answer carries: null for a zero or missing status code.
ORV_BANK_SERVICES_TESTS_EXPORT orv::Error errorFromBankServiceResponse(const QVariant& response);
// The message of a status code: none for 0, a fixed text for 7, otherwise the unexpected-error
// text with the description (or the code).
ORV_BANK_SERVICES_EXPORT QString errorDescriptionForBankServiceResponseCode(qint64 code, const QString& description);
// The status code and description of a parsed answer.
ORV_BANK_SERVICES_TESTS_EXPORT qint64 bankServiceResponseStatusCode(const QVariant& response);
ORV_BANK_SERVICES_TESTS_EXPORT QString bankServiceResponseStatusDescription(const QVariant& response);
