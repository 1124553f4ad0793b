#pragma once
// Scanner helpers. A scan is a text with a current location (in UTF-16 code units).

#include <QStringView>

// Reads exactly `count` hexadecimal digits starting at `*scanLocation` (nothing is skipped).
// On success the value goes to `value` (when given) and the location moves past the digits.
// Fails, changing nothing, when the text ends or a non-digit comes first. A count of 0 or less
// succeeds with value 0 and leaves the location alone.
bool orvfScanHexDigits(QStringView text, qsizetype* scanLocation, int count, qint32* value);
