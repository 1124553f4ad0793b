#include "platform/PropertyList.h"

#include "platform/AtomicFile.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QtEndian>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace orv {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the reference date of property-list dates.
constexpr qint64 kReferenceDateOffsetMSecs = 978307200000LL;
const QString kUidKey = QStringLiteral("CF$UID");

Error corruptError(const QString& reason)
{
    return Error::make(NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                       QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format. (%1)").arg(reason));
}

Error invalidValueError(const QString& what)
{
    return Error::make(NSCocoaErrorDomain, NSPropertyListWriteInvalidError,
                       QStringLiteral("Property list invalid for format: %1").arg(what));
}

// Owns a libplist node tree.
struct NodeDeleter {
    void operator()(void* node) const
    {
        if (node)
            plist_free(static_cast<plist_t>(node));
    }
};
using NodePtr = std::unique_ptr<void, NodeDeleter>;

// ---------------------------------------------------------------------------------------------
// libplist 2.2.0 cannot say through its API whether an integer node is a negative 64-bit value
// or an unsigned value above the signed range, loses the sign of a date's fraction before 2001
// and limits dates to 32-bit seconds. Serialising one node as binary shows the stored bits, and
// a hand-made binary list makes a node from exact bits; both go through the public API only.

QByteArray binaryOfSingleNode(plist_t node)
{
    NodePtr array(plist_new_array());
    plist_array_append_item(array.get(), plist_copy(node));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(array.get(), &bytes, &length);
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    if (bytes)
        plist_to_bin_free(bytes);
    return result;
}

// The object of a one-element array: "bplist00", the array (2 bytes), then the element.
constexpr int kSingleElementOffset = 10;

plist_t nodeFromSingleElementBinary(const QByteArray& element)
{
    QByteArray bytes("bplist00");
    bytes.append(char(0xA1)).append(char(0x01)); // array of one, reference 1
    bytes.append(element);
    const quint64 offsetTableOffset = quint64(bytes.size());
    bytes.append(char(8)).append(char(kSingleElementOffset));
    QByteArray trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    qToBigEndian<quint64>(2, trailer.data() + 8);
    qToBigEndian<quint64>(0, trailer.data() + 16);
    qToBigEndian<quint64>(offsetTableOffset, trailer.data() + 24);
    bytes.append(trailer);

    plist_t array = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &array);
    if (!array)
        return nullptr;
    plist_t element0 = plist_copy(plist_array_get_item(array, 0));
    plist_free(array);
    return element0;
}

double exactDateValue(plist_t node)
{
    const QByteArray bytes = binaryOfSingleNode(node);
    if (bytes.size() >= kSingleElementOffset + 9 && quint8(bytes[kSingleElementOffset]) == 0x33)
        return qFromBigEndian<double>(bytes.constData() + kSingleElementOffset + 1);
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    return double(seconds) + double(microseconds) / 1e6;
}

plist_t newDateNode(double secondsSinceReferenceDate)
{
    QByteArray element(1, char(0x33));
    element.resize(9);
    qToBigEndian<double>(secondsSinceReferenceDate, element.data() + 1);
    return nodeFromSingleElementBinary(element);
}

bool isUnsignedBeyondSignedRange(plist_t node)
{
    const QByteArray bytes = binaryOfSingleNode(node);
    return bytes.size() > kSingleElementOffset && quint8(bytes[kSingleElementOffset]) == 0x14;
}

plist_t newUnsignedNode(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return plist_new_uint(value);
    QByteArray element(17, '\0');
    element[0] = char(0x14);
    qToBigEndian<quint64>(value, element.data() + 9);
    return nodeFromSingleElementBinary(element);
}

QDateTime dateTimeFromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateOffsetMSecs + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

double referenceSecondsFromDateTime(const QDateTime& dateTime)
{
    return double(dateTime.toMSecsSinceEpoch() - kReferenceDateOffsetMSecs) / 1000.0;
}

