#pragma once
// Errors of OFX servers and of the OFX client: the domain, the texts of the OFX status codes
// and the checks callers make on such errors.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Error.h"

#include <QString>

// The domain of OFX status errors; the code is the OFX status code.
inline const QString ORVCOFXServiceErrorDomain = QStringLiteral("ORVCOFXServiceErrorDomain");

// Status codes the client itself relies on.
enum : qint64 {
    ORVCOFXStatusSuccess = 0,
    ORVCOFXStatusMustChangePassword = 15000,
    ORVCOFXStatusSignonInvalid = 15500,
    // A transaction answered with severity ERROR but no usable code.
    ORVCOFXStatusUnspecifiedError = -100,
};

class ORV_BANK_SERVICES_EXPORT ORVCOFXServiceError {
public:
    // The localised text of a status code the OFX standard defines; a generic text naming the
    // code for any other.
    static QString descriptionForStatusCode(qint64 code);
};

// An error of ORVCOFXServiceErrorDomain with the code; its description is the server's message
// when it sent one (trimmed, not empty), else the code's text.
ORV_BANK_SERVICES_TESTS_EXPORT orv::Error orvcErrorForOFXStatus(qint64 code, const QString& message = {});
// Code 15500 of ORVCOFXServiceErrorDomain: the user id or password was refused.
ORV_BANK_SERVICES_EXPORT bool orvcIsOFXSignonInvalidError(const orv::Error& error);
// The sign-on statuses after which trying again with the same credentials is pointless: 2000,
// 2021, 3000, 3001, 15000, 15500, 15501, 15502, 15510, 15511, 15512 and 15513 of
// ORVCOFXServiceErrorDomain.
ORV_BANK_SERVICES_EXPORT bool orvcIsFatalSignonStatus(const orv::Error& error);
