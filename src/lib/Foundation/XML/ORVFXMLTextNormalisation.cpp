#include "Foundation/XML/ORVFXMLTextNormalisation.h"

#include <QChar>

namespace orvf_xml_detail {

namespace {
bool isLineBreakKeptAsReference(char32_t c)
{
    return c == U'\t' || c == U'\n' || c == U'\r';
}

// Appends the code point at `i` (with its length) of `text`; unpaired surrogates are reported
// as themselves with length 1.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype* length)
{
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(unit, text[i + 1]);
    }
    *length = 1;
    return unit.unicode();
}

bool isCharacterXMLCanCarry(char32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
        return false;
    return c <= 0x10FFFF;
}

// The character of a reference starting at `text[i] == '&'`, with the reference's length;
// 0 when no known reference starts there.
char32_t referenceAt(QStringView text, qsizetype i, qsizetype* length)
{
    static const struct {
        QStringView entity;
        char32_t character;
    } named[] = {{u"&amp;", U'&'}, {u"&lt;", U'<'}, {u"&gt;", U'>'}, {u"&quot;", U'"'}, {u"&apos;", U'\''}};
    const QStringView rest = text.mid(i);
    for (const auto& entry : named) {
        if (rest.startsWith(entry.entity)) {
            *length = entry.entity.size();
            return entry.character;
        }
    }
    if (!rest.startsWith(u"&#"))
        return 0;
    const bool hex = rest.size() > 2 && (rest[2] == QLatin1Char('x') || rest[2] == QLatin1Char('X'));
    const qsizetype digitsStart = hex ? 3 : 2;
    // Eight hexadecimal or seven decimal digits reach every code point; longer is no reference.
    const qsizetype maximumDigits = hex ? 8 : 7;
    const qsizetype semicolon = rest.left(digitsStart + maximumDigits + 1).indexOf(QLatin1Char(';'), digitsStart);
    if (semicolon <= digitsStart)
        return 0;
    bool ok = false;
    const uint value = rest.mid(digitsStart, semicolon - digitsStart).toUInt(&ok, hex ? 16 : 10);
    if (!ok || !isCharacterXMLCanCarry(value))
        return 0;
    *length = semicolon + 1;
    return value;
}
} // namespace

bool isDeletedCodePoint(char32_t c)
{
    if (isLineBreakKeptAsReference(c))
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return true;
    if (QChar::isNonCharacter(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

QString escapeStandardEntities(QStringView text, LineBreaks lineBreaks)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        const char32_t c = codePointAt(text, i, &length);
        switch (c) {
        case U'&':
            escaped.append(u"&amp;");
            break;
        case U'<':
            escaped.append(u"&lt;");
            break;
        case U'>':
            escaped.append(u"&gt;");
            break;
        case U'"':
            escaped.append(u"&quot;");
            break;
        case U'\t':
        case U'\n':
        case U'\r':
            if (lineBreaks == LineBreaks::KeepAsReferences)
                escaped.append(QStringLiteral("&#%1;").arg(uint(c)));
            break;
        default:
            if (!isDeletedCodePoint(c))
                escaped.append(text.mid(i, length));
        }
        i += length;
    }
    return escaped;
}

QString unescapeAllReferences(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString unescaped;
    unescaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 0;
        const char32_t c = text[i] == QLatin1Char('&') ? referenceAt(text, i, &length) : 0;
        if (c == 0) {
            unescaped.append(text[i]);
            ++i;
            continue;
        }
        unescaped.append(QChar::fromUcs4(c));
        i += length;
    }
    return unescaped;
}

} // namespace orvf_xml_detail
