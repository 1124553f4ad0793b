// The amount of a check in words: the table of amounts, negative amounts, a rounding that carries
// into the whole part, the largest 32-bit whole part and beyond, a currency without minor units.
#include "ImportExport/CheckPrinting/ORVCheckPrintingAmountInWords.h"

#include <gtest/gtest.h>

namespace {

// The value is text so that amounts like 1.996 reach the decimal exactly, without a detour through
// binary floating point.
struct AmountInWordsCase {
    const char* value;
    const char* words;
};

class CheckPrintingAmountInWords : public ::testing::TestWithParam<AmountInWordsCase> {};

TEST_P(CheckPrintingAmountInWords, WritesTheAmountInWords)
{
    const AmountInWordsCase& row = GetParam();
    // Converted to a standard string, so the comparison is by content and a failure prints
    // readable text. Spaces count: the leading and the doubled ones are part of the expected
    // result.
    EXPECT_EQ(ORVCheckPrintingAmountInWords::writtenStringFromValue(orv::Decimal::fromString(QString::fromLatin1(row.value))).toStdString(),
              row.words);
}

// Each group of three digits is written with a space before it. A tens or hundreds word brings its
// own trailing space, so 20 gives " Twenty " followed by " and 00/100", while 21 has no double
// space. An amount that rounds to nothing is just "Zero", without cents, but 0.50 has an empty
// whole part and keeps "  and 50/100". 1.996 rounds to 2.00 before it is split, so the words say
// two. 2147483647 is the largest signed 32-bit value, and 5000000000 is beyond the unsigned range
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckPrintingAmountInWords,
    ::testing::Values(AmountInWordsCase{"0", "Zero"}, AmountInWordsCase{"0.004", "Zero"}, AmountInWordsCase{"-0.004", "Zero"},
                      AmountInWordsCase{"0.50", "  and 50/100"}, AmountInWordsCase{"7", " Seven and 00/100"},
                      AmountInWordsCase{"20", " Twenty  and 00/100"}, AmountInWordsCase{"21", " Twenty One and 00/100"},
                      AmountInWordsCase{"100", " One Hundred  and 00/100"}, AmountInWordsCase{"105", " One Hundred Five and 00/100"},
                      AmountInWordsCase{"1000", " One Thousand  and 00/100"},
                      AmountInWordsCase{"1234.56", " One Thousand Two Hundred Thirty Four and 56/100"},
                      AmountInWordsCase{"1200345.67", " One Million Two Hundred  Thousand Three Hundred Forty Five and 67/100"},
                      // Negative amounts read as their absolute value.
                      AmountInWordsCase{"-7", " Seven and 00/100"},
                      AmountInWordsCase{"-1234.56", " One Thousand Two Hundred Thirty Four and 56/100"},
                      AmountInWordsCase{"-0.05", "  and 05/100"},
                      // Rounded to cents once, half away from zero: the carry reaches the words.
                      AmountInWordsCase{"1.996", " Two and 00/100"}, AmountInWordsCase{"0.995", " One and 00/100"},
                      AmountInWordsCase{"-1.995", " Two and 00/100"}, AmountInWordsCase{"19.994", " Nineteen and 99/100"},
                      AmountInWordsCase{"2147483647",
                                        " Two Billion One Hundred Forty Seven Million Four Hundred Eighty Three Thousand "
                                        "Six Hundred Forty Seven and 00/100"},
                      AmountInWordsCase{"5000000000", " Five Billion  and 00/100"},
                      AmountInWordsCase{"1000000000000", " One Trillion  and 00/100"},
                      // A whole amount of a currency without minor units.
                      AmountInWordsCase{"1234", " One Thousand Two Hundred Thirty Four and 00/100"}));

TEST(CheckPrintingAmountInWordsParts, AnswersEachWordTable)
{
    EXPECT_EQ(ORVCheckPrintingAmountInWords::stringForSingleDigit(0), QString(""));
    // Qt treats a null and an empty string as equal, so this check is what tells the valid digit
    // 0, with an empty word, from a number outside the table, which gives a null string.
    EXPECT_FALSE(ORVCheckPrintingAmountInWords::stringForSingleDigit(0).isNull());
    EXPECT_EQ(ORVCheckPrintingAmountInWords::stringForSingleDigit(13), QStringLiteral("Thirteen"));
    EXPECT_EQ(ORVCheckPrintingAmountInWords::stringForSingleDigit(19), QStringLiteral("Nineteen"));
    // The table covers 0 to 19; the neighbours on both sides, 20 and -1, answer null.
    EXPECT_TRUE(ORVCheckPrintingAmountInWords::stringForSingleDigit(20).isNull());
    EXPECT_TRUE(ORVCheckPrintingAmountInWords::stringForSingleDigit(-1).isNull());
    // The argument is the tens digit, not the amount: 4 stands for forty, and 10 is no digit.
    EXPECT_EQ(ORVCheckPrintingAmountInWords::stringForTensDigit(4), QStringLiteral("Forty"));
    EXPECT_TRUE(ORVCheckPrintingAmountInWords::stringForTensDigit(10).isNull());
    // The argument counts groups of three digits above the lowest: 1 is thousands and 6 is
    // quintillions. Group 0 has no name, so it answers null like 7.
    EXPECT_EQ(ORVCheckPrintingAmountInWords::stringForLargeAmount(1), QStringLiteral("Thousand"));
    EXPECT_EQ(ORVCheckPrintingAmountInWords::stringForLargeAmount(6), QStringLiteral("Quintillion"));
    EXPECT_TRUE(ORVCheckPrintingAmountInWords::stringForLargeAmount(0).isNull());
    EXPECT_TRUE(ORVCheckPrintingAmountInWords::stringForLargeAmount(7).isNull());
    EXPECT_EQ(ORVCheckPrintingAmountInWords::convertLessThanOneThousand(999), QStringLiteral("Nine Hundred Ninety Nine"));
    // The remainder 10 is below twenty and comes from the single-digit table, so no trailing space
    // is left, unlike 90 below.
    EXPECT_EQ(ORVCheckPrintingAmountInWords::convertLessThanOneThousand(110), QStringLiteral("One Hundred Ten"));
    EXPECT_EQ(ORVCheckPrintingAmountInWords::convertLessThanOneThousand(90), QStringLiteral("Ninety "));
}

TEST(CheckPrintingAmountInWordsParts, NotANumberGivesNoWords)
{
    // Distinct from zero, which is written as "Zero".
    EXPECT_TRUE(ORVCheckPrintingAmountInWords::writtenStringFromValue(orv::Decimal::notANumber()).isEmpty());
}

} // namespace
