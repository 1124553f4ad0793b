/*
 * Turns a parsed status into an error, where severity alone decides whether there is one and the
 * code only says which.
 */
#include "BankServices/OFX/ORVCOFXTransactionResponse.h"

#include "BankServices/OFX/ORVCOFXServiceError.h"

bool ORVCOFXStatus::isError() const
{
    return severity.trimmed().compare(QLatin1StringView("ERROR"), Qt::CaseInsensitive) == 0;
}

orv::Error ORVCOFXStatus::error() const
{
    if (!isError())
        return {};
    const qint64 statusCode = code.value_or(0) == 0 ? ORVCOFXStatusUnspecifiedError : *code;
    return orvcErrorForOFXStatus(statusCode, message);
}
