/*
 * Builds each TXF record as one string and passes it to the inherited writeStringToStream, so the
 * stream must have been opened with beginWriting first. Values go through line() or
 * fittedToColumn, which flatten line breaks, because a stray break would start a line whose first
 * letter is read as a code. The three formatters are created on first use and then kept, so a
 * change made through their accessors affects later records. Success or failure of a record is
 * simply that of its write.
 */
#include "Foundation/Export/ORVFTXFDataWriter.h"

namespace {
QString line(QLatin1StringView code, const QString& value)
{
    // Only the value is flattened; the code is a literal supplied by the functions below.
    return code + ORVFRecordStreamWriter::singleLineValue(value) + QLatin1Char('\n');
}
} // namespace

ORVFTXFDataWriter::ORVFTXFDataWriter() = default;

ORVFTXFDataWriter::~ORVFTXFDataWriter() = default;

orv::DateFormatter ORVFTXFDataWriter::makeDefaultDateFormatter(const QString& timeZoneId)
{
    // Tax software reads this date as a machine format: the user's digits or calendar must not
    // change it.
    orv::DateFormatter formatter;
    formatter.setLocaleId(QStringLiteral("en_US_POSIX"));
    formatter.setCalendarIdentifier(QStringLiteral("gregorian"));
    // With an empty id the formatter keeps the time zone it was constructed with.
    if (!timeZoneId.isEmpty())
        formatter.setTimeZoneId(timeZoneId);
    formatter.setDateFormat(QStringLiteral("MM/dd/yyyy"));
    return formatter;
}

orv::NumberFormatter ORVFTXFDataWriter::makeDefaultAmountFormatter(const QString& localeId)
{
    // Starts from the shares formatter and raises only the minimum, so in an English locale 5
    // becomes "5.00" as an amount and "5" as shares, while 1.125 keeps its three digits in both.
    orv::NumberFormatter formatter = makeDefaultSharesFormatter(localeId);
    formatter.setMinimumFractionDigits(2);
    return formatter;
}

orv::NumberFormatter ORVFTXFDataWriter::makeDefaultSharesFormatter(const QString& localeId)
{
    orv::NumberFormatter formatter;
    formatter.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    formatter.setLocaleId(localeId);
    formatter.setMinimumFractionDigits(0);
    // Every digit the value has: a decimal holds at most this many fraction digits.
    formatter.setMaximumFractionDigits(-orv::Decimal::MinExponent);
    return formatter;
}

orv::DateFormatter& ORVFTXFDataWriter::dateFormatter()
{
    if (!m_dateFormatter)
        m_dateFormatter = makeDefaultDateFormatter();
    return *m_dateFormatter;
}

orv::NumberFormatter& ORVFTXFDataWriter::amountFormatter()
{
    if (!m_amountFormatter)
        m_amountFormatter = makeDefaultAmountFormatter();
    return *m_amountFormatter;
}

orv::NumberFormatter& ORVFTXFDataWriter::securitySharesFormatter()
{
    if (!m_securitySharesFormatter)
        m_securitySharesFormatter = makeDefaultSharesFormatter();
    return *m_securitySharesFormatter;
}

// Longer text comes back uncut, and a surrogate pair counts as two units here; fittedToColumn
// cuts, and counts a pair as one.
QString ORVFTXFDataWriter::padString(const QString& text, qsizetype length)
{
    if (text.size() >= length)
        return text;
    return text + QString(length - text.size(), QLatin1Char(' '));
}

QString ORVFTXFDataWriter::fittedToColumn(const Text& text, int width)
{
    // Flattening has to come before counting, since a carriage return and line feed shrink to one
    // space. An absent text becomes an empty value and so a column of spaces.
    const QString value = singleLineValue(text.value_or(QString()));
    // `end` counts UTF-16 units for the cut, `characters` counts column positions for the padding.
    // With width 6, "AB" stops at 2 and gets four spaces, while "1234567" stops at 6 and is cut to
    // "123456" with no padding.
    qsizetype end = 0;
    int characters = 0;
    while (end < value.size() && characters < width) {
        // A pair advances by two units so that the cut cannot fall between its halves; an unpaired
        // surrogate advances by one like an ordinary character.
        end += (value[end].isHighSurrogate() && end + 1 < value.size() && value[end + 1].isLowSurrogate()) ? 2 : 1;
        ++characters;
    }
    return value.left(end) + QString(width - characters, QLatin1Char(' '));
}

// Gives the four opening lines shared by summary, detail and capital-gain records, each ended by a
// line feed so that the caller can append its own lines directly.
QString ORVFTXFDataWriter::recordHeader(const QString& kind, const QString& refNumber, quint64 copy, quint64 lineNumber) const
{
    return kind + QLatin1Char('\n') + line(QLatin1String("N"), refNumber) + line(QLatin1String("C"), QString::number(copy))
        + line(QLatin1String("L"), QString::number(lineNumber));
}

