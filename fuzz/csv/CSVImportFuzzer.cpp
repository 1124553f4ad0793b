// Reads arbitrary bytes as a CSV file the way the file-import assistant does: the text by its
// byte-order mark, as UTF-8 when valid, else as Windows-1252; the rows with the delimiter the
// first record shows; the date orders the date column allows; then the transactions built from
// the rows by column roles. The roles are what a person can pick in the assistant's column
// menus (each role once, a date column always): two fixed layouts and one chosen by the bytes.

#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "BankServices/Tabular/ORVCTabularDataDocument.h"
#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"
#include "Foundation/Strings/NSScanner_Utils.h"
#include "Foundation/Strings/ORVFImportTextDecoding.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The roles of one layout, column by column from the first; columns past them are not imported.
QList<int> csvFuzzLayout(const QList<int>& roles, qsizetype columns)
{
    QList<int> codes;
    for (qsizetype column = 0; column < columns; ++column)
        codes.append(column < roles.size() ? roles.at(column) : int(ORVCTabularColumnDontImport));
    return codes;
}

// A layout the bytes choose: the roles in a shuffled order, one amount form, the date always.
QList<int> csvFuzzChosenLayout(const QByteArray& data, qsizetype columns)
{
    size_t seed = qHash(data, 0);
    const auto next = [&seed](size_t bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return size_t(seed >> 33) % bound;
    };
    QList<int> roles = {ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnCategory, ORVCTabularColumnNote,
                        ORVCTabularColumnNumber};
    switch (next(3)) {
    case 0:
        roles << ORVCTabularColumnAmount;
        break;
    case 1:
        roles << ORVCTabularColumnAmountByFlippingValue;
        break;
    default:
        roles << ORVCTabularColumnWithdrawal << ORVCTabularColumnDeposit;
        break;
    }
    QList<int> codes(columns, int(ORVCTabularColumnDontImport));
    QList<qsizetype> free;
    for (qsizetype column = 0; column < columns; ++column)
        free.append(column);
    for (const int role : roles) {
        if (free.isEmpty())
            break;
        const qsizetype slot = qsizetype(next(size_t(free.size())));
        codes[free.takeAt(slot)] = role;
    }
    return codes;
}

void csvFuzzBuild(const ORVCTabularRows& rows, const QList<int>& codes)
{
    ORVCTabularDataDocument document;
    document.setRows(rows);
    document.setColumnCodes(codes);
    if (!codes.contains(int(ORVCTabularColumnDate)))
        return; // the assistant goes no further without a date column

    // The date screen: every cell of the date column through one engine.
    ORVFDateFormatInferenceEngine engine;
    for (const QString& dateString : document.dateStrings())
        (void)engine.processDateString(dateString);
    const QList<int> formats = engine.possibleDateFormats();
    for (const int format : formats)
        if (format < 1 || format > 6)
            abort();
    document.setDateFormatInferenceType(formats.isEmpty() ? 0 : formats.first());

    auto build = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(
        document.rows(), document.columnCodes(), document.dateFormatInferenceType(), document.uniqueIDGenerator());
    build->start();
    orv::Error error;
    const std::optional<QList<ORVCTabularDataTransaction>> transactions = build->tabularDataTransactions(&error);
    // One transaction per row.
    if (transactions && transactions->size() != rows.size())
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const std::optional<QString> text = orvfStringWithImportFileData(data);
    if (!text)
        return 0; // a marked text that is not valid in its encoding: the assistant says so
    const ORVCTabularRows rows = csvRows(*text);
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    // The assistant's table shows a menu per column; a file with more columns than anyone could
    // set up is still read, its roles going to the first ones.
    columns = std::min<qsizetype>(columns, 64);

    csvFuzzBuild(rows,
                 csvFuzzLayout({ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount, ORVCTabularColumnCategory,
                                ORVCTabularColumnNote, ORVCTabularColumnNumber},
                               columns));
    csvFuzzBuild(rows,
                 csvFuzzLayout({ORVCTabularColumnNumber, ORVCTabularColumnDate, ORVCTabularColumnNote, ORVCTabularColumnWithdrawal,
                                ORVCTabularColumnDeposit, ORVCTabularColumnPayee, ORVCTabularColumnCategory},
                               columns));
    csvFuzzBuild(rows, csvFuzzChosenLayout(data, columns));
    return 0;
}
