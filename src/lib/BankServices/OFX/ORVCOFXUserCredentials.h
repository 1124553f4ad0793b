#pragma once
// OFX sign-on credentials: USERID, USERPASS, the CLIENTUID sent to servers that require one and
// status bits the connection keeps with them. A copy is independent of the original. The
// password never appears in a description or in debug output.

#include "BankServices/ORVBankServicesExport.h"

#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <memory>

// Bits of `status`.
enum : qint64 {
    ORVCOFXUserCredentialsProfileReadStatus = 1, // the server's profile has been read
    ORVCOFXUserCredentialsClientUIDRequiredStatus = 2, // the server requires CLIENTUID
};

class ORV_BANK_SERVICES_EXPORT ORVCOFXUserCredentials {
public:
    ORVCOFXUserCredentials() = default;
    ORVCOFXUserCredentials(const QString& username, const QString& password);

    const QString& userid() const { return m_userid; }
    void setUserid(const QString& userid) { m_userid = userid; }
    const QString& userpass() const { return m_userpass; }
    void setUserpass(const QString& password) { m_userpass = password; }
    const QString& clientuid() const { return m_clientuid; }
    void setClientuid(const QString& clientuid) { m_clientuid = clientuid; }
    // A signed bit set of the values above.
    qint64 status() const { return m_status; }
    void setStatus(qint64 status) { m_status = status; }

    // The user id, whether a password is set, the client UID and the status; never the password.
    QString description() const;

    bool operator==(const ORVCOFXUserCredentials&) const = default;

private:
    QString m_userid;
    QString m_userpass;
    QString m_clientuid;
    qint64 m_status = 0;
};

using ORVCOFXUserCredentialsRef = std::shared_ptr<ORVCOFXUserCredentials>;

ORV_BANK_SERVICES_TESTS_EXPORT QDebug operator<<(QDebug debug, const ORVCOFXUserCredentials& credentials);
