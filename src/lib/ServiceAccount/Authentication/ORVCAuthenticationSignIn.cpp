#include "ServiceAccount/Authentication/ORVCAuthenticationSignIn.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationResultsParser.h"
#include "ServiceAccount/Authentication/ORVCLocalizedString.h"
#include "ServiceAccount/Authentication/ORVCSecretText.h"

ORVCAuthenticationSignIn::ORVCAuthenticationSignIn(QUrl serverURL) : m_serverURL(std::move(serverURL)) {}

ORVCAuthenticationSignIn::~ORVCAuthenticationSignIn()
{
    ORVC_clearSecret(m_password);
}

QByteArray ORVCAuthenticationSignIn::HTTPSignInBodyData() const
{
    QString body = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><session login=\"%1\" password=\"%2\"/>")
                       .arg(orvfStringByEscapingStandardXMLEntities(m_login), orvfStringByEscapingStandardXMLEntities(m_password));
    QByteArray bytes = body.toUtf8();
    ORVC_clearSecret(body);
    return bytes;
}

bool ORVCAuthenticationSignIn::signInWithLogin(const QString& login, const QString& password, orv::Error* error)
{
    m_authenticationToken.reset();
    m_login = login;
    m_password = password;
    QByteArray body = HTTPSignInBodyData();
    ORVC_clearSecret(m_password);
    const ORVCAuthenticationExchange exchange = ORVCAuthenticationExchange::send(m_serverURL, QStringLiteral("sessions"), "POST", body);
    ORVC_clearSecret(body);

    if (!exchange.body) {
        if (exchange.transportError)
            orv::setError(error, exchange.transportError);
        return false;
    }
    if (!exchange.response)
        return false;
    const QString token = ORVC_authenticationTokenFromCookies(exchange.cookies());
    ORVCAuthenticationResultsParser parser(*exchange.body);
    parser.parse();
    if (!token.isNull())
        m_authenticationToken = std::make_shared<ORVCAuthenticationToken>(token, parser.expirationDate());

    const qint64 status = parser.status();
    if (status == ORVCAuthenticationStatusSuccess && m_authenticationToken)
        return true;
    if (!m_authenticationToken) {
        return orv::setError(error, ORVCAuthenticationStatusError(status, ORVCLocalizedString("Authentication token was not received.")));
    }
    orv::Error failure = ORVCAuthenticationStatusError(status, localizedServerResponseForStatus(status));
    const QString suggestion = localizedServerRecoverySuggestionForStatus(status);
    if (!suggestion.isNull())
        failure.setUserInfoValue(orv::NSLocalizedRecoverySuggestionErrorKey, suggestion);
    return orv::setError(error, failure);
}

QString ORVCAuthenticationSignIn::localizedServerResponseForStatus(qint64 status)
{
    switch (status) {
    case 0:
        return ORVCLocalizedString("The operation was successful.");
    case 1:
        return ORVCLocalizedString("The user is locked out; they need to verify their email.");
    case 2:
        return ORVCLocalizedString("Invalid login and password combination.");
    case 3:
        return ORVCLocalizedString("Connection failed.");
    case 4:
        return ORVCLocalizedString("Could not find a user for the authenticity token.");
    case 5:
        return ORVCLocalizedString("The password is invalid.");
    case 6:
        return ORVCLocalizedString("Validation failed.");
    case 7:
        return ORVCLocalizedString("The server returned an unrecognized format. The server could be down.");
    case 8:
        return ORVCLocalizedString("An unknown error occured. Please try again later.");
    case 9:
        return ORVCLocalizedString("The login and/or email are incorrect. The user was not found.");
    case 10:
        return ORVCLocalizedString("The email address is already verified.");
    case 11:
        return ORVCLocalizedString("Temporary status has expired.");
    case 12:
        return ORVCLocalizedString("Too many failed login attempts. Please try again shortly.");
    default:
        return ORVCLocalizedString("An unknown error occurred. Please make sure you have the latest version of this software.");
    }
}

QString ORVCAuthenticationSignIn::localizedServerRecoverySuggestionForStatus(qint64 status)
{
    if (status != 1)
        return QString();
    return ORVCLocalizedString("Check your email inbox. There should be an email with important steps about completing "
                               "your Tallora ID setup.");
}
