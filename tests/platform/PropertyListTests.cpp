/*
 * Sends values through PropertyList in its XML and binary formats and compares what comes back as
 * QVariants. roundTrip carries the accepting cases: it writes, reads again and checks that the
 * right format was recognised. Refusals show as an empty or invalid result together with a Cocoa
 * error code, and in places a phrase of the message. Input the writer would not produce is built
 * by hand, with xmlDocument wrapping an XML body and binaryPropertyList laying out encoded
 * objects. Tests on PropertyListFormats run once per format; the plain ones loop over both formats
 * or pin a rule of one.
 */
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/PropertyList.h"

#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orv;

namespace {

// ISODateWithMs also parses texts without a fraction, so both "00:00:00Z" and "14:30:15.125Z" work
// here.
QDateTime utc(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

// 2001-01-01T00:00:00Z plus a number of milliseconds.
QDateTime referencePlus(qint64 msecs)
{
    // The constant is the distance from the Unix epoch to 2001 in milliseconds, so
    // referencePlus(-750) is 2000-12-31T23:59:59.250Z.
    return QDateTime::fromMSecsSinceEpoch(978307200000LL + msecs, Qt::UTC);
}

// Writes the value, reads the bytes back and returns the result. The checks are EXPECTs, so a
// failure is reported with the library's error text and the caller still gets a value to compare.
QVariant roundTrip(const QVariant& value, PropertyListFormat format)
{
    Error error;
    const QByteArray bytes = PropertyList::toData(value, format, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.debugDescription().toStdString();
    // Starts as the opposite format, so the comparison below passes only if fromData really stores
    // the format it recognised.
    PropertyListFormat seen = format == PropertyListFormat::Xml ? PropertyListFormat::Binary : PropertyListFormat::Xml;
    const QVariant back = PropertyList::fromData(bytes, &seen, &error);
    EXPECT_TRUE(back.isValid()) << error.debugDescription().toStdString();
    EXPECT_EQ(seen, format);
    return back;
}

// Puts the high byte first: 300 becomes 01 2C. Serves as a two-byte object reference, so values
// must stay within 0 to 65535.
QByteArray bigEndian16(int value)
{
    return QByteArray(1, char(value >> 8)) + QByteArray(1, char(value & 0xFF));
}

// A binary property list of hand-encoded objects, the first one on top. References inside the
// objects take `referenceSize` bytes.
QByteArray binaryPropertyList(const QList<QByteArray>& objects, int referenceSize = 1)
{
    // The eight header bytes count towards every offset, so the first object sits at offset 8.
    QByteArray bytes("bplist00");
    QList<quint32> offsets;
    for (const QByteArray& object : objects) {
        // Taken before the append, while the size is still the position where this object will
        // start.
        offsets.append(quint32(bytes.size()));
        bytes.append(object);
    }
    // The table begins right behind the last object; its position goes into the trailer.
    const quint64 offsetTable = quint64(bytes.size());
    for (const quint32 offset : offsets) {
        char encoded[4];
        qToBigEndian(offset, encoded);
        bytes.append(encoded, 4);
    }
    // The format ends in a 32-byte trailer: byte 6 is the width of a table entry, byte 7 the width
    // of a reference, then come three 64-bit numbers, the object count, the index of the top
    // object and the table position. The index at byte 16 stays zero, which is what makes the
    // first object the top one.
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    // Must match how the caller encoded references: "\xA1\x01" needs 1, "\xA1" followed by
    // bigEndian16 needs 2.
    trailer[7] = char(referenceSize);
    qToBigEndian<quint64>(quint64(objects.size()), trailer.data() + 8);
    qToBigEndian<quint64>(offsetTable, trailer.data() + 24);
    return bytes + trailer;
}

// The body goes in unescaped, so callers can pass broken markup on purpose. An empty body gives a
// plist element that holds no value.
QByteArray xmlDocument(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + body + "</plist>";
}

} // namespace

// The parameter is the format under test; the suite is instantiated for both further down.
class PropertyListFormats : public ::testing::TestWithParam<PropertyListFormat> {};

TEST_P(PropertyListFormats, CornerCasesRoundTrip)
{
    // The text needs escaping in XML and more than ASCII in binary, and one key is not ASCII
    // either. The data starts with a zero byte, hence its explicit length. A null and an empty
    // QString compare equal in Qt, so the reader may return either for the empty string.
    const QVariantMap tree{
        {QStringLiteral("emptyDict"), QVariantMap()},
        {QStringLiteral("emptyArray"), QVariantList()},
        {QStringLiteral("emptyString"), QString()},
        {QStringLiteral("emptyData"), QByteArray()},
        {QStringLiteral("text"), QStringLiteral("Caf\u00e9 \u65e5\u672c <&> \U0001F4B6")},
        {QStringLiteral("\u00dcbersicht"), QStringLiteral("key with umlaut")},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff\x7f", 4)},
        {QStringLiteral("integers"),
         QVariantList{qint64(0), qint64(-1), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}},
        {QStringLiteral("reals"), QVariantList{0.1, -2.5e-300, 1e300, 2.0}},
        {QStringLiteral("flags"), QVariantList{true, false}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("a"), QVariantList{QVariantMap(), QVariantList()}}}},
    };
    EXPECT_EQ(roundTrip(tree, GetParam()), QVariant(tree));
}

