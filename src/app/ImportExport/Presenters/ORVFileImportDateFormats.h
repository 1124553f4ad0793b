#pragma once
// Date orders of import files as the file-import assistant offers them: the label of each date
// format code, the titles of the date-format screen's rows (a sample date of the file read in each
// order), the sample itself, and what the end of a date inference stores in the session.
//
// Codes: 0 unknown (the reader infers), 1 DD-MM-YY, 2 MM-DD-YY, 3 YY-MM-DD, 4 YY-DD-MM,
// 5 MM-YY-DD, 6 DD-YY-MM.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ORVFileImportSessionData;
class ORVQIFDateFormatInferenceOperation;

// The localised label of a code; empty for a code outside 0 to 6.
QString orvDateFormatLabel(int code);

// One title per code, in order: "<the sample read in that order, medium date style> (<label>)"
// when the sample is a valid date in that order, else the bare label.
QStringList orvDateFormatChoiceTitles(const QList<int>& codes, const std::optional<QString>& sample);

// The code a choice among `codes` starts on: the one that reads day, month and year in the order
// of the locale's short date (month first for en_US and the C locale, day first for de_DE),
// else the first code. An empty locale id is the current locale; -1 for no codes.
int orvDefaultDateFormatChoice(const QList<int>& codes, const QString& localeId = {});

// The first date cell that is not empty and starts with a decimal digit; nothing when none does.
std::optional<QString> orvDateFormatSample(const QStringList& dateStrings);

// The end of a CSV file's inference: with fewer than two orders left, stores the last one (or
// none) as the chosen format and answers "success"; otherwise stores the sample from the tabular
// document's date cells and the orders, and answers "failure" (the user chooses).
QString orvStoreCSVDateInference(ORVFileImportSessionData& data, const QList<int>& possibleDateFormats);

// The end of a QIF file's inference: on success stores the sample and the orders, and when
// exactly one order is left also stores it as the chosen format; answers "success" with fewer than
// two orders, "failure" otherwise. A failed inference stores nothing and answers "failure".
QString orvStoreQIFDateInference(ORVFileImportSessionData& data, const ORVQIFDateFormatInferenceOperation& operation);
