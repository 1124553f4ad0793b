#include "ServiceAccount/Authentication/ORVCAuthenticationUpdateAccount.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"

namespace {

QString updateElement(const char* name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), orvfStringByEscapingStandardXMLEntities(value));
}

QString optionalUpdateElement(const char* name, const QString& value)
{
    return value.isEmpty() ? QString() : updateElement(name, value);
}

} // namespace

QByteArray ORVCAuthenticationUpdateAccount::HTTPBodyData() const
{
    const QString body = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><user>")
        + optionalUpdateElement("new-password-confirmation", updatedPasswordConfirmation)
        + optionalUpdateElement("new-password", updatedPassword) + updateElement("password", password)
        + optionalUpdateElement("login", login) + optionalUpdateElement("default-email-address", email)
        + optionalUpdateElement("first-name", firstName) + optionalUpdateElement("last-name", lastName)
        + optionalUpdateElement("challenge-question", challengeQuestion)
        + optionalUpdateElement("challenge-answer", challengeQuestionAnswer)
        + QStringLiteral("<is-temporary type=\"boolean\">false</is-temporary></user>");
    return body.toUtf8();
}

bool ORVCAuthenticationUpdateAccount::updateAccountForAuthenticationTokenString(const QString& token, orv::Error* error)
{
    const ORVCAuthenticationExchange exchange =
        ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("users/update"), "POST", HTTPBodyData(), token);
    if (exchange.refusedAsInsecure) {
        ORVCAuthenticationSetErrorIfEmpty(error, exchange.transportError);
        return false;
    }
    const auto parser = ORVCAuthenticationParseAnswer(exchange);
    if (parser->status() == ORVCAuthenticationStatusSuccess)
        return true;
    ORVCAuthenticationSetErrorIfEmpty(error, ORVCAuthenticationValidationError(*parser));
    return false;
}
