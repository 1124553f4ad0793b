#include "ServiceAccount/Authentication/ORVCAuthenticationLostPassword.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"

QByteArray ORVCAuthenticationLostPassword::HTTPBodyData(const QString& email)
{
    return QStringLiteral("<email><email-address>%1</email-address></email>").arg(orvfStringByEscapingStandardXMLEntities(email)).toUtf8();
}

bool ORVCAuthenticationLostPassword::sendLostPasswordEmail(const QString& email, orv::Error* error)
{
    // The account service answers this request only with the fields a browser sends.
    const QList<QPair<QByteArray, QByteArray>> headerFields = {
        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/xml,application/xml;q=0.9;q=0.8,image/png")},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/xml")},
        {QByteArrayLiteral("User-Agent"),
         QByteArrayLiteral("Mozilla/5.0 (Macintosh; U; Intel Mac OS X 10_6_6; en-us) AppleWebKit/533.19.4 (KHTML, like Gecko)")}};
    const ORVCAuthenticationExchange exchange = ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("sendlostpassword"), "POST",
                                                                                 HTTPBodyData(email), QString(), headerFields);
    if (exchange.transportError)
        return orv::setError(error, exchange.transportError);
    const auto parser = ORVCAuthenticationParseAnswer(exchange);
    if (parser->status() == ORVCAuthenticationStatusSuccess)
        return true;
    ORVCAuthenticationSetErrorIfEmpty(error, ORVCAuthenticationServiceError(parser->status()));
    return false;
}