// ---------------------------------------------------------------------------------------------
// libplist reads containers recursively and runs out of stack on a few hundred kilobytes of
// nested arrays (or loops on a container that holds itself). A binary list's object graph is
// walked here first, without recursion, and refused when it nests deeper than the limit.
// The same walk looks into every string: libplist aborts the process on a UTF-16 string that
// holds U+0000, cuts an ASCII string at a zero byte and drops unpaired surrogates, so such
// strings are refused before libplist sees them.

// Values (containers and what they hold) nest at most this deep; the writer keeps to it too.
constexpr int kMaximumNesting = 512;

class BinaryPropertyListCheck {
public:
    explicit BinaryPropertyListCheck(const QByteArray& bytes) : m_bytes(bytes) {}

    // The longest chain of containers from the top object, found in one pass over the graph.
    bool check(QString* reason)
    {
        if (!readTrailer())
            return true; // libplist reports the damage
        enum class State : quint8 {
            New,
            Open,
            Done
        };
        std::vector<State> state(size_t(m_objectCount), State::New);
        std::vector<int> height(size_t(m_objectCount), 1);
        struct Frame {
            quint64 object;
            QList<quint64> children;
            qsizetype next = 0;
        };
        std::vector<Frame> stack;
        QString stringProblem;
        const auto open = [&](quint64 object) {
            state[size_t(object)] = State::Open;
            stack.push_back({object, children(object)});
            return checkString(object, &stringProblem);
        };
        if (m_topObject >= m_objectCount)
            return true;
        if (!open(m_topObject))
            return fail(stringProblem, reason);
        while (!stack.empty()) {
            if (int(stack.size()) > kMaximumNesting)
                return fail(QStringLiteral("containers nest deeper than %1 levels").arg(kMaximumNesting), reason);
            Frame& frame = stack.back();
            if (frame.next == frame.children.size()) {
                state[size_t(frame.object)] = State::Done;
                const int finished = height[size_t(frame.object)];
                stack.pop_back();
                if (!stack.empty())
                    height[size_t(stack.back().object)] = std::max(height[size_t(stack.back().object)], finished + 1);
                continue;
            }
            const quint64 child = frame.children[frame.next++];
            if (child >= m_objectCount)
                continue; // libplist reports the damage
            if (state[size_t(child)] == State::Open)
                return fail(QStringLiteral("a container holds itself"), reason);
            if (state[size_t(child)] == State::New) {
                if (!open(child))
                    return fail(stringProblem, reason);
                continue;
            }
            // Done already: a shared container, reached again through another path.
            if (height[size_t(child)] + int(stack.size()) > kMaximumNesting)
                return fail(QStringLiteral("containers nest deeper than %1 levels").arg(kMaximumNesting), reason);
            height[size_t(frame.object)] = std::max(height[size_t(frame.object)], height[size_t(child)] + 1);
        }
        return true;
    }

private:
    bool readTrailer()
    {
        if (m_bytes.size() < 8 + 32)
            return false;
        const char* trailer = m_bytes.constData() + m_bytes.size() - 32;
        m_offsetSize = quint8(trailer[6]);
        m_referenceSize = quint8(trailer[7]);
        m_objectCount = qFromBigEndian<quint64>(trailer + 8);
        m_topObject = qFromBigEndian<quint64>(trailer + 16);
        m_offsetTable = qFromBigEndian<quint64>(trailer + 24);
        const quint64 size = quint64(m_bytes.size());
        return m_offsetSize >= 1 && m_offsetSize <= 8 && m_referenceSize >= 1 && m_referenceSize <= 8 && m_objectCount > 0
            && m_objectCount <= size && m_offsetTable < size && m_objectCount * m_offsetSize <= size - m_offsetTable;
    }

    // A big-endian unsigned of `width` bytes at `position`; nothing when it lies outside.
    std::optional<quint64> readUnsigned(quint64 position, int width) const
    {
        if (position + quint64(width) > quint64(m_bytes.size()))
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(m_bytes[qsizetype(position) + i]);
        return value;
    }