TEST_P(PropertyListFormats, IntegersKeepTheirWidthAndSign)
{
    // Only a value above the signed 64-bit maximum should come back as ULongLong. The type checks
    // are needed beside the values, because QVariant converts silently and would hide a wrong
    // width or sign.
    const QVariant back = roundTrip(QVariantList{qint64(-5), std::numeric_limits<quint64>::max(), 42}, GetParam());
    const QVariantList list = back.toList();
    // Fatal, so that the indexing below cannot run past the end of a short list.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(list[0].toLongLong(), -5);
    EXPECT_EQ(list[1].typeId(), QMetaType::ULongLong);
    EXPECT_EQ(list[1].toULongLong(), std::numeric_limits<quint64>::max());
    EXPECT_EQ(list[2].toLongLong(), 42);
}

// 1900-03-01 lies about 3.18e9 seconds before 2001 and 2150-06-30 about 4.72e9 after it, both
// outside the 2147483647 a signed 32-bit count reaches.
TEST_P(PropertyListFormats, DatesRoundTripWholeSeconds)
{
    // XML keeps whole seconds only, so these have none; dates beyond 32-bit seconds from 2001 included.
    const QVariantList dates{utc(QStringLiteral("2001-01-01T00:00:00Z")), utc(QStringLiteral("1999-12-31T23:59:59Z")),
                             utc(QStringLiteral("1900-03-01T12:00:00Z")), utc(QStringLiteral("2150-06-30T08:30:00Z"))};
    EXPECT_EQ(roundTrip(dates, GetParam()), QVariant(dates));
}

// The generator turns the parameter into a readable suffix, as in CornerCasesRoundTrip/Xml.
// GoogleTest needs these suffixes to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(XmlAndBinary, PropertyListFormats, ::testing::Values(PropertyListFormat::Xml, PropertyListFormat::Binary),
                         [](const auto& info) { return std::string(info.param == PropertyListFormat::Xml ? "Xml" : "Binary"); });

// Binary stores a date as a double of seconds from 2001. Quarters and eighths of a second are
// exact in it, but 123456.789 is not, so that date returns equal only if the conversion lands on
// the same millisecond.
TEST(PropertyList, BinaryDatesKeepFractionsAlsoBefore2001)
{
    // The library hands back -0.75 s as +0.75 s; the bridge must not.
    const QVariantList dates{referencePlus(-750), referencePlus(750), referencePlus(-100250),
                             utc(QStringLiteral("1987-10-19T14:30:15.125Z")), referencePlus(123456789)};
    EXPECT_EQ(roundTrip(dates, PropertyListFormat::Binary), QVariant(dates));
}

TEST(PropertyList, SpecialRealsRoundTrip)
{
    for (const PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        // Compared element by element, since NaN is unequal to itself and a comparison of whole
        // lists would fail even on a correct result.
        const QVariantList back = roundTrip(QVariantList{qInf(), -qInf(), qQNaN()}, format).toList();
        ASSERT_EQ(back.size(), 3);
        EXPECT_EQ(back[0].toDouble(), qInf());
        EXPECT_EQ(back[1].toDouble(), -qInf());
        EXPECT_TRUE(std::isnan(back[2].toDouble()));
    }
}

