#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"

#include <QCoreApplication>

bool orvcTemplateSameString(const QVariant& left, const QVariant& right)
{
    if (!left.isValid() || !right.isValid())
        return left.isValid() == right.isValid();
    return left.toString() == right.toString();
}

bool orvcTemplateSameNumber(const QVariant& left, const QVariant& right)
{
    if (!left.isValid() || !right.isValid())
        return left.isValid() == right.isValid();
    if (left.canConvert<orv::Decimal>() && right.canConvert<orv::Decimal>()
        && (left.userType() == qMetaTypeId<orv::Decimal>() || right.userType() == qMetaTypeId<orv::Decimal>()))
        return left.value<orv::Decimal>() == right.value<orv::Decimal>();
    return left.toDouble() == right.toDouble();
}

std::optional<orv::Decimal> orvcTemplateNegated(const std::optional<orv::Decimal>& value)
{
    return value ? std::optional<orv::Decimal>(value->negated()) : std::nullopt;
}

QString orvcTemplateUntitled()
{
    return QCoreApplication::translate("text", "Untitled");
}

QString orvcTemplateFailureSummary(const orv::Error& failure)
{
    return QStringLiteral("%1 %2").arg(failure.domain()).arg(failure.code());
}
