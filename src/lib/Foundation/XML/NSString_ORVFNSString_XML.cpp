/*
 * Escapes and unescapes XML entities by whole-string replacement over a table from character text
 * to entity text. Escaping without extra entities goes to the shared routine in orvf_xml_detail;
 * with them, the extras are merged over the four standard entries and replaced key by key. Both
 * directions keep "&" out of their loops, because its entity text begins every other standard
 * entity.
 */
#include "Foundation/XML/NSString_ORVFNSString_XML.h"

#include "Foundation/XML/ORVFXMLTextNormalisation.h"

using orvf_xml_detail::LineBreaks;

namespace {
const QString ampersand = QStringLiteral("&");

ORVFXMLEntityTable entityTable(const ORVFXMLEntityTable& extraEntities)
{
    ORVFXMLEntityTable table{{QStringLiteral("&"), QStringLiteral("&amp;")},
                             {QStringLiteral("<"), QStringLiteral("&lt;")},
                             {QStringLiteral(">"), QStringLiteral("&gt;")},
                             {QStringLiteral("\""), QStringLiteral("&quot;")}};
    // Inserted last, since QHash::insert overwrites equal keys. The table has an entry for "&" in
    // any case, which both callers look up directly.
    table.insert(extraEntities);
    return table;
}

QString withoutDeletedCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A valid surrogate pair is judged and kept or dropped as one code point, so D83D DE00 is
        // tested as 0x1F600. A lone surrogate is tested by its own value.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!orvf_xml_detail::isDeletedCodePoint(c))
            kept.append(QStringView(text).mid(i, length));
        i += length;
    }
    return kept;
}
} // namespace

QString orvfStringByEscapingStandardXMLEntities(const QString& receiver)
{
    return orvf_xml_detail::escapeStandardEntities(receiver, LineBreaks::KeepAsReferences);
}

QString orvfStringByUnescapingStandardXMLEntities(const QString& receiver)
{
    return orvfStringByUnescapingEntities(receiver);
}

QString orvfStringByEscapingEntities(const QString& receiver, const ORVFXMLEntityTable& extraEntities)
{
    if (extraEntities.isEmpty())
        return orvfStringByEscapingStandardXMLEntities(receiver);
    const ORVFXMLEntityTable table = entityTable(extraEntities);
    QString escaped = withoutDeletedCharacters(receiver);
    // "&" first, so that the entities written afterwards are not escaped again.
    escaped.replace(ampersand, table.value(ampersand));
    // An empty key is skipped because it would match at every position and insert its entity
    // there.
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        if (entry.key() != ampersand && !entry.key().isEmpty())
            escaped.replace(entry.key(), entry.value());
    }
    // Line breaks that no table entry took become character references.
    for (const char16_t c : {u'\t', u'\n', u'\r'}) {
        // Without an entry of its own, a tab becomes "&#9;", a line feed "&#10;" and a carriage
        // return "&#13;". This runs after the "&" step, so these references are not escaped again.
        if (!table.contains(QString(QChar(c))))
            escaped.replace(QChar(c), QStringLiteral("&#%1;").arg(uint(c)));
    }
    return escaped;
}

QString orvfStringByUnescapingEntities(const QString& receiver, const ORVFXMLEntityTable& extraEntities)
{
    const ORVFXMLEntityTable table = entityTable(extraEntities);
    QString unescaped = receiver;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        if (entry.key() != ampersand && !entry.value().isEmpty())
            unescaped.replace(entry.value(), entry.key());
    }
    // Done earlier, this step would turn "&amp;lt;" into "&lt;" and the loop would then make it
    // "<".
    unescaped.replace(table.value(ampersand), ampersand);
    return unescaped;
}