    // An object's kind (the marker's high nibble), its element count and where its contents
    // start; nothing when the header lies outside the data.
    struct ObjectHeader {
        quint8 kind = 0;
        quint64 count = 0;
        quint64 contents = 0;
    };
    std::optional<ObjectHeader> header(quint64 object) const
    {
        const auto offset = readUnsigned(m_offsetTable + object * m_offsetSize, m_offsetSize);
        if (!offset || *offset >= quint64(m_bytes.size()))
            return std::nullopt;
        const quint8 marker = quint8(m_bytes[qsizetype(*offset)]);
        ObjectHeader result{quint8(marker >> 4), quint64(marker & 0x0F), *offset + 1};
        if (result.count == 0x0F) {
            const auto countMarker = readUnsigned(result.contents, 1);
            if (!countMarker || (*countMarker >> 4) != 0x1 || (*countMarker & 0x0F) > 3)
                return std::nullopt;
            const int width = 1 << (*countMarker & 0x0F);
            const auto longCount = readUnsigned(result.contents + 1, width);
            if (!longCount)
                return std::nullopt;
            result.count = *longCount;
            result.contents += 1 + quint64(width);
        }
        return result;
    }

    // False with a reason for an ASCII (kind 5) or UTF-16 (kind 6) string that libplist would
    // abort on or alter.
    bool checkString(quint64 object, QString* problem) const
    {
        const auto found = header(object);
        if (!found || (found->kind != 0x5 && found->kind != 0x6))
            return true;
        const quint64 available = quint64(m_bytes.size()) - std::min(found->contents, quint64(m_bytes.size()));
        const quint64 units = std::min(found->count, found->kind == 0x6 ? available / 2 : available);
        const char* contents = m_bytes.constData() + found->contents;
        if (found->kind == 0x5) {
            if (std::memchr(contents, 0, size_t(units)))
                return failString(QStringLiteral("a string holds U+0000"), problem);
            return true;
        }
        for (quint64 i = 0; i < units; ++i) {
            const char16_t unit = qFromBigEndian<quint16>(contents + 2 * i);
            if (unit == 0)
                return failString(QStringLiteral("a string holds U+0000"), problem);
            if (QChar::isLowSurrogate(unit))
                return failString(QStringLiteral("a string holds an unpaired surrogate"), problem);
            if (QChar::isHighSurrogate(unit)) {
                if (i + 1 == units || !QChar::isLowSurrogate(qFromBigEndian<quint16>(contents + 2 * (i + 1))))
                    return failString(QStringLiteral("a string holds an unpaired surrogate"), problem);
                ++i;
            }
        }
        return true;
    }

    static bool failString(const QString& text, QString* problem)
    {
        *problem = text;
        return false;
    }

    QList<quint64> children(quint64 object) const
    {
        const auto found = header(object);
        if (!found)
            return {};
        const quint8 kind = found->kind;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return {};
        const quint64 count = found->count;
        const quint64 position = found->contents;
        const quint64 references = kind == 0xD ? count * 2 : count;
        if (references > quint64(m_bytes.size()))
            return {};
        QList<quint64> result;
        for (quint64 i = 0; i < references; ++i) {
            const auto reference = readUnsigned(position + i * m_referenceSize, m_referenceSize);
            if (!reference)
                return result;
            result.append(*reference);
        }
        return result;
    }

    static bool fail(const QString& text, QString* reason)
    {
        *reason = text;
        return false;
    }

    const QByteArray& m_bytes;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_offsetTable = 0;
};

// ---------------------------------------------------------------------------------------------
// libplist's XML reader is forgiving (text where a number belongs reads as 0, a bad date as
// 1970, a key without a value is dropped). Money depends on these files, so the text is checked
// strictly first and libplist only reads what passed.

class XmlPropertyListChecker {
public:
    explicit XmlPropertyListChecker(const QByteArray& bytes) : m_reader(bytes) {}

