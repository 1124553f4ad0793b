#pragma once
// The numeric value at the start of a text, read the same way on every machine: leading
// whitespace is skipped, then an optional sign and the digits; whatever follows is ignored.

#include "Foundation/ORVFoundationExport.h"

#include <QString>
#include <QStringView>

// The leading integer, clamped to the 64-bit range; 0 when the text starts with no digit.
ORV_FOUNDATION_TESTS_EXPORT qint64 ORVFLeadingIntegerValue(QStringView text);
// The leading numeral as written: sign, digits with an optional full stop and fraction, and an
// exponent when digits follow it; empty when the text starts with no number.
QString ORVFLeadingNumeral(QStringView text);
// The leading decimal number ("1234.5", "-1e3"; full stop as separator); 0 when there is none.
ORV_FOUNDATION_TESTS_EXPORT double ORVFLeadingDoubleValue(QStringView text);