TEST(PropertyList, UidsRoundTripAndXmlReferenceDictionariesReadAsUids)
{
    // 300 does not fit into one byte, so the binary form has to keep a wider UID than it needs for
    // 0.
    const QVariantList uids{QVariant::fromValue(PropertyListUid{0}), QVariant::fromValue(PropertyListUid{300})};
    for (const PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        const QVariantList back = roundTrip(uids, format).toList();
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back[1].value<PropertyListUid>().value, 300u);
    }
    // XML has no UID element; a dictionary with the single key CF$UID and an integer takes its
    // place and must read as a PropertyListUid, not as a map.
    const QVariant read = PropertyList::fromData(xmlDocument("<dict><key>CF$UID</key><integer>7</integer></dict>"));
    EXPECT_EQ(read.value<PropertyListUid>().value, 7u);
}

TEST(PropertyList, WritesTheStandardXmlDocument)
{
    const QByteArray xml = PropertyList::toData(QVariantMap{{QStringLiteral("k"), QStringLiteral("a<b")}}, PropertyListFormat::Xml);
    // Pins the declaration and the start of the DOCTYPE, but not the identifiers that follow.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC"));
    EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));
    EXPECT_TRUE(xml.contains("<string>a&lt;b</string>"));
    // Even an empty list gives a complete document, which is why the other tests can take an empty
    // QByteArray as failure.
    EXPECT_TRUE(PropertyList::toData(QVariantList(), PropertyListFormat::Binary).startsWith("bplist00"));
}

TEST(PropertyList, HandMadeFixtureReads)
{
    Error error;
    // Preset to the wrong format, so the later check proves that fromFile reported XML itself.
    PropertyListFormat format = PropertyListFormat::Binary;
    const QVariantMap map =
        PropertyList::fromFile(orvtest::fixturePath(QStringLiteral("plist/store-attributes.plist")), &format, &error).toMap();
    ASSERT_FALSE(map.isEmpty()) << error.debugDescription().toStdString();
    EXPECT_EQ(format, PropertyListFormat::Xml);
    // The parentheses around the expected map keep the macro from splitting its braces at the
    // commas. Integers are expected as qint64, the signed type the reader returns.
    EXPECT_EQ(map.value(QStringLiteral("ORVCAccountingDataStoreAttributeExtensionVersions")).toMap(),
              (QVariantMap{{QStringLiteral("com.example.core"), qint64(12)}, {QStringLiteral("com.example.budgets"), qint64(3)}}));
    const QVariantList list = map.value(QStringLiteral("Caf\u00e9 & Co")).toList();
    // Follows the order of the array in the fixture, with one element for each kind of value,
    // including empty containers and an empty string.
    const QVariantList expected{true,
                                false,
                                -12.5,
                                std::numeric_limits<qint64>::min(),
                                utc(QStringLiteral("1999-12-31T23:59:59Z")),
                                QByteArray("\x00\x01\x02\xff", 4),
                                QVariantList(),
                                QVariantMap(),
                                QString()};
    EXPECT_EQ(list, expected);
}

