#include "ServiceAccount/Authentication/ORVCAuthenticationSendEmailConfirmation.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"

QByteArray ORVCAuthenticationSendEmailConfirmation::HTTPBodyData() const
{
    return QStringLiteral("<user><login>%1</login><email><email-address>%2</email-address></email></user>")
        .arg(orvfStringByEscapingStandardXMLEntities(login), orvfStringByEscapingStandardXMLEntities(email))
        .toUtf8();
}

bool ORVCAuthenticationSendEmailConfirmation::resendEmailConfirmationWithError(orv::Error* error)
{
    const ORVCAuthenticationExchange exchange =
        ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("sendemailconfirmation"), "POST", HTTPBodyData());
    if (exchange.refusedAsInsecure) {
        ORVCAuthenticationSetErrorIfEmpty(error, exchange.transportError);
        return false;
    }
    const auto parser = ORVCAuthenticationParseAnswer(exchange);
    if (parser->status() == ORVCAuthenticationStatusSuccess)
        return true;
    ORVCAuthenticationSetErrorIfEmpty(error, ORVCAuthenticationServiceError(parser->status()));
    return false;
}
