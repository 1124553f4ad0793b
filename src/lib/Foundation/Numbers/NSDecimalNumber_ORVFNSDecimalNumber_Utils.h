#pragma once
// The system's vocabulary on amounts: sign tests, constructors (a lenient parser for amounts from
// bank downloads and import files among them) and arithmetic that tolerates missing operands.
//
// An amount is a `std::optional<orv::Decimal>`; empty is an absent amount. Every test of an absent
// amount answers false and every instance operation on one answers an absent amount, as callers
// throughout the system expect. Arithmetic that meets an error its behaviour raises answers
// not-a-number and fills the optional error (see platform/DecimalBehavior.h); it never throws.

#include "Foundation/ORVFoundationExport.h"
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
ORV_FOUNDATION_EXPORT int orvfCompareWithZero(const ORVFAmount& number);
ORV_FOUNDATION_EXPORT bool orvfIsPositiveNumber(const ORVFAmount& number);
ORV_FOUNDATION_TESTS_EXPORT bool orvfIsNegitiveNumber(const ORVFAmount& number);
ORV_FOUNDATION_EXPORT bool orvfIsZero(const ORVFAmount& number);
ORV_FOUNDATION_TESTS_EXPORT bool orvfIsPositiveNumberOrZero(const ORVFAmount& number);
ORV_FOUNDATION_TESTS_EXPORT bool orvfIsNegitiveNumberOrZero(const ORVFAmount& number);

// The same tests on a generic number value (an integer, a floating-point number or a decimal in a
// QVariant); an invalid or non-numeric value counts as absent.
ORV_FOUNDATION_EXPORT int orvfCompareWithZero(const QVariant& number);
ORV_FOUNDATION_EXPORT bool orvfIsPositiveNumber(const QVariant& number);
ORV_FOUNDATION_TESTS_EXPORT bool orvfIsNegitiveNumber(const QVariant& number);
ORV_FOUNDATION_EXPORT bool orvfIsZero(const QVariant& number);
ORV_FOUNDATION_TESTS_EXPORT bool orvfIsPositiveNumberOrZero(const QVariant& number);
ORV_FOUNDATION_TESTS_EXPORT bool orvfIsNegitiveNumberOrZero(const QVariant& number);

// Constructors.
ORV_FOUNDATION_TESTS_EXPORT orv::Decimal orvfDecimalNumberWithInteger(qint64 value);
ORV_FOUNDATION_TESTS_EXPORT orv::Decimal orvfDecimalNumberWithLong(long value);
ORV_FOUNDATION_TESTS_EXPORT orv::Decimal orvfDecimalNumberWithInt(int value);
// The double printed with six fraction digits, read back: 0.1234567 gives 0.123457, 1e-7 gives 0.
ORV_FOUNDATION_TESTS_EXPORT orv::Decimal orvfDecimalNumberWithDouble(double value);
ORV_FOUNDATION_EXPORT orv::Decimal orvfOne();
// A plain C-locale numeral; absent for a null text and for text that is no numeral.
ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberWithString(const QString& text);
// The lenient amount parse: either decimal separator, grouping separators, parentheses for a
// negative amount, a simple fraction ("3 1/2"), currency signs and codes before the number.
// Absent for a null or empty text and for text that does not form an amount.
ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberWithFormattedString(const QString& text);

// Instance arithmetic: absent when the receiver or the operand is absent; otherwise the
// operation with the behaviour (null: the default behaviour, which raises on division by zero).
[[nodiscard]] ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberByAdding(const ORVFAmount& receiver, const ORVFAmount& operand,
                                                                         const orv::DecimalBehavior* behavior = nullptr,
                                                                         orv::Error* error = nullptr);
[[nodiscard]] ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberBySubtracting(const ORVFAmount& receiver, const ORVFAmount& operand,
                                                                              const orv::DecimalBehavior* behavior = nullptr,
                                                                              orv::Error* error = nullptr);
[[nodiscard]] ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberByMultiplyingBy(const ORVFAmount& receiver, const ORVFAmount& operand,
                                                                                const orv::DecimalBehavior* behavior = nullptr,
                                                                                orv::Error* error = nullptr);
[[nodiscard]] ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberByDividingBy(const ORVFAmount& receiver, const ORVFAmount& operand,
                                                                             const orv::DecimalBehavior* behavior = nullptr,
                                                                             orv::Error* error = nullptr);

// The receiver times the shared -1 (default behaviour).
ORV_FOUNDATION_EXPORT ORVFAmount orvfDecimalNumberByNegatingNumber(const ORVFAmount& receiver);
ORV_FOUNDATION_EXPORT ORVFAmount orvfAbsoluteValue(const ORVFAmount& receiver);
// The operand when the receiver compares below (above) it, else the receiver; absent receiver:
// absent.
ORV_FOUNDATION_EXPORT ORVFAmount orvfLargerDecimalNumber(const ORVFAmount& receiver, const ORVFAmount& operand);
ORV_FOUNDATION_EXPORT ORVFAmount orvfSmallerDecimalNumber(const ORVFAmount& receiver, const ORVFAmount& operand);

// Class arithmetic, tolerant of missing operands. Adding: b + a (with the behaviour); one absent,
// the other unchanged; both absent, absent. Subtracting: b - a; a absent, b unchanged; b absent,
// a negated (no behaviour applied); both absent, absent.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT ORVFAmount orvfDecimalNumberByAddingTo(const ORVFAmount& a, const ORVFAmount& b,
                                                                                 const orv::DecimalBehavior* behavior = nullptr,
                                                                                 orv::Error* error = nullptr);
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT ORVFAmount orvfDecimalNumberBySubtractingFrom(const ORVFAmount& a, const ORVFAmount& b,
                                                                                        const orv::DecimalBehavior* behavior = nullptr,
                                                                                        orv::Error* error = nullptr);