TEST(PropertyList, MalformedInputIsRefusedWithAnError)
{
    // The trailer fills the last 32 bytes, so cutting 10 destroys it while the header still
    // announces a binary list.
    const QByteArray binary = PropertyList::toData(QVariantList{1, 2, 3}, PropertyListFormat::Binary);
    // The cases cover broken markup, dictionaries whose keys and values do not pair up, content an
    // element cannot hold, and a wrong number of top values. -9223372036854775809 is one below the
    // qint64 minimum, and 2001-02-30 has the right shape but names no existing day.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not xml", QByteArray("garbage")},
        {"truncated binary", binary.left(binary.size() - 10)},
        {"binary header only", QByteArray("bplist00")},
        {"no plist element", QByteArray("<array/>")},
        {"unclosed", QByteArray("<plist><array><string>a</string>")},
        {"mismatched", xmlDocument("<array><string>x</array>")},
        {"key without value", xmlDocument("<dict><key>a</key></dict>")},
        {"value without key", xmlDocument("<dict><string>a</string></dict>")},
        {"two keys", xmlDocument("<dict><key>a</key><key>b</key><string>c</string></dict>")},
        {"text integer", xmlDocument("<integer>abc</integer>")},
        {"integer overflow", xmlDocument("<integer>99999999999999999999999</integer>")},
        {"negative overflow", xmlDocument("<integer>-9223372036854775809</integer>")},
        {"text real", xmlDocument("<real>zz</real>")},
        {"bad date", xmlDocument("<date>garbage</date>")},
        {"impossible date", xmlDocument("<date>2001-02-30T00:00:00Z</date>")},
        {"bad base64", xmlDocument("<data>!!!</data>")},
        {"unknown element", xmlDocument("<foo/>")},
        {"two values", xmlDocument("<string>a</string><string>b</string>")},
        {"stray text", xmlDocument("<array>oops<true/></array>")},
        {"element in string", xmlDocument("<string>a<b/></string>")},
        {"text in true", xmlDocument("<true>yes</true>")},
        {"empty plist", xmlDocument("")},
    };
    for (const auto& item : cases) {
        // A new Error for each case, so a code left over from the previous one cannot satisfy the
        // check.
        Error error;
        EXPECT_FALSE(PropertyList::fromData(item.bytes, nullptr, &error).isValid()) << item.name;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListReadCorruptError)) << item.name;
    }
}

TEST(PropertyList, AcceptsTheLenientFormsOtherWritersUse)
{
    // Blanks around a number and hexadecimal digits are accepted: 0x1F is 31. The expected results
    // here are non-zero or non-empty because a refused document would convert to 0 or an empty
    // string.
    EXPECT_EQ(PropertyList::fromData(xmlDocument("<integer> 0x1F </integer>")).toLongLong(), 31);
    EXPECT_EQ(PropertyList::fromData(xmlDocument("<integer>+12</integer>")).toLongLong(), 12);
    EXPECT_EQ(PropertyList::fromData(xmlDocument("<real>1e3</real>")).toDouble(), 1000.0);
    // A comment beside the value counts neither as stray text nor as a second value.
    EXPECT_EQ(PropertyList::fromData(xmlDocument("<!-- note --><string>x</string>")).toString(), QStringLiteral("x"));
}

TEST(PropertyList, ValuesThatAreNoPropertyListsAreRefusedByName)
{
    // The third column is the text the message must contain to lead a caller to the culprit: the
    // dictionary key, the position in the list or the type name. Positions count from zero, so the
    // point behind the 1 is at "index 1".
    const struct {
        const char* name;
        QVariant value;
        const char* mentions;
    } cases[] = {
        {"nil at top", QVariant(), "nil"},
        {"nil in a dictionary", QVariantMap{{QStringLiteral("gone"), QVariant()}}, "gone"},
        {"point in a list", QVariantList{1, QPoint(1, 2)}, "index 1"},
        {"invalid date", QDateTime(), "QDateTime"},
    };
    for (const auto& item : cases) {
        Error error;
        EXPECT_TRUE(PropertyList::toData(item.value, PropertyListFormat::Xml, &error).isEmpty()) << item.name;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListWriteInvalidError)) << item.name;
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(item.mentions)))
            << item.name << ": " << error.localizedDescription().toStdString();
        // The check without writing has to agree with the writer on every refused value.
        EXPECT_FALSE(PropertyList::isValidPropertyList(item.value)) << item.name;
    }
    // Hashes and string lists are accepted as containers too, not just QVariantMap and
    // QVariantList.
    EXPECT_TRUE(PropertyList::isValidPropertyList(QVariantHash{{QStringLiteral("a"), QStringList{QStringLiteral("b")}}}));
}

