/*
 * Chooses the starting meaning of each column in a tabular file and remembers chosen meanings for
 * later files of the same shape. orvStartingTabularColumnCodes first looks up the stored codes
 * under the shape key, and turns to guessing from the headings when none fit.
 * orvRememberTabularColumnCodes writes under the same key, so both must go on building it with
 * orvTabularShapeKey. The test for a headings row decides both the kind of key and whether
 * headings are read for a guess.
 */
#include "ImportExport/Presenters/ORVTabularColumnGuesses.h"

#include "BankServices/Tabular/ORVCTabularDataDocument.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

#include <utility>

namespace {

// A heading's words, lower case, separated by single spaces ("Check #" → "check #").
QString headingWords(const QString& heading)
{
    // Runs of separators become one space and the ends are trimmed afterwards, so "Posted_Date:"
    // gives "posted date". The # sign is not a separator, which lets "Check #" match its table
    // entry.
    static const QRegularExpression separators(QStringLiteral("[\\s_.:/-]+"));
    return heading.toLower().replace(separators, QStringLiteral(" ")).trimmed();
}

} // namespace

int orvTabularCodeForHeading(const QString& heading)
{
    const QString words = headingWords(heading);
    if (words.isEmpty())
        return ORVCTabularColumnDontImport;
    // Whole headings first (so "Check Number" is a number, not a date-less check), then words.
    static const std::pair<const char*, int> exact[] = {
        {"date", ORVCTabularColumnDate},
        {"posted date", ORVCTabularColumnDate},
        {"posting date", ORVCTabularColumnDate},
        {"transaction date", ORVCTabularColumnDate},
        {"booking date", ORVCTabularColumnDate},
        {"payee", ORVCTabularColumnPayee},
        {"description", ORVCTabularColumnPayee},
        {"name", ORVCTabularColumnPayee},
        {"merchant", ORVCTabularColumnPayee},
        {"payee description", ORVCTabularColumnPayee},
        {"details", ORVCTabularColumnPayee},
        {"category", ORVCTabularColumnCategory},
        {"memo", ORVCTabularColumnNote},
        {"note", ORVCTabularColumnNote},
        {"notes", ORVCTabularColumnNote},
        {"amount", ORVCTabularColumnAmount},
        {"transaction amount", ORVCTabularColumnAmount},
        {"debit", ORVCTabularColumnWithdrawal},
        {"withdrawal", ORVCTabularColumnWithdrawal},
        {"withdrawals", ORVCTabularColumnWithdrawal},
        {"money out", ORVCTabularColumnWithdrawal},
        {"paid out", ORVCTabularColumnWithdrawal},
        {"credit", ORVCTabularColumnDeposit},
        {"deposit", ORVCTabularColumnDeposit},
        {"deposits", ORVCTabularColumnDeposit},
        {"money in", ORVCTabularColumnDeposit},
        {"paid in", ORVCTabularColumnDeposit},
        {"check number", ORVCTabularColumnNumber},
        {"check #", ORVCTabularColumnNumber},
        {"cheque number", ORVCTabularColumnNumber},
        {"check", ORVCTabularColumnNumber},
        {"num", ORVCTabularColumnNumber},
        {"number", ORVCTabularColumnNumber},
    };
    for (const auto& [text, code] : exact)
        if (words == QLatin1String(text))
            return code;
    // Reached by headings that are not in the table. The first hit wins: "Original Amount" gives
    // the amount, and "Date Description" gives the date because that word is tested before
    // description.
    const QStringList parts = words.split(QLatin1Char(' '));
    if (parts.contains(QStringLiteral("check")) || parts.contains(QStringLiteral("cheque")))
        return ORVCTabularColumnNumber;
    if (parts.contains(QStringLiteral("date")))
        return ORVCTabularColumnDate;
    if (parts.contains(QStringLiteral("amount")))
        return ORVCTabularColumnAmount;
    if (parts.contains(QStringLiteral("payee")) || parts.contains(QStringLiteral("description")))
        return ORVCTabularColumnPayee;
    if (parts.contains(QStringLiteral("memo")))
        return ORVCTabularColumnNote;
    return ORVCTabularColumnDontImport;
}

