#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

namespace {
const QString expirationDateKey = QStringLiteral("expirationDate");
const QString tokenKey = QStringLiteral("token");
} // namespace

bool ORVCAuthenticationToken::expiredAt(const orv::Date& now) const
{
    return !m_expirationDate || m_expirationDate->timeIntervalSinceReferenceDate() < now.timeIntervalSinceReferenceDate();
}

QStringList ORVCAuthenticationToken::archivedClassHierarchy() const
{
    return {archivedClassName(), QStringLiteral("NSObject")};
}

void ORVCAuthenticationToken::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_expirationDate ? QVariant::fromValue(*m_expirationDate) : QVariant(), expirationDateKey);
    coder.encodeObject(m_tokenString.isNull() ? QVariant() : QVariant(m_tokenString), tokenKey);
}

bool ORVCAuthenticationToken::initWithCoder(orv::KeyedUnarchiver& coder)
{
    const QVariant date = coder.decodeObjectOfClasses(expirationDateKey, {QStringLiteral("NSDate")});
    const QVariant token = coder.decodeObjectOfClasses(tokenKey, {QStringLiteral("NSString")});
    if (coder.hasFailed())
        return false;
    m_expirationDate = date.isValid() ? std::optional<orv::Date>(orv::Date::fromQDateTime(date.toDateTime())) : std::nullopt;
    m_tokenString = token.toString();
    return true;
}

void ORVCAuthenticationToken::registerClassWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(QStringLiteral("ORVCAuthenticationToken"), [](orv::KeyedUnarchiver& coder) {
        auto token = std::make_shared<ORVCAuthenticationToken>();
        if (!token->initWithCoder(coder))
            return QVariant();
        return QVariant::fromValue(orv::CodingRef(token));
    });
}
