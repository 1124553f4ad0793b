#include "Accounting/Planning/Goals/ORVCAccountingGoalKeyValue.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

namespace goalkeyvalue {

bool refuse(const QString& key, orv::Error* error)
{
    return orv::setError(error,
                         orv::Error::make(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError,
                                          QCoreApplication::translate("text",
                                                                      "The value for \"%1\" is not "
                                                                      "of the right kind.")
                                              .arg(key)));
}

} // namespace goalkeyvalue

bool orvcGoalAmountFromBoundValue(const QVariant& value, const QString& key, ORVFAmount* amount, orv::Error* error)
{
    if (!value.isValid()) {
        *amount = std::nullopt;
        return true;
    }
    if (value.metaType() == QMetaType::fromType<orv::Decimal>() && !value.value<orv::Decimal>().isNaN()) {
        *amount = value.value<orv::Decimal>();
        return true;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *amount = orv::Decimal::fromString(value.toString());
        return true;
    case QMetaType::Double:
        if (std::isfinite(value.toDouble())) {
            *amount = orv::Decimal::fromDouble(value.toDouble());
            return true;
        }
        break;
    default:
        break;
    }
    return goalkeyvalue::refuse(key, error);
}

bool orvcGoalDateFromBoundValue(const QVariant& value, const QString& key, ORVFOptionalDate* date, orv::Error* error)
{
    if (!value.isValid()) {
        *date = std::nullopt;
        return true;
    }
    if (value.metaType() == QMetaType::fromType<orv::Date>()) {
        *date = value.value<orv::Date>();
        return true;
    }
    if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid()) {
        *date = orv::Date::fromQDateTime(value.toDateTime());
        return true;
    }
    return goalkeyvalue::refuse(key, error);
}

bool orvcGoalBoolFromBoundValue(const QVariant& value, const QString& key, bool* flag, orv::Error* error)
{
    if (value.metaType() == QMetaType::fromType<bool>()) {
        *flag = value.toBool();
        return true;
    }
    return goalkeyvalue::refuse(key, error);
}

bool orvcGoalTextFromBoundValue(const QVariant& value, const QString& key, std::optional<QString>* text, orv::Error* error)
{
    if (!value.isValid()) {
        *text = std::nullopt;
        return true;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) {
        *text = value.toString();
        return true;
    }
    return goalkeyvalue::refuse(key, error);
}
