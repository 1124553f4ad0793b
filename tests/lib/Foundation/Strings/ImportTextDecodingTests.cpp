/*
 * Checks how the bytes of an import file become text. A byte order mark settles the encoding and
 * is removed; without one the bytes are read as UTF-8 if they are valid, and otherwise as
 * Windows-1252. The encoding used comes back through an optional pointer, and an empty optional
 * means that decoding failed.
 */
#include "Foundation/Strings/ORVFImportTextDecoding.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

// The encoder is not asked to write a byte order mark, so the only mark in the test data is the
// one from the table.
QByteArray encodedWith(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

struct MarkedCase {
    const char* name;
    QByteArray mark;
    QStringConverter::Encoding encoding;
    ORVFStringEncoding expected;
};

class ImportTextMarks : public testing::TestWithParam<MarkedCase> {};

TEST_P(ImportTextMarks, AMarkDecidesAndIsDropped)
{
    const MarkedCase& c = GetParam();
    const QString text = QStringLiteral("Date,Payee\n03/04/2021,Caf\u00e9 \u20ac\n");
    ORVFStringEncoding used = 0;
    const std::optional<QString> decoded = orvfStringWithImportFileData(c.mark + encodedWith(c.encoding, text), &used);
    ASSERT_TRUE(decoded.has_value()) << c.name;
    EXPECT_EQ(*decoded, text) << c.name;
    EXPECT_EQ(used, c.expected) << c.name;
}

// The UTF-16LE mark FF FE is also the start of the UTF-32LE mark FF FE 00 00, so the longer one
// must be tried first. The explicit lengths are needed because a QByteArray built from a plain C
// string ends at the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportTextMarks,
    testing::Values(MarkedCase{"utf8", QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8, ORVFUTF8StringEncoding},
                    MarkedCase{"utf16le", QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE, ORVFUTF16LittleEndianStringEncoding},
                    MarkedCase{"utf16be", QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE, ORVFUTF16BigEndianStringEncoding},
                    MarkedCase{"utf32le", QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE,
                               ORVFUTF32LittleEndianStringEncoding},
                    MarkedCase{"utf32be", QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, ORVFUTF32BigEndianStringEncoding}));

TEST(ORVFImportTextDecoding, ValidUTF8WithoutAMark)
{
    ORVFStringEncoding used = 0;
    EXPECT_EQ(orvfStringWithImportFileData(QByteArray("Caf\xC3\xA9,\xE2\x82\xAC"
                                                      "5"),
                                           &used),
              QStringLiteral("Caf\u00e9,\u20ac5"));
    EXPECT_EQ(used, ORVFUTF8StringEncoding);
}

TEST(ORVFImportTextDecoding, OtherBytesAreWindows1252NotMacRoman)
{
    // 0xE9 is "é" and 0x80 "€" in Windows-1252 (Mac OS Roman would give "È" and "Ä").
    ORVFStringEncoding used = 0;
    // In UTF-8, E9 would need two continuation bytes, but a comma follows. The literal is split
    // before the 5 because a hex escape would take it in as another digit.
    EXPECT_EQ(orvfStringWithImportFileData(QByteArray("Caf\xE9,\x80"
                                                      "5"),
                                           &used),
              QStringLiteral("Caf\u00e9,\u20ac5"));
    EXPECT_EQ(used, ORVFWindowsCP1252StringEncoding);
    // The five bytes Windows-1252 leaves undefined keep their Latin-1 value.
    EXPECT_EQ(orvfStringWithImportFileData(QByteArray("\x81\x8D\x8F\x90\x9D")), QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
    // A truncated UTF-8 sequence is not UTF-8.
    EXPECT_EQ(orvfStringWithImportFileData(QByteArray("ab\xC3")), QString::fromUtf16(u"ab\u00C3"));
}

TEST(ORVFImportTextDecoding, EmptyDataIsEmptyText)
{
    const std::optional<QString> decoded = orvfStringWithImportFileData(QByteArray());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->isEmpty());
}

TEST(ORVFImportTextDecoding, AMarkedTextInvalidInItsEncodingFails)
{
    // Once a mark is found there is no fallback to Windows-1252, although E9 would be valid there.
    // The preset 99 shows that a failure resets the encoding to 0.
    ORVFStringEncoding used = 99;
    // A UTF-8 mark before bytes that are no UTF-8.
    EXPECT_FALSE(orvfStringWithImportFileData(QByteArray("\xEF\xBB\xBF"
                                                         "Caf\xE9"),
                                              &used)
                     .has_value());
    EXPECT_EQ(used, 0U);
}

} // namespace