TEST(PropertyList, FileReadsAndWrites)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("StoreAttributes.plist"));

    Error error;
    EXPECT_FALSE(PropertyList::fromFile(path, nullptr, &error).isValid());
    // A missing file has its own code, so callers can tell it from a file that exists but does not
    // parse. The path travels in the error's userInfo.
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileNoSuchFileError));
    EXPECT_EQ(error.userInfo().value(NSFilePathErrorKey).toString(), path);

    const QVariantMap value{{QStringLiteral("a"), 1}};
    ASSERT_TRUE(PropertyList::writeToFile(value, path, PropertyListFormat::Xml, &error));
    EXPECT_EQ(PropertyList::fromFile(path).toMap().value(QStringLiteral("a")).toLongLong(), 1);

    // A failed serialisation leaves the file as it was.
    EXPECT_FALSE(PropertyList::writeToFile(QVariantMap{{QStringLiteral("a"), QVariant()}}, path, PropertyListFormat::Xml, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListWriteInvalidError));
    EXPECT_EQ(PropertyList::fromFile(path).toMap().value(QStringLiteral("a")).toLongLong(), 1);

    // Written through QFile directly, because writeToFile works from a QVariant and cannot express
    // a key without a value.
    QFile corrupt(folder.filePath(QStringLiteral("corrupt.plist")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("<plist><dict><key>a</key></dict></plist>");
    // Flushes the buffered bytes; without it fromFile could find an empty or partial file.
    corrupt.close();
    EXPECT_FALSE(PropertyList::fromFile(corrupt.fileName(), nullptr, &error).isValid());
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListReadCorruptError));
    // The parser sees only bytes, so fromFile has to add the path to a parse error.
    EXPECT_EQ(error.userInfo().value(NSFilePathErrorKey).toString(), corrupt.fileName());
}

TEST(PropertyList, DecimalsAreWrittenAsRealsOnlyWhenExact)
{
    // No double holds -1234567.89 exactly in binary. Exact here means that Decimal::fromDouble
    // turns the written double back into the same decimal.
    const Decimal amount = Decimal::fromString(u"-1234567.89");
    for (const PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        const QVariant back = roundTrip(QVariant::fromValue(amount), format);
        EXPECT_EQ(back.typeId(), QMetaType::Double);
        EXPECT_EQ(Decimal::fromDouble(back.toDouble()), amount);
    }
    Error error;
    // 22 significant digits are more than a double can tell apart, so writing it as a real would
    // lose cents. It is refused instead, and the message quotes the number in full.
    const Decimal tooLong = Decimal::fromString(u"12345678901234567890.12");
    EXPECT_TRUE(PropertyList::toData(QVariantMap{{QStringLiteral("amount"), QVariant::fromValue(tooLong)}}, PropertyListFormat::Xml, &error)
                    .isEmpty());
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListWriteInvalidError));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("12345678901234567890.12")));
}

TEST(PropertyList, DatesAreWrittenFromEitherDateType)
{
    // Date takes seconds from 2001 and referencePlus milliseconds, so Date(-0.75) pairs with -750
    // and Date(-3e9) with -3000000000000. Both types come back as QDateTime.
    const QVariantList written{QVariant::fromValue(Date(-0.75)), QVariant::fromValue(Date(-3e9)), referencePlus(1500)};
    const QVariantList expected{referencePlus(-750), referencePlus(-3000000000000LL), referencePlus(1500)};
    EXPECT_EQ(roundTrip(written, PropertyListFormat::Binary), QVariant(expected));
}

TEST(PropertyList, DeepNestingAndSelfContainingListsAreRefused)
{
    // Levels count every value: 512 lists, or 511 lists around a string, are the most either
    // reader takes, and so the most the writer writes.
    const auto nested = [](int lists, const QVariant& innermost) {
        // Wraps from the inside out: nested(2, x) gives a list holding a list holding x.
        QVariant value = innermost;
        for (int i = 0; i < lists; ++i)
            value = QVariantList{value};
        return value;
    };
    // 511 wrappers around an empty list make 512 lists; around a string they make 511 lists with
    // the string as level 512. Both sit exactly on the limit.
    const QVariant deepest = nested(511, QVariantList());
    const QVariant deepestWithString = nested(511, QStringLiteral("x"));
    for (const PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        EXPECT_EQ(roundTrip(deepest, format), deepest);
        EXPECT_EQ(roundTrip(deepestWithString, format), deepestWithString);
        // Each goes past the limit: 512 lists put the string or dictionary on level 513, and the
        // last case overshoots by thousands, which also shows that the refusal comes before the
        // recursion runs out of stack.
        for (const QVariant& tooDeep :
             {nested(512, QStringLiteral("x")), nested(512, QVariantMap{{QStringLiteral("k"), 1}}), nested(5000, QVariantList())}) {
            Error error;
            EXPECT_TRUE(PropertyList::toData(tooDeep, format, &error).isEmpty());
            EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListWriteInvalidError));
            EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("deeper than 512")))
                << error.localizedDescription().toStdString();
        }
    }

    // Deeper input made by other writers is refused on reading.
    QByteArray deepXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    deepXml += QByteArray("<array>").repeated(5000) + QByteArray("</array>").repeated(5000) + "</plist>";
    QList<QByteArray> deepBinary;
    // Object i - 1 becomes an array of one element that refers to object i. References run up to
    // 4999, so they need two bytes, hence the 2 passed below.
    for (int i = 1; i < 5000; ++i)
        deepBinary.append(QByteArray("\xA1", 1) + bigEndian16(i));
    // The empty array ends the chain as object 4999, the target of the last reference.
    deepBinary.append(QByteArray("\xA0", 1));
    for (const QByteArray& bytes : {deepXml, binaryPropertyList(deepBinary, 2)}) {
        Error error;
        EXPECT_FALSE(PropertyList::fromData(bytes, nullptr, &error).isValid());
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListReadCorruptError));
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("deeper")));
    }

    // One array whose only element is itself.
    Error error;
    // The reference 0 points back at the array itself. The message has to name the cycle, although
    // following it would also run into the depth limit.
    EXPECT_FALSE(PropertyList::fromData(binaryPropertyList({QByteArray("\xA1\x00", 2)}), nullptr, &error).isValid());
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("holds itself")));
}

