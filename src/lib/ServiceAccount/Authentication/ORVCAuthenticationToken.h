#pragma once
// The service-account token: the opaque text the account service sets as its cookie on a
// successful sign-in, with the time it stops being valid. Immutable in use; archivable.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Date.h"
#include "platform/KeyedCoding.h"

#include <QString>

#include <memory>
#include <optional>

namespace orv {
class KeyedUnarchiver;
}

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationToken : public orv::KeyedCoding {
public:
    ORVCAuthenticationToken() = default;
    ORVCAuthenticationToken(QString tokenString, std::optional<orv::Date> expirationDate)
        : m_tokenString(std::move(tokenString)), m_expirationDate(expirationDate)
    {
    }

    const QString& tokenString() const { return m_tokenString; }
    void setTokenString(const QString& tokenString) { m_tokenString = tokenString; }
    const std::optional<orv::Date>& expirationDate() const { return m_expirationDate; }
    void setExpirationDate(const std::optional<orv::Date>& date) { m_expirationDate = date; }

    // True without an expiration date (such a token is never reused), or once the expiration
    // date lies before `now`; a token expiring exactly now is still valid.
    bool expiredAt(const orv::Date& now) const;
    bool expired() const { return expiredAt(orv::Date::now()); }

    std::shared_ptr<ORVCAuthenticationToken> copy() const { return std::make_shared<ORVCAuthenticationToken>(*this); }

    // Archive: "expirationDate" (the date, when there is one) and "token".
    QString archivedClassName() const override { return QStringLiteral("ORVCAuthenticationToken"); }
    QStringList archivedClassHierarchy() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // Reads the two keys of the record the coder is reading; false when they hold other types.
    bool initWithCoder(orv::KeyedUnarchiver& coder);
    // Lets `unarchiver` read archived tokens.
    static void registerClassWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

private:
    QString m_tokenString;
    std::optional<orv::Date> m_expirationDate;
};
