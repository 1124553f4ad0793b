/*
 * Checks helpers that create, search, change, encode and decode strings and that read numbers from
 * them. Tables of inputs drive the larger tests and put the failing case into the message.
 * Conversions that can fail return an empty optional, and the hex scanner returns false. Positions
 * and lengths count UTF-16 units, and a range is written as location, then length. The tests share
 * no state and can run in any order.
 */
#include "Foundation/Strings/NSScanner_Utils.h"
#include "Foundation/Strings/NSString_CharacterSet.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "Foundation/Strings/ORVFNumericText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <limits>

TEST(NSStringUtils, UniqueIdsAreUpperCaseUuidTextsAndNeverRepeat)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // A set drops duplicates, so it reaches 200 entries only if no ID came twice.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = orvfGenerateUniqueId();
        ASSERT_EQ(id.size(), 36);
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(NSStringUtils, NumberTexts)
{
    EXPECT_EQ(orvfStringWithInteger(-42), QStringLiteral("-42"));
    // The largest quint64 does not fit a signed 64-bit value and would print as -1 if it passed
    // through one. The smallest qint64 below has no positive counterpart, so it cannot be
    // formatted by negating it first.
    EXPECT_EQ(orvfStringWithUnsignedInteger(std::numeric_limits<quint64>::max()), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(orvfStringWithLongLong(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}

TEST(NSStringUtils, ContainsStringIgnoresCaseAndRefusesTheEmptyText)
{
    EXPECT_TRUE(orvfContainsString(QStringLiteral("Grocery Store"), QStringLiteral("STORE")));
    EXPECT_FALSE(orvfContainsString(QStringLiteral("Grocery Store"), QStringLiteral("shop")));
    // Unlike QString::contains, which finds an empty text everywhere, this search answers false
    // for one, even when the searched text is empty too.
    EXPECT_FALSE(orvfContainsString(QStringLiteral("Grocery Store"), QString()));
    EXPECT_FALSE(orvfContainsString(QString(), QStringLiteral("")));
}

// The chain tries UTF-8 first and then Mac OS Roman, which has a character for each byte value. A
// lone E9 is incomplete UTF-8 and therefore becomes È. Import files follow another rule, with
// Windows-1252 as the fallback, so the two decoders are not interchangeable.
TEST(NSStringUtils, DecodingWithTheFallbackChain)
{
    struct Case {
        QByteArray bytes;
        ORVFStringEncoding expectedEncoding;
        QString expectedText;
    };
    const Case cases[] = {
        {QByteArray("caf\xc3\xa9"), ORVFUTF8StringEncoding, QStringLiteral("caf\u00e9")},
        {QByteArray("\xe9"), ORVFMacOSRomanStringEncoding, QStringLiteral("\u00c8")}, // not UTF-8: Mac OS Roman
        {QByteArray("\x80\xa5"), ORVFMacOSRomanStringEncoding, QStringLiteral("\u00c4\u2022")},
        {QByteArray(), ORVFUTF8StringEncoding, QString()},
    };
    for (const Case& c : cases) {
        // The preset 99 proves that the encoding is written in each case, also for empty data,
        // which counts as UTF-8.
        ORVFStringEncoding used = 99;
        const std::optional<QString> text = orvfStringWithDataUsedEncoding(c.bytes, &used);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(used, c.expectedEncoding) << c.bytes.toHex().toStdString();
        EXPECT_EQ(*text, c.expectedText);
    }
}

// Strict encoding gives no result as soon as one character does not fit, while lossy encoding puts
// one question mark in its place. The emoji takes two UTF-16 units but yields a single mark, so
// "€" plus emoji becomes DB 3F in Mac OS Roman. An unknown encoding such as 777 fails in both
// modes.
TEST(NSStringUtils, EncodingRefusesCharactersTheEncodingCannotHoldUnlessLossy)
{
    // A high surrogate followed by an ordinary letter has no partner and is not a valid character,
    // so even UTF-8 cannot hold it.
    const QString loneSurrogate = QString(QChar(0xd800)) + QStringLiteral("x");
    const struct {
        QString text;
        ORVFStringEncoding encoding;
        std::optional<QByteArray> exact;
        std::optional<QByteArray> lossy;
    } cases[] = {
        {QStringLiteral("caf\u00e9 \U0001F600"), ORVFUTF8StringEncoding, QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80"),
         QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80")},
        {loneSurrogate, ORVFUTF8StringEncoding, std::nullopt, QByteArray("?x")},
        {QStringLiteral("plain"), ORVFASCIIStringEncoding, QByteArray("plain"), QByteArray("plain")},
        {QStringLiteral("caf\u00e9"), ORVFASCIIStringEncoding, std::nullopt, QByteArray("caf?")},
        {QStringLiteral("\u00e9\u2022"), ORVFMacOSRomanStringEncoding, QByteArray("\x8e\xa5"), QByteArray("\x8e\xa5")},
        {QStringLiteral("\u20ac\U0001F600"), ORVFMacOSRomanStringEncoding, std::nullopt, QByteArray("\xdb?")},
        {QStringLiteral("\u20ac\u00e9"), ORVFWindowsCP1252StringEncoding, QByteArray("\x80\xe9"), QByteArray("\x80\xe9")},
        {QStringLiteral("\u0142\u00e9"), ORVFWindowsCP1252StringEncoding, std::nullopt, QByteArray("?\xe9")},
        {QStringLiteral("abc"), 777, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvfDataUsingEncoding(c.text, c.encoding), c.exact) << c.text.toStdString() << " in " << c.encoding;
        EXPECT_EQ(orvfDataUsingEncoding(c.text, c.encoding, true), c.lossy) << c.text.toStdString() << " in " << c.encoding;
    }
}

TEST(NSStringUtils, DecodingInOneEncodingRefusesBytesThatAreNotValidInIt)
{
    // Naming an encoding switches the fallback off: the byte that the chain above reads as Mac OS
    // Roman is refused here.
    EXPECT_FALSE(orvfStringWithData(QByteArray("\xe9"), ORVFUTF8StringEncoding).has_value());
    EXPECT_FALSE(orvfStringWithData(QByteArray("a\x80"), ORVFASCIIStringEncoding).has_value());
    EXPECT_FALSE(orvfStringWithData(QByteArray("abc"), 777).has_value());
    EXPECT_EQ(orvfStringWithData(QByteArray("\x80"), ORVFWindowsCP1252StringEncoding), QStringLiteral("\u20ac"));
    EXPECT_EQ(orvfStringWithData(QByteArray("plain"), ORVFASCIIStringEncoding), QStringLiteral("plain"));
}

TEST(NSStringUtils, BackslashEscaping)
{
    // The added backslashes are not escaped again, although the backslash is in the set: the five
    // characters a"b\c become the seven of a\"b\\c.
    EXPECT_EQ(orvfStringByBackslashEscapingCharactersInString(QStringLiteral("a\"b\\c"), QStringLiteral("\"\\")),
              QStringLiteral("a\\\"b\\\\c"));
    EXPECT_EQ(orvfStringByBackslashEscapingCharactersInString(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

TEST(NSStringUtils, CapitalisationPreservesTheRest)
{
    EXPECT_EQ(orvfCapitalizedStringPreservingCase(QStringLiteral("mutableArray")), QStringLiteral("MutableArray"));
    // A text of one character comes back unchanged; from two characters on, the first is raised
    // and the rest keeps its case.
    EXPECT_EQ(orvfCapitalizedStringPreservingCase(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(orvfCapitalizedStringPreservingCase(QString()), QString());
    EXPECT_EQ(orvfCapitalizedStringPreservingCase(QStringLiteral("\u00e9cole")), QStringLiteral("\u00c9cole"));
}

// Case is ignored first, so "apple" sorts before "Banana", although B has the lower code. Texts
// that differ only in case must not compare equal, or their order in a sorted list would depend on
// the input. The test fixes that swapping the arguments flips the sign, not which of the two comes
// first.
TEST(NSStringUtils, SortCompareBreaksCaseTiesInAFixedOrder)
{
    EXPECT_EQ(orvfCaseInsensitiveSortCompare(QStringLiteral("apple"), QStringLiteral("Banana")), -1);
    EXPECT_EQ(orvfCaseInsensitiveSortCompare(QStringLiteral("Banana"), QStringLiteral("apple")), 1);
    EXPECT_EQ(orvfCaseInsensitiveSortCompare(QStringLiteral("same"), QStringLiteral("same")), 0);
    const int upperFirst = orvfCaseInsensitiveSortCompare(QStringLiteral("Abc"), QStringLiteral("abc"));
    EXPECT_NE(upperFirst, 0);
    EXPECT_EQ(orvfCaseInsensitiveSortCompare(QStringLiteral("abc"), QStringLiteral("Abc")), -upperFirst);
}

// Missing parts count as 0, and so does a part that is no number, without harm to its neighbours:
// "11.x.2" gives 11, 0, 2. More than three parts make the whole version 0, 0, 0.
TEST(NSStringUtils, OperatingSystemVersions)
{
    const struct {
        QString text;
        NSOperatingSystemVersion version;
    } cases[] = {
        {QStringLiteral("10.15"), {10, 15, 0}}, {QStringLiteral("12"), {12, 0, 0}},     {QStringLiteral("10.15.7"), {10, 15, 7}},
        {QStringLiteral("1.2.3.4"), {0, 0, 0}}, {QStringLiteral("11.x.2"), {11, 0, 2}}, {QString(), {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvfOperatingSystemVersion(c.text), c.version) << c.text.toStdString();
}

TEST(NSStringCharacterSet, StrippingRemovesEveryUnitOfTheSet)
{
    EXPECT_EQ(
        orvfStringByStrippingCharatersInSet(QStringLiteral("(555) 123-4567"), ORVFCharacterSet::decimalDigitCharacterSet().invertedSet()),
        QStringLiteral("5551234567"));
}

// A search returns one whole run of matching characters, the first one going forwards or the last
// one going backwards. Backwards in "12ab34cd" that is "34", given by its start as {4, 2}. An
// anchored search also needs the run to touch the edge where the search begins, so the trailing c
// in "ab123c" makes the backwards one fail.
TEST(NSStringCharacterSet, FullRangeOfCharacters)
{
    const ORVFCharacterSet digits = ORVFCharacterSet::decimalDigitCharacterSet();
    const struct {
        QString text;
        unsigned options;
        ORVFRange expected;
    } cases[] = {
        {QStringLiteral("ab123cd"), 0, {2, 3}},
        {QStringLiteral("2024"), 0, {0, 4}},
        {QStringLiteral("abc"), 0, ORVFRange::notFound()},
        {QStringLiteral("ab123"), ORVFBackwardsSearch | ORVFAnchoredSearch, {2, 3}},
        {QStringLiteral("98765"), ORVFBackwardsSearch | ORVFAnchoredSearch, {0, 5}},
        {QStringLiteral("ab123c"), ORVFBackwardsSearch | ORVFAnchoredSearch, ORVFRange::notFound()},
        {QStringLiteral("12ab34cd"), ORVFBackwardsSearch, {4, 2}},
        {QStringLiteral("x12ab"), ORVFAnchoredSearch, ORVFRange::notFound()},
        {QStringLiteral("12ab"), ORVFAnchoredSearch, {0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvfFullRangeOfCharactersFromSet(c.text, digits, c.options, {0, c.text.size()}), c.expected)
            << c.text.toStdString() << " options " << c.options;
    }
}

// A run is cut off at the borders of the search range even when more digits follow: {1, 3} in
// "123456" covers "234" and no more.
TEST(NSStringCharacterSet, FullRangeStaysInsideTheSearchRange)
{
    const ORVFCharacterSet digits = ORVFCharacterSet::decimalDigitCharacterSet();
    EXPECT_EQ(orvfFullRangeOfCharactersFromSet(QStringLiteral("123456"), digits, 0, {1, 3}), (ORVFRange{1, 3}));
    EXPECT_EQ(orvfFullRangeOfCharactersFromSet(QStringLiteral("123456"), digits, ORVFBackwardsSearch, {2, 2}), (ORVFRange{2, 2}));
}

TEST(NSStringCharacterSet, FullRangeCountsSurrogatePairsAsOneCharacter)
{
    // U+1D7D8 MATHEMATICAL DOUBLE-STRUCK DIGIT ZERO is a decimal digit outside the basic plane.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001D7D8") + QStringLiteral("7b");
    // The digit outside the basic plane fills units 1 and 2 and the 7 fills unit 3, so the range
    // has length 3 for two characters. Testing the surrogates one by one would miss the first
    // digit.
    EXPECT_EQ(orvfFullRangeOfCharactersFromSet(text, ORVFCharacterSet::decimalDigitCharacterSet(), 0, {0, text.size()}), (ORVFRange{1, 3}));
    EXPECT_EQ(orvfFullRangeOfCharactersFromSet(text, ORVFCharacterSet::decimalDigitCharacterSet(), ORVFBackwardsSearch, {0, text.size()}),
              (ORVFRange{1, 3}));
}

TEST(NSStringCharacterSet, ComposedEntirely)
{
    const ORVFCharacterSet digits = ORVFCharacterSet::decimalDigitCharacterSet();
    EXPECT_TRUE(orvfComposedEntirelyOfCharactersFromSet(QStringLiteral("0042"), digits));
    EXPECT_FALSE(orvfComposedEntirelyOfCharactersFromSet(QStringLiteral("00x42"), digits));
    // An empty text has no character outside the set, yet the answer is false, so a true result
    // also means that there is at least one character.
    EXPECT_FALSE(orvfComposedEntirelyOfCharactersFromSet(QString(), digits));
}

// The scanner takes a fixed number of units and moves the location only on success. In the first
// call "00ff" gives 255 and moves it from 0 to 4.
TEST(NSScannerUtils, ScanHexDigits)
{
    const QString text = QStringLiteral("00ffZ12g4");
    qsizetype location = 0;
    qint32 value = -1;
    ASSERT_TRUE(orvfScanHexDigits(text, &location, 4, &value));
    EXPECT_EQ(value, 255);
    EXPECT_EQ(location, 4);

    // A non-digit among the units: nothing moves, nothing is written.
    location = 5;
    value = -1;
    EXPECT_FALSE(orvfScanHexDigits(text, &location, 4, &value));
    EXPECT_EQ(location, 5);
    EXPECT_EQ(value, -1);

    // Running past the end fails the same way.
    location = 7;
    EXPECT_FALSE(orvfScanHexDigits(text, &location, 4, &value));
    EXPECT_EQ(location, 7);

    // Zero units always match: the value becomes 0 and the location stays, although a g stands
    // there.
    ASSERT_TRUE(orvfScanHexDigits(text, &location, 0, &value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(location, 7);

    location = 5;
    // The value pointer may be null; the two digits are still checked and skipped.
    EXPECT_TRUE(orvfScanHexDigits(text, &location, 2, nullptr));
    EXPECT_EQ(location, 7);
}

// Reading stops at the first character that cannot continue the number, and 0 stands for no number
// at all. The integer reader ends before a point or an exponent, so "+3e2" is 3 as an integer and
// 300 as a double. An exponent without digits is ignored, as in "1e". Integers too large for
// qint64 are held at its maximum.
TEST(NumericText, LeadingValues)
{
    const struct {
        QString text;
        qint64 integer;
        double real;
    } cases[] = {
        {QStringLiteral("  42abc"), 42, 42.0},
        {QStringLiteral("-17.5"), -17, -17.5},
        {QStringLiteral("+3e2"), 3, 300.0},
        {QStringLiteral("1e"), 1, 1.0},
        {QStringLiteral("abc"), 0, 0.0},
        {QStringLiteral(".5"), 0, 0.5},
        {QStringLiteral("-"), 0, 0.0},
        {QString(), 0, 0.0},
        {QStringLiteral("99999999999999999999"), std::numeric_limits<qint64>::max(), 1e20},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min(), -9223372036854775808.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ORVFLeadingIntegerValue(c.text), c.integer) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(ORVFLeadingDoubleValue(c.text), c.real) << c.text.toStdString();
    }
}
