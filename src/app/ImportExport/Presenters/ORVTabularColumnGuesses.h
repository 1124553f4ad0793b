#pragma once
// The column meanings a CSV file starts with on the column screen: those chosen last time for a
// file of the same shape, else those its headings row suggests, else none ("Don't Import").
//
// A file's shape is its headings (the first row when no cell of it holds a digit: "Date", "Payee",
// "Amount" ...), compared without case or surrounding blanks, else its number of columns. The
// meanings chosen for a shape are kept in the user default "ORVFileImportCSVColumnCodes" (shape to
// the codes by file position) when the user goes on from the screen.
//
// Headings are read by their words: a date ("Date", "Posted Date"), a payee ("Payee",
// "Description", "Name", "Merchant"), a category, a note ("Memo", "Note"), an amount, a
// withdrawal ("Debit", "Withdrawal", "Money Out") or a deposit ("Credit", "Deposit", "Money In")
// and a number ("Check Number", "Check #", "Num"). The first column of a meaning takes it; a
// withdrawal or deposit column is left out when a column is the amount.

#include <QList>
#include <QString>
#include <QStringList>

inline const QString ORVFileImportCSVColumnCodesDefault = QStringLiteral("ORVFileImportCSVColumnCodes");

// The meaning one heading suggests (0 when none).
int orvTabularCodeForHeading(const QString& heading);
// Whether the first row reads as the columns' headings.
bool orvTabularRowsStartWithHeadings(const QList<QStringList>& rows);
// The codes by file position (`totalColumns` of them) that the headings suggest; all 0 without headings.
QList<int> orvGuessedTabularColumnCodes(const QList<QStringList>& rows, int totalColumns);
// The key of the file's shape.
QString orvTabularShapeKey(const QList<QStringList>& rows, int totalColumns);
// The codes by file position to start with: remembered for the shape, else guessed.
QList<int> orvStartingTabularColumnCodes(const QList<QStringList>& rows, int totalColumns);
// Keeps the codes chosen for the file's shape.
void orvRememberTabularColumnCodes(const QList<QStringList>& rows, int totalColumns, const QList<int>& codes);
