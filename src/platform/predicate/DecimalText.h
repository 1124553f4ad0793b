#pragma once
// Decimal numbers written as text: the form in which the store keeps decimal attributes and
// in which predicates bind decimal values, so that SQL can compare them exactly.
//
// The canonical text is plain notation without exponent, without leading zeros, without
// trailing zeros after the point and without a point when nothing follows it; zero is "0".
// It is also the stringValue of a decimal number.

#include "platform/ORVPlatformExport.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace orv {

// The canonical text of a decimal written as [-+]digits[.digits][e[-+]digits]; nullopt when
// the text is not such a number.
ORV_PLATFORM_TESTS_EXPORT std::optional<QString> canonicalDecimalText(QStringView text);
// The numeric order of two decimal texts; nullopt when either is not a number.
ORV_PLATFORM_TESTS_EXPORT std::optional<int> compareDecimalTexts(QStringView left, QStringView right);

} // namespace orv
