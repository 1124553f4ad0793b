#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"

#include "ServiceAccount/Authentication/ORVCAuthenticationSignIn.h"

std::unique_ptr<ORVCAuthenticationResultsParser> ORVCAuthenticationParseAnswer(const ORVCAuthenticationExchange& exchange)
{
    auto parser = std::make_unique<ORVCAuthenticationResultsParser>(exchange.body.value_or(QByteArray()));
    parser->parse();
    return parser;
}

orv::Error ORVCAuthenticationServiceError(qint64 status)
{
    return ORVCAuthenticationStatusError(status, ORVCAuthenticationSignIn::localizedServerResponseForStatus(status));
}

orv::Error ORVCAuthenticationValidationError(const ORVCAuthenticationResultsParser& parser)
{
    QString description = ORVCAuthenticationSignIn::localizedServerResponseForStatus(parser.status());
    if (!parser.resultErrors().isEmpty()) {
        description += QLatin1Char('\n');
        for (const QVariantMap& record : parser.resultErrors())
            description += record.value(ORVCAuthenticationValidationErrorDescription).toString() + QLatin1Char('\n');
    }
    return ORVCAuthenticationStatusError(parser.status(), description);
}

void ORVCAuthenticationSetErrorIfEmpty(orv::Error* slot, const orv::Error& error)
{
    if (slot && slot->isNull())
        *slot = error;
}