TEST(PropertyList, XmlDatesKeepTheSecondTheyFallIn)
{
    // XML has no fractions: 23:59:59.250 stays in 23:59:59, also on the far side of 2001.
    const QVariantList written{referencePlus(-750), referencePlus(1750), referencePlus(-100250)};
    // Rounds towards the earlier second, not towards zero: -750 ms becomes -1000, where plain
    // truncation would give 0 and move the date into 2001.
    const QVariantList expected{referencePlus(-1000), referencePlus(1000), referencePlus(-101000)};
    EXPECT_EQ(roundTrip(written, PropertyListFormat::Xml), QVariant(expected));
}

// Every string either format accepts reads back identical, as a value and as a key; what a
// format cannot keep is refused when writing, and a refused write leaves the file as it was.
TEST(PropertyList, StringsRoundTripIdenticalOrAreRefusedWhenWriting)
{
    // Same means the write succeeds and the text reads back equal; Refused means the write fails
    // with NSPropertyListWriteInvalidError.
    enum Outcome {
        Same,
        Refused
    };
    // XML 1.0 allows no control characters below U+0020 except tab, line feed and carriage return,
    // and neither U+FFFE nor U+FFFF; binary keeps them. U+0000 and unpaired surrogates fail in
    // both formats. The explicit length of 3 keeps the zero character inside its string.
    const struct {
        const char* name;
        QString text;
        Outcome xml;
        Outcome binary;
    } cases[] = {
        {"plain", QStringLiteral("Groceries"), Same, Same},
        {"empty", QString(), Same, Same},
        {"markup", QStringLiteral("a & b <c> \"d\" 'e' ]]>"), Same, Same},
        {"outer spaces", QStringLiteral("  spaced \t"), Same, Same},
        {"line ends", QStringLiteral("lf\ncr\rcrlf\r\n\ttab"), Same, Same},
        {"accents and CJK", QStringLiteral("\u00e9t\u00e9 \u4e2d\u6587"), Same, Same},
        {"pair outside the BMP", QStringLiteral("\U0001F600 and \U00010000"), Same, Same},
        {"C1 controls and DEL", QStringLiteral("\u007f\u0085\u009f"), Same, Same},
        {"replacement character", QStringLiteral("\ufffd"), Same, Same},
        {"vertical tab", QStringLiteral("line1\u000bline2"), Refused, Same},
        {"U+0001", QStringLiteral("\u0001"), Refused, Same},
        {"U+001F", QStringLiteral("a\u001f"), Refused, Same},
        {"U+FFFE", QStringLiteral("\ufffe"), Refused, Same},
        {"U+FFFF", QStringLiteral("x\uffff"), Refused, Same},
        {"U+0000", QString::fromUtf16(u"a\0b", 3), Refused, Refused},
        {"lone high surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), Refused, Refused},
        {"lone low surrogate", QLatin1Char('x') + QString(QChar(0xDC00)), Refused, Refused},
        {"high surrogate at the end", QLatin1Char('x') + QString(QChar(0xD83D)), Refused, Refused},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        const char* formatName = format == PropertyListFormat::Xml ? "XML" : "binary";
        const QString path = folder.filePath(QLatin1String(formatName) + QLatin1String(".plist"));
        const QVariantMap original{{QStringLiteral("kept"), QStringLiteral("as it was")}};
        // Gives every refused write below an existing file that it must leave alone.
        ASSERT_TRUE(PropertyList::writeToFile(original, path, format));
        for (const auto& item : cases) {
            const Outcome expected = format == PropertyListFormat::Xml ? item.xml : item.binary;
            // Tries each text once as a list element and once as a dictionary key, since a check
            // applied to values alone would miss the second.
            const QVariantMap trees[] = {{{QStringLiteral("value"), QVariantList{item.text}}}, {{item.text, true}}};
            for (const QVariantMap& tree : trees) {
                Error error;
                if (expected == Same) {
                    const QByteArray bytes = PropertyList::toData(tree, format, &error);
                    ASSERT_FALSE(bytes.isEmpty()) << item.name << " in " << formatName;
                    EXPECT_EQ(PropertyList::fromData(bytes, nullptr, &error), QVariant(tree))
                        << item.name << " in " << formatName << ": " << error.localizedDescription().toStdString();
                    continue;
                }
                EXPECT_FALSE(PropertyList::writeToFile(tree, path, format, &error)) << item.name << " in " << formatName;
                EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListWriteInvalidError)) << item.name;
                // Read again after every refusal, so the case that damaged the file is the one
                // named.
                EXPECT_EQ(PropertyList::fromFile(path), QVariant(original)) << item.name << " in " << formatName;
            }
        }
    }
}

