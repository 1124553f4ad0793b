#pragma once
// How the goal assistant's screens hand values to its steps and back: amounts and counts as
// decimals, numbers or typed text, dates as dates or the date field's date-times, and the text a
// field shows of a typed amount (plain digits, so that what is shown reads back the same).
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace ORVGoalAssistantFieldValues {

// An amount from a field: none for nothing or empty text; false for what is not a number.
[[nodiscard]] bool readAmount(const QVariant& value, ORVFAmount* amount);
// A date from a field (a date or a date-time); none for nothing; false for anything else.
[[nodiscard]] bool readDate(const QVariant& value, std::optional<orv::Date>* date);
// A count from a field, by its whole part; none for nothing; false for what is not a number.
[[nodiscard]] bool readCount(const QVariant& value, std::optional<qint64>* count);

QVariant amountValue(const ORVFAmount& amount);
QVariant dateValue(const std::optional<orv::Date>& date);
QVariant countValue(const std::optional<qint64>& count);
// The typed amount as a field shows it; empty for none.
QString amountText(const ORVFAmount& amount);

// The refusal of a value of the wrong kind for the key.
bool refuse(orv::Error* error, const QString& key);

} // namespace ORVGoalAssistantFieldValues
