#pragma once
// The numeric value at the start of a text, read the same way on every machine: leading
// whitespace is skipped, then an optional sign and the digits; whatever follows is ignored.

#include <QStringView>

// The leading integer, clamped to the 64-bit range; 0 when the text starts with no digit.
qint64 ORVFLeadingIntegerValue(QStringView text);
// The leading decimal number ("1234.5", "-1e3"; full stop as separator); 0 when there is none.
double ORVFLeadingDoubleValue(QStringView text);
