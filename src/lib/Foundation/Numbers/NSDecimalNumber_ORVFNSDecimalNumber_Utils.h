#pragma once
// The system's vocabulary on amounts: sign tests, constructors (a lenient parser for amounts from
// bank downloads and import files among them) and arithmetic that tolerates missing operands.
//
// An amount is a `std::optional<orv::Decimal>`; empty is an absent amount. Every test of an absent
// amount answers false and every instance operation on one answers an absent amount, as callers
// throughout the system expect. Arithmetic that meets an error its behaviour raises answers
// not-a-number and fills the optional error (see platform/DecimalBehavior.h); it never throws.

#include "platform/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace orv {
class DecimalBehavior;
class Error;
} // namespace orv

using ORVFAmount = std::optional<orv::Decimal>;

// Sign tests. orvfCompareWithZero answers -1, 0 or 1 (0 for an absent amount and for
// not-a-number); the others answer false for an absent amount and for not-a-number.
int orvfCompareWithZero(const ORVFAmount& number);
bool orvfIsPositiveNumber(const ORVFAmount& number);
bool orvfIsNegitiveNumber(const ORVFAmount& number);
bool orvfIsZero(const ORVFAmount& number);
bool orvfIsPositiveNumberOrZero(const ORVFAmount& number);
bool orvfIsNegitiveNumberOrZero(const ORVFAmount& number);

// The same tests on a generic number value (an integer, a floating-point number or a decimal in a
// QVariant); an invalid or non-numeric value counts as absent.
int orvfCompareWithZero(const QVariant& number);
bool orvfIsPositiveNumber(const QVariant& number);
bool orvfIsNegitiveNumber(const QVariant& number);
bool orvfIsZero(const QVariant& number);
bool orvfIsPositiveNumberOrZero(const QVariant& number);
bool orvfIsNegitiveNumberOrZero(const QVariant& number);

// Constructors.
orv::Decimal orvfDecimalNumberWithInteger(qint64 value);
orv::Decimal orvfDecimalNumberWithLong(long value);
orv::Decimal orvfDecimalNumberWithInt(int value);
// The double printed with six fraction digits, read back: 0.1234567 gives 0.123457, 1e-7 gives 0.
orv::Decimal orvfDecimalNumberWithDouble(double value);
orv::Decimal orvfOne();
// A plain C-locale numeral; absent for a null text and for text that is no numeral.
ORVFAmount orvfDecimalNumberWithString(const QString& text);
// The lenient amount parse: either decimal separator, grouping separators, parentheses for a
// negative amount, a simple fraction ("3 1/2"), currency signs and codes before the number.
// Absent for a null or empty text and for text that does not form an amount.
ORVFAmount orvfDecimalNumberWithFormattedString(const QString& text);

// Instance arithmetic: absent when the receiver or the operand is absent; otherwise the
// operation with the behaviour (null: the default behaviour, which raises on division by zero).
[[nodiscard]] ORVFAmount orvfDecimalNumberByAdding(const ORVFAmount& receiver, const ORVFAmount& operand,
                                     const orv::DecimalBehavior* behavior = nullptr, orv::Error* error = nullptr);
[[nodiscard]] ORVFAmount orvfDecimalNumberBySubtracting(const ORVFAmount& receiver, const ORVFAmount& operand,
                                          const orv::DecimalBehavior* behavior = nullptr, orv::Error* error = nullptr);
[[nodiscard]] ORVFAmount orvfDecimalNumberByMultiplyingBy(const ORVFAmount& receiver, const ORVFAmount& operand,
                                            const orv::DecimalBehavior* behavior = nullptr, orv::Error* error = nullptr);
[[nodiscard]] ORVFAmount orvfDecimalNumberByDividingBy(const ORVFAmount& receiver, const ORVFAmount& operand,
                                         const orv::DecimalBehavior* behavior = nullptr, orv::Error* error = nullptr);

// The receiver times the shared -1 (default behaviour).
ORVFAmount orvfDecimalNumberByNegatingNumber(const ORVFAmount& receiver);
ORVFAmount orvfAbsoluteValue(const ORVFAmount& receiver);
// The operand when the receiver compares below (above) it, else the receiver; absent receiver:
// absent.
ORVFAmount orvfLargerDecimalNumber(const ORVFAmount& receiver, const ORVFAmount& operand);
ORVFAmount orvfSmallerDecimalNumber(const ORVFAmount& receiver, const ORVFAmount& operand);

// Class arithmetic, tolerant of missing operands. Adding: b + a (with the behaviour); one absent,
// the other unchanged; both absent, absent. Subtracting: b - a; a absent, b unchanged; b absent,
// a negated (no behaviour applied); both absent, absent.
[[nodiscard]] ORVFAmount orvfDecimalNumberByAddingTo(const ORVFAmount& a, const ORVFAmount& b,
                                       const orv::DecimalBehavior* behavior = nullptr, orv::Error* error = nullptr);
[[nodiscard]] ORVFAmount orvfDecimalNumberBySubtractingFrom(const ORVFAmount& a, const ORVFAmount& b,
                                              const orv::DecimalBehavior* behavior = nullptr,
                                              orv::Error* error = nullptr);