    bool check(QString* reason)
    {
        if (!nextElement() || m_reader.name() != QLatin1String("plist"))
            return fail(QStringLiteral("no plist element"), reason);
        if (!nextElement())
            return fail(QStringLiteral("the plist element holds no value"), reason);
        if (!checkValue())
            return fail(m_problem, reason);
        if (nextElement())
            return fail(QStringLiteral("more than one value in the plist element"), reason);
        if (m_strayText)
            return fail(m_problem, reason);
        while (!m_reader.atEnd())
            m_reader.readNext();
        if (m_reader.hasError())
            return fail(m_reader.errorString(), reason);
        return true;
    }

private:
    // Moves to the next start element inside the current one; false at its end element.
    bool nextElement()
    {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_reader.isWhitespace()) {
                    m_problem = QStringLiteral("stray text \"%1\"").arg(m_reader.text().toString().left(40));
                    m_strayText = true;
                    return false;
                }
                break;
            default:
                break;
            }
        }
        return false;
    }

    bool problem(const QString& text)
    {
        if (m_problem.isEmpty())
            m_problem = text;
        return false;
    }

    bool readerOk() { return !m_reader.hasError() || problem(m_reader.errorString()); }

    bool checkValue()
    {
        const QString name = m_reader.name().toString();
        if (name == QLatin1String("dict") || name == QLatin1String("array")) {
            if (m_depth >= kMaximumNesting)
                return problem(QStringLiteral("containers nest deeper than %1 levels").arg(kMaximumNesting));
            ++m_depth;
            const bool ok = name == QLatin1String("dict") ? checkDictionary() : checkArray();
            --m_depth;
            return ok;
        }
        if (name == QLatin1String("true") || name == QLatin1String("false"))
            return checkEmpty(name);
        if (name == QLatin1String("string"))
            return readText(nullptr) || problem(QStringLiteral("bad %1").arg(name));
        QString text;
        if (!readText(&text))
            return problem(QStringLiteral("bad %1").arg(name));
        if (name == QLatin1String("integer"))
            return isInteger(text.trimmed()) || problem(QStringLiteral("bad integer \"%1\"").arg(text));
        if (name == QLatin1String("real"))
            return isReal(text.trimmed()) || problem(QStringLiteral("bad real \"%1\"").arg(text));
        if (name == QLatin1String("date"))
            return isDate(text.trimmed()) || problem(QStringLiteral("bad date \"%1\"").arg(text));
        if (name == QLatin1String("data"))
            return isBase64(text) || problem(QStringLiteral("bad data"));
        return problem(QStringLiteral("unknown element <%1>").arg(name));
    }

    bool readText(QString* text)
    {
        const QString value = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_reader.hasError())
            return false;
        if (text)
            *text = value;
        return true;
    }

    bool checkEmpty(const QString& name)
    {
        QString text;
        return (readText(&text) && text.trimmed().isEmpty()) || problem(QStringLiteral("bad <%1/>").arg(name));
    }

    bool checkArray()
    {
        while (nextElement()) {
            if (!checkValue())
                return false;
        }
        return !m_strayText && readerOk();
    }

    bool checkDictionary()
    {
        while (nextElement()) {
            if (m_reader.name() != QLatin1String("key"))
                return problem(QStringLiteral("a dictionary value without a key"));
            if (!readText(nullptr))
                return problem(QStringLiteral("bad key"));
            if (!nextElement())
                return problem(QStringLiteral("a dictionary key without a value"));
            if (m_reader.name() == QLatin1String("key"))
                return problem(QStringLiteral("a dictionary key without a value"));
            if (!checkValue())
                return false;
        }
        return !m_strayText && readerOk();
    }

    static bool isInteger(const QString& text)
    {
        static const QRegularExpression pattern(QStringLiteral("^([+-]?)(0[xX])?([0-9A-Fa-f]+)$"));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            return false;
        const bool hex = !match.captured(2).isEmpty();
        const QString digits = match.captured(3);
        if (!hex && digits.contains(QRegularExpression(QStringLiteral("[^0-9]"))))
            return false;
        bool ok = false;
        if (match.captured(1) == QLatin1String("-"))
            QString(QLatin1Char('-') + digits).toLongLong(&ok, hex ? 16 : 10);
        else
            digits.toULongLong(&ok, hex ? 16 : 10);
        return ok;
    }

    static bool isReal(const QString& text)
    {
        static const QStringList special{QStringLiteral("nan"),      QStringLiteral("inf"),      QStringLiteral("+inf"),
                                         QStringLiteral("-inf"),     QStringLiteral("infinity"), QStringLiteral("+infinity"),
                                         QStringLiteral("-infinity")};
        if (special.contains(text.toLower()))
            return true;
        bool ok = false;
        text.toDouble(&ok);
        return ok;
    }

    static bool isDate(const QString& text)
    {
        static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$"));
        return pattern.match(text).hasMatch() && QDateTime::fromString(text, Qt::ISODate).isValid();
    }

    static bool isBase64(const QString& text)
    {
        QString compact = text;
        compact.remove(QRegularExpression(QStringLiteral("\\s")));
        static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
        if (!pattern.match(compact).hasMatch() || compact.size() % 4 == 1)
            return false;
        return QByteArray::fromBase64Encoding(compact.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).decodingStatus
            == QByteArray::Base64DecodingStatus::Ok;
    }

    static bool fail(const QString& text, QString* reason)
    {
        if (reason)
            *reason = text;
        return false;
    }

    QXmlStreamReader m_reader;
    QString m_problem;
    bool m_strayText = false;
    int m_depth = 0;
};

