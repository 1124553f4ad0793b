/*
 * Turns keys and constants back into text of the format language. Constants are matched by type
 * from the specific to the general, and lists recurse through formatConstant, so elements follow
 * the same rules as single values. Escapes and the "#" prefix agree with what PredicateLexer
 * reads.
 */
#include "platform/predicate/PredicateFormatting.h"

#include "platform/Date.h"
#include "platform/predicate/PredicateValues.h"

#include <QDateTime>
#include <QSet>

namespace orv {

bool isReservedPredicateWord(const QString& word)
{
    // Entries must be upper case, because the word is converted with toUpper() before the lookup.
    static const QSet<QString> words{
        QStringLiteral("AND"),
        QStringLiteral("OR"),
        QStringLiteral("NOT"),
        QStringLiteral("IN"),
        QStringLiteral("CONTAINS"),
        QStringLiteral("BEGINSWITH"),
        QStringLiteral("ENDSWITH"),
        QStringLiteral("LIKE"),
        QStringLiteral("MATCHES"),
        QStringLiteral("BETWEEN"),
        QStringLiteral("ANY"),
        QStringLiteral("ALL"),
        QStringLiteral("NONE"),
        QStringLiteral("SOME"),
        QStringLiteral("SUBQUERY"),
        QStringLiteral("TRUEPREDICATE"),
        QStringLiteral("FALSEPREDICATE"),
        QStringLiteral("NIL"),
        QStringLiteral("NULL"),
        QStringLiteral("YES"),
        QStringLiteral("NO"),
        QStringLiteral("TRUE"),
        QStringLiteral("FALSE"),
        QStringLiteral("SELF"),
    };
    return words.contains(word.toUpper());
}

QString formatKey(const QString& key)
{
    // The letter case of the key is kept: "in" becomes "#in". The lexer marks such a name as
    // escaped, and isKeyword() then refuses it.
    return isReservedPredicateWord(key) ? QLatin1Char('#') + key : key;
}

namespace {
QString quotedLiteral(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        // The quote and the backslash have to be escaped, or the lexer would end the string early
        // or swallow the next character. Other characters are written as they are.
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}
} // namespace

QString formatConstant(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    // Tested ahead of the numbers, so a bool is written as YES or NO whatever isNumericValue says
    // of it.
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    if (value.metaType() == QMetaType::fromType<QString>())
        return quotedLiteral(value.toString());
    if (isNumericValue(value))
        return stringValueOf(value);
    // A list of 1 and "a" gives {1, "a"}; an empty one gives {}.
    if (const auto elements = collectionElements(value)) {
        QStringList parts;
        for (const QVariant& element : *elements)
            parts.append(formatConstant(element));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (const auto seconds = secondsSinceReferenceDate(value))
        return QStringLiteral("<date %1>").arg(Date(*seconds).toQDateTime().toString(Qt::ISODateWithMs));
    // Last resort for values with no literal form: the type name is written, not the content.
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.metaType().name()));
}

} // namespace orv
