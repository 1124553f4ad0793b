#include "ServiceAccount/Authentication/ORVCAuthenticationServerResponse.h"

#include "ServiceAccount/Authentication/NSHTTPCookie_ORVCAuthenticationCookie.h"
#include "ServiceAccount/Authentication/ORVCLocalizedString.h"

QString ORVCAuthenticationServerResponse::authenticationToken() const
{
    return ORVC_authenticationTokenFromCookies(m_cookies);
}

QString ORVCAuthenticationServerResponse::localizedStatusMessage() const
{
    switch (m_status) {
    case 0:
        return ORVCLocalizedString("The operation was successful.");
    case 1:
        return ORVCLocalizedString("The user is locked out; they need to verify their email.");
    case 2:
    case 13:
        return ORVCLocalizedString("Invalid login and password combination.");
    case 3:
        return m_message;
    case 4:
        return ORVCLocalizedString("Could not find a user for the authenticity token.");
    case 5:
        return ORVCLocalizedString("The password is invalid.");
    case 6:
        return ORVCLocalizedString("Validation error.");
    case 7:
        return ORVCLocalizedString("Unrecognized format.");
    case 8:
        return ORVCLocalizedString("An unknown error occurred.");
    case 9:
        return ORVCLocalizedString("The login and/or email are incorrect. The user was not found.");
    case 10:
        return ORVCLocalizedString("The email address is already verified.");
    case 11:
        return ORVCLocalizedString("Temporary status has expired.");
    case 12:
        return ORVCLocalizedString("The user is locked out; too many failed login attempts.");
    default:
        return QString(QLatin1String(""));
    }
}