// ---------------------------------------------------------------------------------------------
// libplist nodes to QVariant. A value that cannot be read (a date beyond the range of dates)
// answers an invalid QVariant, and so does every container around it: the file is refused.

QVariant variantFromNode(plist_t node);

QVariant dictionaryFromNode(plist_t node)
{
    QVariantMap map;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        const QVariant converted = variantFromNode(value);
        if (converted.isValid())
            map.insert(QString::fromUtf8(key), converted);
        std::free(key);
        if (!converted.isValid()) {
            std::free(iterator);
            return {};
        }
    }
    std::free(iterator);
    // Keyed archives written as XML hold their object references as one-entry dictionaries.
    if (map.size() == 1 && map.contains(kUidKey) && map.value(kUidKey).typeId() == QMetaType::LongLong)
        return QVariant::fromValue(PropertyListUid{quint64(map.value(kUidKey).toLongLong())});
    return map;
}

// Elements are walked with the library's iterator: asking for each index walks the list from
// its start every time (a 100,000-element list took 25 s).
QVariant arrayFromNode(plist_t node)
{
    QVariantList list;
    list.reserve(plist_array_get_size(node));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    for (;;) {
        plist_t element = nullptr;
        plist_array_next_item(node, iterator, &element);
        if (!element)
            break;
        list.append(variantFromNode(element));
        if (!list.constLast().isValid()) {
            std::free(iterator);
            return {};
        }
    }
    std::free(iterator);
    return list;
}

QVariant integerFromNode(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value > uint64_t(std::numeric_limits<qint64>::max()) && isUnsignedBeyondSignedRange(node))
        return QVariant::fromValue(quint64(value));
    return QVariant::fromValue(qint64(value));
}

QVariant variantFromNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictionaryFromNode(node);
    case PLIST_ARRAY:
        return arrayFromNode(node);
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, text ? qsizetype(length) : 0);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray result(bytes, qsizetype(length));
        std::free(bytes);
        return result;
    }
    case PLIST_DATE: {
        // About three million years either way; beyond that (or NaN) no date is meant.
        const double seconds = exactDateValue(node);
        if (!(std::abs(seconds) <= 1e14))
            return {};
        return dateTimeFromReferenceSeconds(seconds);
    }
    case PLIST_UINT:
        return integerFromNode(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(PropertyListUid{value});
    }
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// QVariant to libplist nodes.

QString describeValue(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    return QStringLiteral("a value of type %1").arg(QString::fromLatin1(value.typeName()));
}

plist_t nodeFromVariant(const QVariant& value, PropertyListFormat format, int depth, QString* problem);

