#pragma once
// Scanner helpers. A scan is a text with a current location (in UTF-16 code units).

#include "Foundation/ORVFoundationExport.h"

#include <QStringView>

// Reads exactly `count` hexadecimal digits starting at `*scanLocation` (nothing is skipped).
// On success the value goes to `value` (when given) and the location moves past the digits.
// Fails, changing nothing, when the text ends or a non-digit comes first. A count of 0 or less
// succeeds with value 0 and leaves the location alone.
ORV_FOUNDATION_TESTS_EXPORT bool orvfScanHexDigits(QStringView text, qsizetype* scanLocation, int count, qint32* value);

#include <QList>
#include <QStringList>

// Reads the rows of comma- or semicolon-separated text from the start of `text`. The delimiter is
// ";" when the first record (skipping leading blank lines and white space) holds a semicolon
// outside double quotes, and "," otherwise. The location (when given) ends at the end of the text.
// See orvfCsvRowsWithDelimiter for how fields are read.
ORV_FOUNDATION_EXPORT QList<QStringList> csvRows(QStringView text, qsizetype* scanLocation = nullptr);

// Reads rows with a known delimiter (a tab for tab-separated text). A leading byte-order mark is
// skipped. Fields end at the delimiter; a row ends at a run of line breaks (blank lines give no
// rows). Double quotes switch quoting on and off, so a field may be quoted in part; inside quotes
// a doubled double quote stands for one, and delimiters and line breaks belong to the field.
// White space after a delimiter is dropped (the delimiter itself excepted), white space at the
// start of a row and at the end of a field is kept. A row that ends with a delimiter has an empty
// last field, so empty trailing cells come back; "" alone on a line is a row of one empty field.
ORV_FOUNDATION_TESTS_EXPORT QList<QStringList> orvfCsvRowsWithDelimiter(QStringView text, QChar delimiter,
                                                                        qsizetype* scanLocation = nullptr);
