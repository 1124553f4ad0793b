#include "Foundation/Export/ORVFTabularDataWriter.h"

#include "Foundation/Strings/ORVFCharacterSet.h"

#include <algorithm>

namespace {
bool isLineBreak(QChar character)
{
    return ORVFCharacterSet::isNewline(character.unicode());
}

// A reader drops a byte-order mark at the start of the text, so a cell that opens with one is
// quoted to keep it (wherever it stands: the writer does not know where its text will begin).
bool startsWithByteOrderMark(const QString& value)
{
    return value.startsWith(QChar(0xFEFF));
}

bool startsWithWhitespace(const QString& value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    return first == QLatin1Char('\t') || first.category() == QChar::Separator_Space;
}
} // namespace

ORVFTabularDataWriter::ORVFTabularDataWriter(qint64 delimiterType) : m_delimiterType(delimiterType) {}

QChar ORVFTabularDataWriter::delimiter() const
{
    return m_delimiterType == ORVFTabularDelimiterComma ? QLatin1Char(',') : QLatin1Char('\t');
}

QString ORVFTabularDataWriter::encodeValue(const QString& value) const
{
    if (value.contains(QLatin1Char('"'))) {
        QString doubled = value;
        doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + doubled + QLatin1Char('"');
    }
    const bool commaType = m_delimiterType == ORVFTabularDelimiterComma;
    // A semicolon on the first row would make a reader that detects the delimiter take ";".
    const bool needsQuotes =
        startsWithWhitespace(value) || startsWithByteOrderMark(value) || std::any_of(value.begin(), value.end(), [&](QChar c) {
            return c == QLatin1Char('\t') || isLineBreak(c) || (commaType && (c == QLatin1Char(',') || c == QLatin1Char(';')));
        });
    if (needsQuotes)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

QString& ORVFTabularDataWriter::text()
{
    if (!m_string)
        m_string.emplace();
    return *m_string;
}

void ORVFTabularDataWriter::writeColumnValue(const QString& value, quint64 span)
{
    if (span == 0)
        return;
    QString& written = text();
    if (m_hasPrecedingValue)
        written.append(delimiter());
    written.append(encodeValue(value));
    m_hasPrecedingValue = true;
    for (quint64 column = 1; column < span; ++column) {
        written.append(delimiter());
        written.append(QLatin1String("\"\""));
    }
}

void ORVFTabularDataWriter::writeNewRow(quint64 count)
{
    if (count == 0)
        return;
    text().append(QString(qsizetype(count), QLatin1Char('\n')));
    m_hasPrecedingValue = false;
}