bool ORVFTXFDataWriter::writeForHeaderAppName(const QString& appName, const orv::Date& exportDate, orv::Error* error)
{
    const QString record = QLatin1String("V042\n") + line(QLatin1String("A"), appName)
        + line(QLatin1String("D"), dateFormatter().stringFromDate(exportDate)) + ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

bool ORVFTXFDataWriter::writeSummaryForTaxFormCopy(quint64 copy, quint64 lineNumber, const QString& refNumber, const orv::Decimal& amount,
                                                   orv::Error* error)
{
    const QString record = recordHeader(QStringLiteral("TS"), refNumber, copy, lineNumber)
        + line(QLatin1String("$"), amountFormatter().stringFromNumber(amount)) + ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

bool ORVFTXFDataWriter::writeDetailForTaxFormCopy(quint64 copy, quint64 lineNumber, const QString& refNumber, const orv::Decimal& amount,
                                                  const orv::Date& detailDate, const Text& detailAccount, const Text& detailCheckNumber,
                                                  const Text& detailPayee, const Text& detailMemo, const Text& detailCategory,
                                                  orv::Error* error)
{
    // The date is flattened but not padded, so the columns line up only while the date formatter
    // gives a constant length. With the default's 10 characters the line is 1 for "X", 10 for the
    // date, 131 for the five columns and 5 for the separators, 147 in all.
    const QStringList description = {
        singleLineValue(dateFormatter().stringFromDate(detailDate)),
        fittedToColumn(detailAccount, AccountColumnWidth),
        fittedToColumn(detailCheckNumber, CheckNumberColumnWidth),
        fittedToColumn(detailPayee, PayeeColumnWidth),
        fittedToColumn(detailMemo, MemoColumnWidth),
        fittedToColumn(detailCategory, CategoryColumnWidth),
    };
    // The description is appended without line() because its parts are already free of line
    // breaks.
    const QString record = recordHeader(QStringLiteral("TD"), refNumber, copy, lineNumber)
        + line(QLatin1String("$"), amountFormatter().stringFromNumber(amount)) + QLatin1Char('X') + description.join(QLatin1Char(' '))
        + QLatin1Char('\n') + ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

bool ORVFTXFDataWriter::writeCapitalGains(const QString& refNumber, const QString& securityName, quint64 copy, quint64 lineNumber,
                                          const orv::Decimal& shares, const orv::Decimal& costBasis, const orv::Decimal& grossProceeds,
                                          const orv::Date& purchaseDate, const orv::Date& saleDate, orv::Error* error)
{
    // The two "D" lines and the two "$" lines carry the same codes, so their order alone tells
    // purchase from sale and cost from proceeds. The security name follows the first space of the
    // "P" line, as in "P10 Example Fund".
    const QString record = recordHeader(QStringLiteral("TD"), refNumber, copy, lineNumber)
        + line(QLatin1String("P"), securitySharesFormatter().stringFromNumber(shares) + QLatin1Char(' ') + securityName)
        + line(QLatin1String("D"), dateFormatter().stringFromDate(purchaseDate))
        + line(QLatin1String("D"), dateFormatter().stringFromDate(saleDate))
        + line(QLatin1String("$"), amountFormatter().stringFromNumber(costBasis))
        + line(QLatin1String("$"), amountFormatter().stringFromNumber(grossProceeds)) + ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

bool ORVFTXFDataWriter::writeCapitalGainsLongForSecurityName(const QString& securityName, quint64 copy, quint64 lineNumber,
                                                             const orv::Decimal& shares, const orv::Decimal& costBasis,
                                                             const orv::Decimal& grossProceeds, const orv::Date& purchaseDate,
                                                             const orv::Date& saleDate, orv::Error* error)
{
    // The long and short variants differ only in this reference number; the dates are not
    // compared, so the caller decides which one applies.
    return writeCapitalGains(QStringLiteral("323"), securityName, copy, lineNumber, shares, costBasis, grossProceeds, purchaseDate,
                             saleDate, error);
}

bool ORVFTXFDataWriter::writeCapitalGainsShortForSecurityName(const QString& securityName, quint64 copy, quint64 lineNumber,
                                                              const orv::Decimal& shares, const orv::Decimal& costBasis,
                                                              const orv::Decimal& grossProceeds, const orv::Date& purchaseDate,
                                                              const orv::Date& saleDate, orv::Error* error)
{
    return writeCapitalGains(QStringLiteral("321"), securityName, copy, lineNumber, shares, costBasis, grossProceeds, purchaseDate,
                             saleDate, error);
}
