/*
 * Makes changed copies of variant maps and converts maps to and from URL query strings. Reading
 * splits the query into parts, decodes key and value strictly and gathers repeated keys into a set
 * of strings. Writing goes through the map in key order, turns each value into encoded texts and
 * joins the pairs. The trip is not symmetrical: byte arrays come back as strings, and lists lose
 * their order and repeats.
 */
#include "Foundation/Collections/NSDictionary_ORVFNSDictionary_Utils.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

QVariantMap orvfDictionaryByAddingContentsOfDictionary(const QVariantMap& receiver, const QVariantMap& other)
{
    QVariantMap combined = receiver;
    // For a key in both maps, the value from the other map replaces the receiver's.
    combined.insert(other);
    return combined;
}

QVariantMap orvfDictionaryByRemovingObjectsForKeys(const QVariantMap& receiver, const QStringList& keys)
{
    QVariantMap remaining = receiver;
    for (const QString& key : keys)
        remaining.remove(key);
    return remaining;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decodes strictly: every "%" must start two hexadecimal digits and the bytes must be UTF-8.
std::optional<QString> percentDecoded(QStringView text)
{
    // Decoding works on bytes rather than characters because one character may be spread over
    // several escapes: "%C3%A9" is two bytes but one letter. A plus sign stays a plus sign.
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        // Both digits must lie inside the text, so a trailing "%4" fails here instead of reading
        // past the end.
        const int high = i + 2 < utf8.size() ? hexValue(utf8[i + 1]) : -1;
        const int low = i + 2 < utf8.size() ? hexValue(utf8[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless makes a sequence cut off at the end count as an error, rather than being held back
    // for a further call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

QString percentEncoded(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(bytes.size());
    for (const char byte : bytes) {
        if (isUnreserved(byte)) {
            encoded.append(QLatin1Char(byte));
            continue;
        }
        // A plain char may be signed; without the cast, a byte above 0x7F could shift to a
        // negative index into the digits.
        const auto value = static_cast<unsigned char>(byte);
        encoded.append(QLatin1Char('%'));
        encoded.append(QLatin1Char(digits[value >> 4]));
        encoded.append(QLatin1Char(digits[value & 0xF]));
    }
    return encoded;
}

QString percentEncoded(const QString& text)
{
    return percentEncoded(text.toUtf8());
}

// The first value of a key is stored as a plain string; a second one turns the entry into a set.
// "a=1&a=2&a=1" gives the set of 1 and 2, and "a=1&a=1" gives a set holding just 1, so readers
// must expect both types.
void addValue(QVariantMap& dictionary, const QString& key, const QString& value)
{
    const auto existing = dictionary.find(key);
    if (existing == dictionary.end()) {
        dictionary.insert(key, value);
        return;
    }
    QSet<QString> values;
    if (existing->metaType() == QMetaType::fromType<QSet<QString>>())
        values = existing->value<QSet<QString>>();
    else
        values.insert(existing->toString());
    values.insert(value);
    *existing = QVariant::fromValue(values);
}

// The encoded texts of a value, or nothing for a value that is not written.
std::optional<QStringList> encodedElements(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>())
        return QStringList{percentEncoded(value.toString())};
    if (type == QMetaType::fromType<QByteArray>())
        return QStringList{percentEncoded(value.toByteArray())};
    QVariantList elements;
    if (type == QMetaType::fromType<QSet<QString>>()) {
        QStringList sorted = value.value<QSet<QString>>().values();
        // A hash set has no dependable order; sorting makes equal sets give the same query text.
        std::sort(sorted.begin(), sorted.end());
        for (const QString& element : sorted)
            elements.append(element);
    } else if (type == QMetaType::fromType<QStringList>() || type == QMetaType::fromType<QVariantList>()) {
        elements = value.toList();
    } else {
        // Other types, numbers and booleans among them, are reported as not written, which differs
        // from an empty list of texts.
        return std::nullopt;
    }
    QStringList encoded;
    for (const QVariant& element : elements) {
        // An element is kept only if it yields exactly one text. A nested list of one string is
        // flattened in, while a nested list of two and an unsupported element are left out without
        // a message.
        if (const std::optional<QStringList> texts = encodedElements(element); texts && texts->size() == 1)
            encoded.append(texts->first());
    }
    return encoded;
}

} // namespace

QVariantMap orvfDictionaryWithURLQueryString(const QString& query)
{
    QVariantMap dictionary;
    for (const QStringView part : QStringView(query).split(QLatin1Char('&'))) {
        // Only the first equals sign separates: "a=b=c" gives key a and value "b=c", and "a="
        // gives an empty value. A part without one, including the empty part between two
        // ampersands, is passed over silently.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const std::optional<QString> key = percentDecoded(part.left(equals));
        const std::optional<QString> value = percentDecoded(part.mid(equals + 1));
        if (!key || !value) {
            ORVFLog("Skipping a malformed query part: %1", part.toString());
            continue;
        }
        addValue(dictionary, *key, *value);
    }
    return dictionary;
}

QString orvfURLQueryString(const QVariantMap& receiver)
{
    return orvfURLQueryStringWithOptions(receiver, 0);
}

QString orvfURLQueryStringWithOptions(const QVariantMap& receiver, qint32 options)
{
    const bool joinLists = options & ORVFURLQueryStringJoinListsWithComma;
    QStringList pairs;
    // QVariantMap keeps its keys in plain text order.
    for (auto entry = receiver.cbegin(); entry != receiver.cend(); ++entry) {
        const std::optional<QStringList> elements = encodedElements(entry.value());
        // Leaves out the whole key when its value has a type that is not written.
        if (!elements)
            continue;
        const QString key = percentEncoded(entry.key());
        // Unsupported types are already gone, so whatever is neither a string nor a byte array is
        // a set or a list.
        const bool isCollection =
            entry.value().metaType() != QMetaType::fromType<QString>() && entry.value().metaType() != QMetaType::fromType<QByteArray>();
        if (isCollection && joinLists) {
            // The joining comma stays bare, while one inside an element was encoded as %2C, so the
            // two can be told apart. The reader above does not split at commas: "a=x,y" comes back
            // as one string.
            if (!elements->isEmpty())
                pairs.append(key + QLatin1Char('=') + elements->join(QLatin1Char(',')));
            continue;
        }
        // Without joining, each element repeats the key, as in "a=x&a=y". An empty collection
        // writes nothing in either mode.
        for (const QString& element : *elements)
            pairs.append(key + QLatin1Char('=') + element);
    }
    return pairs.join(QLatin1Char('&'));
}
