#pragma once
// The errors the account requests make from an answer.

#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationResultsParser.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <memory>

// The answer's body read by the results parser (a missing body reads as status 7).
std::unique_ptr<ORVCAuthenticationResultsParser> ORVCAuthenticationParseAnswer(const ORVCAuthenticationExchange& exchange);
// The status with its message from the service's table.
ORV_SERVICE_ACCOUNT_TESTS_EXPORT orv::Error ORVCAuthenticationServiceError(qint64 status);
// The same, its description followed by one line per validation error when the answer listed
// any: "Validation failed.\nFirst name can't be blank\n".
ORV_SERVICE_ACCOUNT_TESTS_EXPORT orv::Error ORVCAuthenticationValidationError(const ORVCAuthenticationResultsParser& parser);
// Fills the slot only when it is given and still empty (an error already there stays).
void ORVCAuthenticationSetErrorIfEmpty(orv::Error* slot, const orv::Error& error);
