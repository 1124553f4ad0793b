#include "ServiceAccount/Authentication/ORVCAuthenticationCreateAccount.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationOutcome.h"
#include "ServiceAccount/Authentication/ORVCLocalizedString.h"
#include "platform/Date.h"

#include <QDateTime>

namespace {

QString createElement(const char* name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), orvfStringByEscapingStandardXMLEntities(value));
}

} // namespace

QByteArray ORVCAuthenticationCreateAccount::HTTPBodyData()
{
    for (QString* field : {&passwordConfirmation, &password, &login, &email, &firstName, &lastName, &challengeQuestionAnswer,
                           &challengeQuestion, &appBundleID}) {
        if (field->isNull())
            *field = QLatin1String("");
    }
    const QString body = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><user>")
        + createElement("password-confirmation", passwordConfirmation) + createElement("password", password) + createElement("login", login)
        + createElement("default-email-address", email) + createElement("first-name", firstName) + createElement("last-name", lastName)
        + createElement("challenge-question", challengeQuestion) + createElement("challenge-answer", challengeQuestionAnswer)
        + createElement("app-id", appBundleID) + createElement("subscribe", subscribe ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral("</user>");
    return body.toUtf8();
}

bool ORVCAuthenticationCreateAccount::createAccount(orv::Error* error)
{
    const ORVCAuthenticationExchange exchange =
        ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("users"), "POST", HTTPBodyData());
    if (exchange.transportError)
        return orv::setError(error, exchange.transportError);
    if (exchange.response) {
        for (const QNetworkCookie& cookie : exchange.cookies()) {
            if (cookie.name() != ORVCAuthenticationCookieName.toUtf8())
                continue;
            std::optional<orv::Date> expiry;
            if (!cookie.isSessionCookie())
                expiry = orv::Date::fromQDateTime(cookie.expirationDate());
            m_authenticationToken = std::make_shared<ORVCAuthenticationToken>(QString::fromUtf8(cookie.value()), expiry);
            break;
        }
    }
    const auto parser = ORVCAuthenticationParseAnswer(exchange);
    if (parser->status() == ORVCAuthenticationStatusSuccess)
        return true;
    ORVCAuthenticationSetErrorIfEmpty(error, ORVCAuthenticationValidationError(*parser));
    return false;
}

QStringList ORVCAuthenticationCreateAccount::challengeQuestions()
{
    return {
        ORVCLocalizedString("What is your Mother's middle name?"),   ORVCLocalizedString("What was your high school mascot?"),
        ORVCLocalizedString("What was the make of your first car?"), ORVCLocalizedString("In what city did you first meet your spouse?"),
        ORVCLocalizedString("What is your Father's middle name?"),   ORVCLocalizedString("What was the name of your first pet?")};
}