// Why `text` cannot be written in `format` unchanged, or nothing when it can. Neither format
// holds U+0000 here (XML cannot, and the binary reader refuses it) nor an unpaired surrogate
// (UTF-8 and the binary writer have no form for it). XML 1.0 has no form for the other C0
// controls and for U+FFFE and U+FFFF at all, not even as character references.
std::optional<QString> unwritableCharacter(const QString& text, PropertyListFormat format)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(unit))
            return QStringLiteral("an unpaired surrogate");
        const bool xmlChar = unit >= 0x20 ? unit < 0xFFFE : (unit == u'\t' || unit == u'\n' || unit == u'\r');
        if (unit == 0 || (format == PropertyListFormat::Xml && !xmlChar))
            return QStringLiteral("U+%1").arg(QString::number(unit, 16).toUpper(), 4, QLatin1Char('0'));
    }
    return std::nullopt;
}

plist_t stringNode(const QString& text, PropertyListFormat format, QString* problem)
{
    if (const auto character = unwritableCharacter(text, format)) {
        *problem = QStringLiteral("a string holding %1, which %2 property lists cannot keep")
                       .arg(*character, format == PropertyListFormat::Xml ? QStringLiteral("XML") : QStringLiteral("binary"));
        return nullptr;
    }
    return plist_new_string(text.toUtf8().constData());
}

// XML keeps whole seconds; the library would cut a fraction toward 2001, so a date just before
// 2001 would move forward. Whole seconds are taken toward the past here, as clocks count.
// XML dates have four-digit years and the library writes no leading zeros, so XML takes the
// years 1000 to 9999 only.
plist_t dateNode(double secondsSinceReferenceDate, PropertyListFormat format, QString* problem)
{
    if (format == PropertyListFormat::Binary)
        return newDateNode(secondsSinceReferenceDate);
    static const double earliest = referenceSecondsFromDateTime(QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC));
    static const double latest = referenceSecondsFromDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC));
    const double seconds = std::floor(secondsSinceReferenceDate);
    if (!(seconds >= earliest && seconds < latest)) {
        *problem = QStringLiteral("a date outside the years 1000 to 9999, which XML property lists cannot keep");
        return nullptr;
    }
    return newDateNode(seconds);
}

// A decimal is written as a real, as the platform writes its decimal numbers, but only when the
// real reads back as the very same decimal; an amount is never rounded on its way to a file.
plist_t decimalNode(const Decimal& value, QString* problem)
{
    const double real = value.toDouble();
    if (!value.isNaN() && Decimal::fromDouble(real) != value) {
        *problem = QStringLiteral("the decimal %1 has more digits than a real keeps").arg(value.toString());
        return nullptr;
    }
    return plist_new_real(real);
}

template <typename Map>
plist_t dictionaryNode(const Map& map, PropertyListFormat format, int depth, QString* problem)
{
    NodePtr dict(plist_new_dict());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const auto character = unwritableCharacter(it.key(), format)) {
            *problem = QStringLiteral("a key holding %1, which %2 property lists cannot keep")
                           .arg(*character, format == PropertyListFormat::Xml ? QStringLiteral("XML") : QStringLiteral("binary"));
            return nullptr;
        }
        plist_t child = nodeFromVariant(it.value(), format, depth + 1, problem);
        if (!child) {
            *problem = QStringLiteral("%1 under the key \"%2\"").arg(*problem, it.key());
            return nullptr;
        }
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child);
    }
    return dict.release();
}

plist_t arrayNode(const QVariantList& list, PropertyListFormat format, int depth, QString* problem)
{
    NodePtr array(plist_new_array());
    for (qsizetype index = 0; index < list.size(); ++index) {
        plist_t child = nodeFromVariant(list.at(index), format, depth + 1, problem);
        if (!child) {
            *problem = QStringLiteral("%1 at index %2").arg(*problem).arg(index);
            return nullptr;
        }
        plist_array_append_item(array.get(), child);
    }
    return array.release();
}

