// The SGML-to-XML half of the XML text category: closing the open leaf elements of an
// OFX 1.x document and normalising its data into valid XML text.

#include "Foundation/XML/NSData_ORVFNSString_XML.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "Foundation/Strings/ORVFCharacterSet.h"
#include "Foundation/XML/ORVFXMLTextNormalisation.h"

namespace {

bool isLineBreak(QChar c)
{
    return ORVFCharacterSet::isNewline(c.unicode());
}

bool isWhitespaceOrLineBreak(QChar c)
{
    return c == QLatin1Char('\t') || isLineBreak(c) || c.category() == QChar::Separator_Space;
}

bool isEndOfName(QChar c)
{
    return c == QLatin1Char('>') || isWhitespaceOrLineBreak(c);
}

bool startsWithNameStartCharacter(const QString& name)
{
    const char32_t first = name[0].isHighSurrogate() && name.size() > 1 && name[1].isLowSurrogate()
        ? QChar::surrogateToUcs4(name[0], name[1])
        : name[0].unicode();
    return QChar::isLetter(first) || first == U':' || first == U'_';
}

// A forward scan over a text, in the manner of a text scanner: reads may first skip whitespace
// and line breaks.
class TagScanner {
public:
    TagScanner(const QString& text, bool skipsWhitespace) : m_text(text), m_skips(skipsWhitespace) {}

    bool atEnd() const { return m_position >= m_text.size(); }
    qsizetype position() const { return m_position; }

    // Steps over `literal` when the text continues with it (letter case ignored).
    bool scanString(QStringView literal)
    {
        skip();
        if (!QStringView(m_text).mid(m_position).startsWith(literal, Qt::CaseInsensitive))
            return false;
        m_position += literal.size();
        return true;
    }

    // Reads up to (not including) the first `stop`, or to the end.
    QStringView scanUpTo(QChar stop)
    {
        skip();
        const qsizetype start = m_position;
        const qsizetype found = m_text.indexOf(stop, start);
        m_position = found < 0 ? m_text.size() : found;
        return QStringView(m_text).mid(start, m_position - start);
    }

    // Reads up to the next character that ends a tag name.
    QStringView scanName()
    {
        skip();
        const qsizetype start = m_position;
        while (m_position < m_text.size() && !isEndOfName(m_text[m_position]))
            ++m_position;
        return QStringView(m_text).mid(start, m_position - start);
    }

private:
    void skip()
    {
        while (m_skips && m_position < m_text.size() && isWhitespaceOrLineBreak(m_text[m_position]))
            ++m_position;
    }

    const QString& m_text;
    const bool m_skips;
    qsizetype m_position = 0;
};

// The data between two tags made into valid XML text: references resolved, then escaped again,
// so bare "&", ">" and quotes become entities and entities already present stay as they are.
QString normalisedData(QStringView data)
{
    return orvf_xml_detail::escapeStandardEntities(orvf_xml_detail::unescapeAllReferences(data), orvf_xml_detail::LineBreaks::Delete);
}

// Writes the end tag of the pending element right after its data, ahead of trailing line breaks.
void closePendingElement(TagScanner& scanner, QString& output, const QString& name)
{
    const QString endTag = QStringLiteral("</%1>").arg(name);
    // The document's own end tag is replaced by the one written here.
    scanner.scanString(endTag);
    qsizetype insertAt = output.size();
    while (insertAt > 0 && isLineBreak(output[insertAt - 1]))
        --insertAt;
    output.insert(insertAt, endTag);
}

} // namespace

ORVFCharacterSet orvfXMLStringConvertEndTagNameCharacterSet()
{
    return ORVFCharacterSet::whitespaceAndNewlineCharacterSet().unionWith(
        ORVFCharacterSet::characterSetWithCharactersInString(QStringLiteral(">")));
}

QSet<QString> orvfXMLStringConvertBuildOrphanedTagSet(const QString& receiver)
{
    QSet<QString> orphans;
    TagScanner scanner(receiver, true);
    while (!scanner.atEnd()) {
        scanner.scanUpTo(QLatin1Char('<'));
        if (!scanner.scanString(u"<"))
            break;
        const bool endTag = scanner.scanString(u"/");
        const QString name = scanner.scanName().toString();
        if (name.isEmpty())
            continue;
        const QStringView remainder = scanner.scanString(u">") ? QStringView(name) : scanner.scanUpTo(QLatin1Char('>'));
        if (endTag || remainder.endsWith(QLatin1Char('/')))
            orphans.remove(name);
        else if (startsWithNameStartCharacter(name))
            orphans.insert(name);
    }
    return orphans;
}

QString orvfXMLStringFromSGMLStringByFixingOrphanTags(const QString& receiver, const QSet<QString>& orphanedTags)
{
    QString output;
    output.reserve(receiver.size() * 2);
    TagScanner scanner(receiver, false);
    QString pending;
    bool firstPass = true;
    while (!scanner.atEnd()) {
        const QStringView data = scanner.scanUpTo(QLatin1Char('<'));
        if (!data.isEmpty())
            output.append(firstPass ? data.toString() : normalisedData(data));
        firstPass = false;
        if (!pending.isEmpty()) {
            closePendingElement(scanner, output, pending);
            pending.clear();
        }
        if (!scanner.scanString(u"<"))
            continue;
        output.append(QLatin1Char('<'));
        if (scanner.scanString(u"/")) {
            output.append(QLatin1Char('/'));
        } else {
            const QString name = scanner.scanName().toString();
            output.append(name);
            if (orphanedTags.contains(name))
                pending = name;
        }
        output.append(scanner.scanUpTo(QLatin1Char('>')));
        output.append(QLatin1Char('>'));
        scanner.scanString(u">");
    }
    return output;
}

QString orvfXMLStringConvertedFromSGMLStringError(const QString& receiver, orv::Error*)
{
    return orvfXMLStringFromSGMLStringByFixingOrphanTags(receiver, orvfXMLStringConvertBuildOrphanedTagSet(receiver));
}

namespace {
QByteArray xmlDataFromDocument(const QString& sgml)
{
    // The header lines before the first tag never reach the output.
    const qsizetype firstTag = sgml.indexOf(QLatin1Char('<'));
    const QString document = firstTag < 0 ? sgml : sgml.mid(firstTag);
    return orvfXMLStringConvertedFromSGMLStringError(document).toUtf8();
}
} // namespace

std::optional<QByteArray> orvfXMLDataWithSGMLString(const QString& sgml, orv::Error*)
{
    if (sgml.isNull())
        return std::nullopt;
    return xmlDataFromDocument(sgml);
}

std::optional<QByteArray> orvfXMLDataConvertedFromSGMLEncoding(const QByteArray& receiver, ORVFStringEncoding encoding, orv::Error*)
{
    const std::optional<QString> text = orvfStringWithData(receiver, encoding);
    if (!text)
        return std::nullopt;
    return xmlDataFromDocument(*text);
}
