#include "BankServices/ContentService/ORVCContentServiceNotification.h"

#include "BankServices/ContentService/ORVCDirectAccessValues.h"

using namespace orvc_direct_access;

namespace {
const QStringList& notificationComparisonTexts()
{
    static const QStringList texts{QStringLiteral("="),  QStringLiteral("!="), QStringLiteral("<"),
                                   QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    return texts;
}
} // namespace

qint64 ORVCContentServiceNotification::identifier() const
{
    return number(data(), QStringLiteral("identifier"));
}

qint64 ORVCContentServiceNotification::contentServiceAccountId() const
{
    return number(data(), QStringLiteral("contentServiceAccountId"));
}

qint64 ORVCContentServiceNotification::contentServiceItemId() const
{
    return number(data(), QStringLiteral("contentServiceItemId"));
}

QString ORVCContentServiceNotification::property() const
{
    return string(data(), QStringLiteral("property"));
}

QString ORVCContentServiceNotification::fault() const
{
    return string(data(), QStringLiteral("fault"));
}

ORVCNotificationComparison ORVCContentServiceNotification::comparisonOperator() const
{
    const qsizetype index = notificationComparisonTexts().indexOf(string(data(), QStringLiteral("comparison")));
    return index < 0 ? ORVCNotificationComparisonEqual : static_cast<ORVCNotificationComparison>(index);
}

void ORVCContentServiceNotification::setComparisonOperator(qint64 comparison)
{
    if (comparison >= 0 && comparison < notificationComparisonTexts().size())
        data().insert(QStringLiteral("comparison"), notificationComparisonTexts().at(comparison));
}

QString ORVCContentServiceNotification::stringValue() const
{
    return string(data(), QStringLiteral("value"));
}

qint64 ORVCContentServiceNotification::unsignedIntegerValue() const
{
    return number(data(), QStringLiteral("value"));
}

std::optional<orv::Decimal> ORVCContentServiceNotification::decimalValue() const
{
    return decimal(data(), QStringLiteral("value"));
}

std::shared_ptr<ORVFSerializableObject> ORVCContentServiceNotification::makeInstance() const
{
    return std::make_shared<ORVCContentServiceNotification>();
}