bool orvTabularRowsStartWithHeadings(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return false;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    bool anyText = false;
    for (const QString& cell : rows.first()) {
        // One digit anywhere in the row marks it as data, since dates and amounts usually hold
        // digits; a row of blank cells does not count as headings either.
        if (cell.contains(digit))
            return false;
        anyText = anyText || !cell.trimmed().isEmpty();
    }
    return anyText;
}

QList<int> orvGuessedTabularColumnCodes(const QList<QStringList>& rows, int totalColumns)
{
    // A negative count is treated as zero, and columns beyond the headings keep Don't Import.
    QList<int> codes(qMax(totalColumns, 0), ORVCTabularColumnDontImport);
    if (!orvTabularRowsStartWithHeadings(rows))
        return codes;
    const QStringList& headings = rows.first();
    QList<int> taken;
    for (qsizetype position = 0; position < headings.size() && position < codes.size(); ++position) {
        const int code = orvTabularCodeForHeading(headings.at(position));
        // With "Date" and "Posted Date" the first takes the date and the second stays Don't
        // Import, so no meaning is used twice.
        if (code == ORVCTabularColumnDontImport || taken.contains(code))
            continue;
        codes[position] = code;
        taken << code;
    }
    // The amount says both ways; a debit or credit column beside it is not read twice.
    if (taken.contains(ORVCTabularColumnAmount))
        for (int& code : codes)
            if (code == ORVCTabularColumnWithdrawal || code == ORVCTabularColumnDeposit)
                code = ORVCTabularColumnDontImport;
    return codes;
}

QString orvTabularShapeKey(const QList<QStringList>& rows, int totalColumns)
{
    // Files without headings are told apart only by their column count, so all those with five
    // columns share the key "columns:5".
    if (!orvTabularRowsStartWithHeadings(rows))
        return QStringLiteral("columns:%1").arg(totalColumns);
    QStringList headings;
    for (const QString& heading : rows.first())
        headings << heading.trimmed().toLower();
    // The 0x1F character keeps neighbouring headings apart, so "a b", "c" and "a", "b c" give
    // different keys where a space would make them equal.
    return QStringLiteral("headings:%1:").arg(totalColumns) + headings.join(QChar(0x1F));
}

QList<int> orvStartingTabularColumnCodes(const QList<QStringList>& rows, int totalColumns)
{
    const QVariantList remembered = orv::UserDefaults::standard()
                                        .dictionaryForKey(ORVFileImportCSVColumnCodesDefault)
                                        .value(orvTabularShapeKey(rows, totalColumns))
                                        .toList();
    // A shape with no entry comes back as an empty list and fails this test, as does a stored list
    // of another length.
    if (remembered.size() == totalColumns && totalColumns > 0) {
        QList<int> codes;
        for (const QVariant& code : remembered)
            codes << code.toInt();
        return codes;
    }
    return orvGuessedTabularColumnCodes(rows, totalColumns);
}

void orvRememberTabularColumnCodes(const QList<QStringList>& rows, int totalColumns, const QList<int>& codes)
{
    // Codes that do not cover every column are not stored, because orvStartingTabularColumnCodes
    // would reject them on the way back.
    if (codes.size() != totalColumns || totalColumns == 0)
        return;
    orv::UserDefaults& defaults = orv::UserDefaults::standard();
    // The whole map is read, changed and written back, so the choices for other shapes are kept.
    QVariantMap remembered = defaults.dictionaryForKey(ORVFileImportCSVColumnCodesDefault);
    QVariantList stored;
    for (const int code : codes)
        stored << code;
    remembered.insert(orvTabularShapeKey(rows, totalColumns), stored);
    defaults.setObject(remembered, ORVFileImportCSVColumnCodesDefault);
}