// `depth` counts the value itself and every container around it, as the reader counts levels.
plist_t nodeFromVariant(const QVariant& value, PropertyListFormat format, int depth, QString* problem)
{
    if (depth > kMaximumNesting) {
        *problem = QStringLiteral("values nest deeper than %1 levels").arg(kMaximumNesting);
        return nullptr;
    }
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return dictionaryNode(value.toMap(), format, depth, problem);
    case QMetaType::QVariantHash:
        return dictionaryNode(value.toHash(), format, depth, problem);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return arrayNode(value.toList(), format, depth, problem);
    case QMetaType::QString:
        return stringNode(value.toString(), format, problem);
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            break;
        return dateNode(referenceSecondsFromDateTime(dateTime), format, problem);
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return newUnsignedNode(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    default:
        if (value.metaType() == QMetaType::fromType<PropertyListUid>())
            return plist_new_uid(value.value<PropertyListUid>().value);
        if (value.metaType() == QMetaType::fromType<Date>())
            return dateNode(value.value<Date>().timeIntervalSinceReferenceDate(), format, problem);
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return decimalNode(value.value<Decimal>(), problem);
        break;
    }
    *problem = describeValue(value);
    return nullptr;
}

} // namespace

QVariant PropertyList::fromData(const QByteArray& bytes, PropertyListFormat* format, Error* error)
{
    if (bytes.isEmpty()) {
        setError(error, corruptError(QStringLiteral("no data")));
        return {};
    }
    const bool binary = plist_is_binary(bytes.constData(), uint32_t(bytes.size())) != 0;
    QString reason;
    const bool checked = binary ? BinaryPropertyListCheck(bytes).check(&reason) : XmlPropertyListChecker(bytes).check(&reason);
    if (!checked) {
        setError(error, corruptError(reason));
        return {};
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root) {
        setError(error,
                 corruptError(binary ? QStringLiteral("damaged binary property list") : QStringLiteral("unreadable XML property list")));
        return {};
    }
    NodePtr owner(root);
    const QVariant value = variantFromNode(root);
    if (!value.isValid()) {
        setError(error, corruptError(QStringLiteral("a date out of range or a value of no property-list kind")));
        return {};
    }
    if (format)
        *format = binary ? PropertyListFormat::Binary : PropertyListFormat::Xml;
    return value;
}

QVariant PropertyList::fromFile(const QString& path, PropertyListFormat* format, Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const qint64 code = file.exists() ? NSFileReadUnknownError : NSFileNoSuchFileError;
        Error failure = Error::make(NSCocoaErrorDomain, code,
                                    QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened: %2").arg(path, file.errorString()));
        failure.setUserInfoValue(NSFilePathErrorKey, path);
        setError(error, failure);
        return {};
    }
    Error readError;
    QVariant value = fromData(file.readAll(), format, &readError);
    if (!value.isValid()) {
        readError.setUserInfoValue(NSFilePathErrorKey, path);
        setError(error, readError);
    }
    return value;
}

QByteArray PropertyList::toData(const QVariant& value, PropertyListFormat format, Error* error)
{
    QString problem;
    NodePtr root(nodeFromVariant(value, format, 1, &problem));
    if (!root) {
        setError(error, invalidValueError(problem));
        return {};
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Xml)
        plist_to_xml(root.get(), &bytes, &length);
    else
        plist_to_bin(root.get(), &bytes, &length);
    if (!bytes || length == 0) {
        setError(error, invalidValueError(QStringLiteral("the serialiser gave no output")));
        return {};
    }
    QByteArray result(bytes, qsizetype(length));
    if (format == PropertyListFormat::Xml) {
        plist_to_xml_free(bytes);
        // A carriage return is written as it is; XML readers turn it into a line feed. Only
        // strings and keys can hold one (the layout uses line feeds and tabs).
        result.replace('\r', "&#13;");
    } else {
        plist_to_bin_free(bytes);
    }
    return result;
}

bool PropertyList::writeToFile(const QVariant& value, const QString& path, PropertyListFormat format, Error* error)
{
    const QByteArray bytes = toData(value, format, error);
    if (bytes.isEmpty())
        return false;
    return AtomicFile::write(path, bytes, error);
}

bool PropertyList::isValidPropertyList(const QVariant& value)
{
    QString problem;
    NodePtr root(nodeFromVariant(value, PropertyListFormat::Binary, 1, &problem));
    return root != nullptr;
}

} // namespace orv
