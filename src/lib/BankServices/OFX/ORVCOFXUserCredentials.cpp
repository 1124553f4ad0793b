/*
 * Builds credentials and describes them as text, with the password reduced to whether it is set.
 */
#include "BankServices/OFX/ORVCOFXUserCredentials.h"

ORVCOFXUserCredentials::ORVCOFXUserCredentials(const QString& username, const QString& password) : m_userid(username), m_userpass(password)
{
}

QString ORVCOFXUserCredentials::description() const
{
    return QStringLiteral("<ORVCOFXUserCredentials userid=%1 userpass=%2 clientuid=%3 status=%4>")
        .arg(m_userid.isNull() ? QStringLiteral("(none)") : m_userid,
             m_userpass.isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(set)"),
             m_clientuid.isNull() ? QStringLiteral("(none)") : m_clientuid)
        .arg(m_status);
}

QDebug operator<<(QDebug debug, const ORVCOFXUserCredentials& credentials)
{
    const QDebugStateSaver saver(debug);
    debug.noquote() << credentials.description();
    return debug;
}