TEST(PropertyList, XmlKeepsCarriageReturnsForEveryReader)
{
    const QByteArray bytes = PropertyList::toData(QVariantMap{{QStringLiteral("a\rb"), QStringLiteral("c\r\nd")}}, PropertyListFormat::Xml);
    // Covers the whole document, including its own line ends, not just the two strings.
    EXPECT_FALSE(bytes.contains('\r'));
    // A conforming XML reader turns a raw carriage return into a line feed; a reference stays.
    QXmlStreamReader reader(bytes);
    QStringList texts;
    while (!reader.atEnd()) {
        // Only key and string hold plain text; readElementText on plist or dict would raise an
        // error at the first child. It reads through the end tag, so the loop goes on behind the
        // element.
        if (reader.readNext() == QXmlStreamReader::StartElement
            && (reader.name() == QLatin1String("key") || reader.name() == QLatin1String("string")))
            texts.append(reader.readElementText());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("a\rb"), QStringLiteral("c\r\nd")}));
}

// libplist aborts the process on U+0000 inside a UTF-16 string, cuts ASCII strings at a zero
// byte and drops unpaired surrogates; such files are refused instead, and nothing else is.
TEST(PropertyList, BinaryStringsLibplistCannotReadAreRefused)
{
    // Hand-encoded containers: A1 is an array of one element, here object 1, and D1 a dictionary
    // of one pair, with its key in object 1 and its value in object 2. The order of the object
    // lists below has to follow these references.
    const QByteArray list("\xA1\x01", 2);
    const QByteArray dictionary("\xD1\x01\x02", 3);
    const QByteArray ascii("\x51x", 2);
    // A first byte of 5n starts n ASCII characters and 6n starts n UTF-16 units, so 62 00 41 00 00
    // is "A" followed by U+0000. Lengths are explicit because the bytes contain zeros. "\x53"
    // stands in a literal of its own, as the hex escape would otherwise swallow the "a" behind it.
    const struct {
        const char* name;
        QList<QByteArray> objects;
    } refused[] = {
        {"UTF-16 U+0000 as a value", {list, QByteArray("\x62\x00\x41\x00\x00", 5)}},
        {"UTF-16 U+0000 alone", {list, QByteArray("\x61\x00\x00", 3)}},
        {"UTF-16 U+0000 as a key", {dictionary, QByteArray("\x62\x00\x41\x00\x00", 5), ascii}},
        {"UTF-16 U+0000 on top", {QByteArray("\x62\x00\x00\x00\x41", 5)}},
        {"ASCII zero byte",
         {list,
          QByteArray("\x53"
                     "a\0b",
                     4)}},
        {"ASCII zero byte as a key", {dictionary, QByteArray("\x52\0k", 3), ascii}},
        {"lone high surrogate", {list, QByteArray("\x62\xD8\x00\x00\x41", 5)}},
        {"lone low surrogate", {list, QByteArray("\x61\xDC\x00", 3)}},
        {"high surrogate at the end", {list, QByteArray("\x62\x00\x41\xD8\x3D", 5)}},
    };
    for (const auto& item : refused) {
        Error error;
        EXPECT_FALSE(PropertyList::fromData(binaryPropertyList(item.objects), nullptr, &error).isValid()) << item.name;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListReadCorruptError)) << item.name;
    }
    // The same shapes with ordinary text read as they should.
    EXPECT_EQ(PropertyList::fromData(binaryPropertyList({list, QByteArray("\x62\xD8\x3D\xDE\x00", 5)})),
              QVariant(QVariantList{QStringLiteral("\U0001F600")}));
    // The units 0041 and 00E9 each have a zero high byte without being U+0000, so the check has to
    // look at whole units, not single bytes.
    EXPECT_EQ(PropertyList::fromData(binaryPropertyList({dictionary, QByteArray("\x62\x00\x41\x00\xe9", 5), ascii})),
              QVariant(QVariantMap{{QStringLiteral("A\u00e9"), QStringLiteral("x")}}));
    // XML has no way to carry U+0000 at all.
    EXPECT_FALSE(PropertyList::fromData(xmlDocument("<string>a&#0;b</string>")).isValid());
    EXPECT_FALSE(PropertyList::fromData(xmlDocument("<dict><key>&#0;</key><true/></dict>")).isValid());
}

