#pragma once
// How predicates look at values: numbers, strings, dates, objects and collections.

#include "platform/Decimal.h"
#include "platform/ORVPlatformExport.h"

#include <QVariant>
#include <QVariantList>

#include <optional>

namespace orv {

// Integers, floating-point numbers, decimals and booleans (a boolean is the number 0 or 1).
bool isNumericValue(const QVariant& value);
// A number as a decimal (a double by its shortest text); nullopt for anything else.
std::optional<Decimal> decimalValue(const QVariant& value);
bool isStringValue(const QVariant& value);
// An instant (orv::Date or a valid QDateTime) as seconds since 2001-01-01T00:00:00Z.
std::optional<double> secondsSinceReferenceDate(const QVariant& value);
// The elements of a list, string list or other sequence; nullopt for anything else.
std::optional<QVariantList> collectionElements(const QVariant& value);
// The text of a number as its stringValue gives it: integers in decimal, decimals in their
// canonical text, floating point in the shortest form that reads back the same. Strings give themselves; other values an empty string.
ORV_PLATFORM_TESTS_EXPORT QString stringValueOf(const QVariant& value);

// The exact order of a decimal and a double: the double counts as its shortest text, also
// beyond the decimal range (1e300, 1e-300); infinities lie beyond every decimal.
// nullopt when either is not a number.
std::optional<int> compareDecimalWithDouble(const Decimal& decimal, double real);
// The shortest text that reads back as the same double ("1e-300", "0.1").
QString shortestText(double real);
// The order of two numbers at least one of which is a decimal, exactly.
std::optional<int> decimalOrder(const QVariant& left, const QVariant& right);

// Recognises values that stand for one stored record (an object, its id, its copy in another
// context) and answers whether two such values are the same record; nullopt when neither is
// one. The object store installs it; without it objects compare by identity.
using ObjectIdentityTest = std::optional<bool> (*)(const QVariant& left, const QVariant& right);
void setObjectIdentityTest(ObjectIdentityTest test);

// Equality as comparisons see it: nil equals only nil, numbers compare by value across their
// types, strings with the folding options, objects by identity (or record, see above), lists element by element.
ORV_PLATFORM_TESTS_EXPORT bool valuesEqual(const QVariant& left, const QVariant& right, unsigned options = 0);
// The order of two values of one kind (numbers, strings by code point, dates: orv::Date and QDateTime alike): negative, zero or positive;
// nullopt when they cannot be ordered (nil, different kinds, objects).
std::optional<int> compareValues(const QVariant& left, const QVariant& right, unsigned options = 0);

} // namespace orv
