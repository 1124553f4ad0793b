#include "Foundation/Strings/NSScanner_Utils.h"

#include "Foundation/Strings/ORVFCharacterSet.h"

namespace {
int hexDigitValue(char16_t unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}
} // namespace

bool orvfScanHexDigits(QStringView text, qsizetype* scanLocation, int count, qint32* value)
{
    const qsizetype start = *scanLocation;
    if (count <= 0) {
        if (value)
            *value = 0;
        return true;
    }
    if (start < 0 || start + count > text.size())
        return false;
    quint32 accumulated = 0; // wraps as a 32-bit integer does for more than eight digits
    for (int i = 0; i < count; ++i) {
        const int digit = hexDigitValue(text[start + i].unicode());
        if (digit < 0)
            return false;
        accumulated = accumulated * 16 + quint32(digit);
    }
    if (value)
        *value = qint32(accumulated);
    *scanLocation = start + count;
    return true;
}

namespace {
constexpr char16_t byteOrderMark = 0xFEFF;
constexpr char16_t doubleQuote = '"';

bool isCsvLineBreak(char16_t unit)
{
    return ORVFCharacterSet::isNewline(unit);
}

bool isCsvWhitespace(char16_t unit)
{
    return unit == '\t' || QChar::category(char32_t(unit)) == QChar::Separator_Space;
}

qsizetype startOfContent(QStringView text)
{
    return (!text.isEmpty() && text.front().unicode() == byteOrderMark) ? 1 : 0;
}

// ";" when the first record holds a semicolon outside quotes; "," otherwise.
QChar detectedDelimiter(QStringView text)
{
    qsizetype position = startOfContent(text);
    while (position < text.size() && (isCsvWhitespace(text[position].unicode()) || isCsvLineBreak(text[position].unicode())))
        ++position;
    bool quoting = false;
    for (; position < text.size(); ++position) {
        const char16_t unit = text[position].unicode();
        if (unit == doubleQuote)
            quoting = !quoting; // a doubled quote switches twice and stays inside the field
        else if (!quoting && isCsvLineBreak(unit))
            break;
        else if (!quoting && unit == ';')
            return QLatin1Char(';');
    }
    return QLatin1Char(',');
}

class CsvRowReader {
public:
    CsvRowReader(QStringView text, char16_t delimiter) : m_text(text), m_delimiter(delimiter) {}

    QList<QStringList> readAll()
    {
        QList<QStringList> rows;
        m_position = startOfContent(m_text);
        while (m_position < m_text.size()) {
            QStringList row = readRow();
            if (!row.isEmpty())
                rows.append(std::move(row));
        }
        return rows;
    }

private:
    bool isStop(char16_t unit) const { return unit == doubleQuote || unit == m_delimiter || isCsvLineBreak(unit); }

    QStringList readRow()
    {
        QStringList row;
        QString field;
        bool quoting = false;
        bool fieldStarted = false; // quoted, or preceded by a delimiter: kept even when empty
        while (true) {
            const qsizetype runStart = m_position;
            while (m_position < m_text.size() && !isStop(m_text[m_position].unicode()))
                ++m_position;
            field.append(m_text.mid(runStart, m_position - runStart));
            if (m_position == m_text.size())
                break;
            const char16_t unit = m_text[m_position].unicode();
            if (isCsvLineBreak(unit)) {
                const qsizetype breakStart = m_position;
                while (m_position < m_text.size() && isCsvLineBreak(m_text[m_position].unicode()))
                    ++m_position;
                if (!quoting)
                    break;
                field.append(m_text.mid(breakStart, m_position - breakStart));
            } else if (unit == doubleQuote) {
                ++m_position;
                fieldStarted = true;
                if (quoting && m_position < m_text.size() && m_text[m_position].unicode() == doubleQuote) {
                    ++m_position;
                    field.append(QChar(doubleQuote));
                } else {
                    quoting = !quoting;
                }
            } else {
                ++m_position;
                if (quoting) {
                    field.append(QChar(m_delimiter));
                    continue;
                }
                row.append(std::move(field));
                field = QString();
                fieldStarted = true;
                skipWhitespaceAfterDelimiter();
            }
        }
        if (!field.isEmpty() || fieldStarted)
            row.append(std::move(field));
        return row;
    }

    void skipWhitespaceAfterDelimiter()
    {
        while (m_position < m_text.size()) {
            const char16_t unit = m_text[m_position].unicode();
            if (unit == m_delimiter || !isCsvWhitespace(unit))
                return;
            ++m_position;
        }
    }

    QStringView m_text;
    char16_t m_delimiter;
    qsizetype m_position = 0;
};
} // namespace

QList<QStringList> csvRows(QStringView text, qsizetype* scanLocation)
{
    return orvfCsvRowsWithDelimiter(text, detectedDelimiter(text), scanLocation);
}

QList<QStringList> orvfCsvRowsWithDelimiter(QStringView text, QChar delimiter, qsizetype* scanLocation)
{
    QList<QStringList> rows = CsvRowReader(text, delimiter.unicode()).readAll();
    if (scanLocation)
        *scanLocation = text.size();
    return rows;
}
