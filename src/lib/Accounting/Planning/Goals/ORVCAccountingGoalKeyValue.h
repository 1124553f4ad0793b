#pragma once
// Key-value support shared by the retirement configuration, its persons, benefits and scales,
// which the goal assistant edits through bindings: setters that announce a real change, and the
// typed reading of a bound value.

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Error.h"
#include "platform/KeyValueCoding.h"

// Stores the value and announces the change of the key; an equal value changes nothing.
template <typename T>
void orvcGoalSetNotifying(orv::KeyValueCoding& object, T& member, const T& value, const QString& key)
{
    if (member == value)
        return;
    object.willChangeValueForKey(key);
    member = value;
    object.didChangeValueForKey(key);
}

// A bound value as an amount (a decimal or a number; nil is absent); false with
// ORVUndefinedKeyError's domain and a description for any other value.
[[nodiscard]] bool orvcGoalAmountFromBoundValue(const QVariant& value, const QString& key, ORVFAmount* amount, orv::Error* error);
[[nodiscard]] bool orvcGoalDateFromBoundValue(const QVariant& value, const QString& key, ORVFOptionalDate* date, orv::Error* error);
[[nodiscard]] bool orvcGoalBoolFromBoundValue(const QVariant& value, const QString& key, bool* flag, orv::Error* error);
[[nodiscard]] bool orvcGoalTextFromBoundValue(const QVariant& value, const QString& key, std::optional<QString>* text, orv::Error* error);