TEST(PropertyList, ArraysReadInOrder)
{
    // A thousand elements exceed both the count that fits into an array's first byte and the
    // objects a one-byte reference can reach. The numbers all differ, so a swapped or shifted
    // element shows.
    QVariantList numbers;
    for (int i = 0; i < 1000; ++i)
        numbers.append(qint64(i));
    for (const PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary})
        EXPECT_EQ(roundTrip(numbers, format), QVariant(numbers));
}

TEST(PropertyList, DatesBeyondWhatAFormatKeepsAreRefused)
{
    const auto at = [](int year, int month, int day, const QTime& time) { return QDateTime(QDate(year, month, day), time, Qt::UTC); };
    // XML years have four digits.
    const QVariantList extremes{at(1000, 1, 1, QTime(0, 0)), at(9999, 12, 31, QTime(23, 59, 59))};
    EXPECT_EQ(roundTrip(extremes, PropertyListFormat::Xml), QVariant(extremes));
    // One second outside each bound: 999-12-31T23:59:59 comes right before year 1000 and
    // 10000-01-01 right after 9999. Binary stores no year digits, so it keeps both.
    for (const QDateTime& outside : {at(999, 12, 31, QTime(23, 59, 59)), at(10000, 1, 1, QTime(0, 0))}) {
        Error error;
        EXPECT_TRUE(PropertyList::toData(QVariantList{outside}, PropertyListFormat::Xml, &error).isEmpty());
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListWriteInvalidError));
        EXPECT_EQ(roundTrip(QVariantList{outside}, PropertyListFormat::Binary), QVariant(QVariantList{outside}));
    }
    // Binary dates are doubles; NaN or one beyond any calendar is no date.
    for (const double seconds : {std::nan(""), 1e300, -1e15}) {
        // A date object is the byte 33 followed by a big-endian double. The fill value matters
        // only for the first byte, as the other eight are overwritten.
        QByteArray date(9, '\x33');
        // -1e15 seconds is about 32 million years before 2001 and would still fit a 64-bit count
        // of milliseconds, so an overflow check alone would not refuse it.
        qToBigEndian(seconds, date.data() + 1);
        Error error;
        EXPECT_FALSE(PropertyList::fromData(binaryPropertyList({QByteArray("\xA1\x01", 2), date}), nullptr, &error).isValid()) << seconds;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSPropertyListReadCorruptError)) << seconds;
    }
}
