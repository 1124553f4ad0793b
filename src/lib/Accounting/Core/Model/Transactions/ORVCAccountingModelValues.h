#pragma once
// Conversions between stored attribute values (QVariant, invalid for nil) and the typed values
// the transaction classes work with.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QVariant>

#include <optional>

inline std::optional<orv::Date> orvcOptionalDate(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<orv::Date>())
        return std::nullopt;
    return value.value<orv::Date>();
}

inline std::optional<orv::Decimal> orvcOptionalDecimal(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<orv::Decimal>())
        return std::nullopt;
    return value.value<orv::Decimal>();
}

template <typename T>
QVariant orvcVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Lowers a missing or later stamp to the date; whether it changed.
inline bool orvcFloorDate(std::optional<orv::Date>& stamp, const orv::Date& floor)
{
    if (stamp && !(floor < *stamp))
        return false;
    stamp = floor;
    return true;
}

// A soft check whose condition is written as the documented log line gives it ("source == nil"):
// on failure it logs "Condition Failed: <condition> <message>" and execution goes on.
void orvcSoftCheck(bool holds, const char* condition, const QString& message);
