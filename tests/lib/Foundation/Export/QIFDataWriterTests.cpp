/*
 * Checks the QIF text that ORVFQIFDataWriter puts into its memory buffer, either against whole
 * fixture files or against short strings spelled out in the test. Most writers come from
 * makeQifWriter, which has already called beginWriting, and written then decodes the buffer for
 * the comparison. A comparison covers everything a writer has received since it was made, so the
 * table tests make a fresh writer for each row. The two register tests follow the full nesting of
 * begin and end calls, while the smaller ones call single write methods outside any list.
 * readSplits goes the other way and parses the output back into splits.
 */
#include "Foundation/Export/ORVFQIFDataWriter.h"

#include "ExportTestSupport.h"

#include <ostream>
#include <vector>

using exporttest::dec;
using exporttest::noonUtc;

namespace {
// A writer into memory with explicit locale and time zone, so that no test depends on the machine.
std::unique_ptr<ORVFQIFDataWriter> makeQifWriter(const QString& localeId = QStringLiteral("en_US"))
{
    auto writer = std::make_unique<ORVFQIFDataWriter>();
    writer->setDateFormatter(ORVFQIFDataWriter::makeDefaultDateFormatter(localeId, QStringLiteral("UTC")));
    writer->setAmountFormatter(ORVFQIFDataWriter::makeDefaultAmountFormatter(localeId));
    // EXPECT_TRUE is used because gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one. A failed open is reported, yet the writer is still handed
    // back.
    EXPECT_TRUE(writer->beginWriting());
    return writer;
}

// Decodes as UTF-8 whatever encoding the writer is set to. That also suits the ASCII test, because
// ASCII bytes are valid UTF-8.
QString written(const ORVFQIFDataWriter& writer)
{
    return QString::fromUtf8(writer.memoryData());
}
} // namespace

// Writes one register in file order: the account list, the category list, then the transactions of
// a single account. Each list is closed before the next one is opened.
TEST(QIFDataWriter, WritesBankRegisterWithSplitsAndTransfers)
{
    auto writer = makeQifWriter();
    ORVFQIFDataWriter& w = *writer;
    ASSERT_TRUE(w.beginAccountList());
    ASSERT_TRUE(w.writeAccountName(QStringLiteral("Checking"), ORVFQIFAccountTypeBank, QStringLiteral("Everyday account"), dec("1234.50"),
                                   std::nullopt, std::nullopt));
    ASSERT_TRUE(w.writeAccountName(QStringLiteral("Visa"), ORVFQIFAccountTypeCreditCard, QStringLiteral(""), dec("-250.75"), dec("5000.00"),
                                   std::nullopt));
    ASSERT_TRUE(w.endAccountList());
    ASSERT_TRUE(w.beginCategoryList());
    ASSERT_TRUE(w.writeCategoryName(QStringLiteral("Groceries"), ORVFQIFCategoryTypeExpense, std::nullopt, true, QStringLiteral("1040")));
    ASSERT_TRUE(
        w.writeCategoryName(QStringLiteral("Salary"), ORVFQIFCategoryTypeIncome, QStringLiteral("Monthly pay"), false, std::nullopt));
    ASSERT_TRUE(w.endCategoryList());

    ASSERT_TRUE(w.beginTransactionListAccountName(QStringLiteral("Checking"), ORVFQIFAccountTypeBank));
    // The values contain characters that the format uses itself: a line break in the memo, a slash
    // in the category and a colon in a tag. The table in CategoryLineOfTransactionsAndSplitItems
    // spells out how slashes and colons are replaced.
    ASSERT_TRUE(w.writeNonInvestmentTransactionAmount(
        dec("-1234.5"), noonUtc(2021, 1, 5), ORVFQIFClearedStateCleared, QStringLiteral("1001"), QStringLiteral("Smith, Jones & Co."),
        QStringLiteral("Rent for January\npaid early"), QStringLiteral("1 Main St"), QStringLiteral("Housing/Rent"),
        {QStringLiteral("home"), QStringLiteral("fixed:cost")}));
    ASSERT_TRUE(w.endTransaction());

    // The items below add up to this total without its sign: 100 + 15.5 + 4.5 = 120. They are
    // passed as positive numbers and written negated, so the written parts sum to -120 as well.
    ASSERT_TRUE(w.writeNonInvestmentSplitTransactionAmount(dec("-120"), noonUtc(2021, 1, 6), ORVFQIFClearedStateReconciled, std::nullopt,
                                                           QStringLiteral("Corner Shop"), QStringLiteral("Weekly shop"), std::nullopt));
    ASSERT_TRUE(w.writeNonInvestmentSplitItemAmount(dec("100"), QStringLiteral("Food"), QStringLiteral("Groceries"), {}));
    ASSERT_TRUE(w.writeNonInvestmentSplitItemAmount(dec("15.5"), QStringLiteral("Household"), QStringLiteral("Home/Cleaning"),
                                                    {QStringLiteral("weekly")}));
    ASSERT_TRUE(w.writeNonInvestmentSplitTransferItemAmount(dec("4.5"), QStringLiteral("Set aside"), QStringLiteral("Savings"), {}));
    // One call closes the transaction together with its three items, which have no end call of
    // their own.
    ASSERT_TRUE(w.endTransaction());

    ASSERT_TRUE(w.writeNonInvestmentTransferAmount(dec("500"), noonUtc(2021, 1, 7), ORVFQIFClearedStateNone, std::nullopt,
                                                   QStringLiteral("Monthly saving"), std::nullopt, std::nullopt, QStringLiteral("Savings"),
                                                   {QStringLiteral("plan:2021")}));
    ASSERT_TRUE(w.endTransaction());
    // Amount and texts are absent here, so the fixture fixes how a transaction with little more
    // than a date looks. The cleared state is a bare number instead of one of the named constants.
    ASSERT_TRUE(w.writeNonInvestmentTransactionAmount(std::nullopt, noonUtc(2021, 1, 8), 9, std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, {}));
    ASSERT_TRUE(w.endTransaction());
    ASSERT_TRUE(w.endTransactionList());
    ASSERT_TRUE(w.endWriting());

    // Both sides are compared as std::string, for which gtest prints a readable line-by-line
    // difference when a long text does not match.
    EXPECT_EQ(w.memoryData().toStdString(), exporttest::fixtureBytes(QStringLiteral("bank-register.qif")).toStdString());
}

// Puts the investment register, the security list and the price list into one buffer, so the
// fixture also fixes how the three sections follow each other.
TEST(QIFDataWriter, WritesInvestmentRegisterSecuritiesAndPrices)
{
    auto writer = makeQifWriter();
    ORVFQIFDataWriter& w = *writer;
    ASSERT_TRUE(w.beginTransactionListAccountName(QStringLiteral("Retirement Fund"), ORVFQIFAccountTypeRetirement));
    // The last amount is the product of the first two, 12.3456 × 10 = 123.456, and does not
    // include the 4.95. The transfer below follows the same pattern with 1250.125 × 8.125 =
    // 10157.265625. These figures have more than two decimals, so rounding to cents would show up
    // against the fixture.
    ASSERT_TRUE(w.writeInvestmentTransactionType(ORVFQIFInvestmentActionBuy, QStringLiteral("Acme Corp"), noonUtc(2021, 1, 5),
                                                 dec("12.3456"), dec("10"), dec("4.95"), dec("123.456"), ORVFQIFClearedStateCleared,
                                                 std::nullopt, QStringLiteral("First buy"), QStringLiteral("Investments")));
    ASSERT_TRUE(w.endTransaction());
    ASSERT_TRUE(w.writeInvestmentTransferType(ORVFQIFInvestmentActionBuyX, QStringLiteral("Acme Corp"), noonUtc(2021, 1, 6),
                                              dec("1250.125"), dec("8.125"), dec("0"), dec("10157.265625"), ORVFQIFClearedStateNone,
                                              QStringLiteral("Broker"), std::nullopt, QStringLiteral("Checking"), dec("10157.265625")));
    ASSERT_TRUE(w.endTransaction());
    ASSERT_TRUE(w.writeInvestmentSplitSecurity(QStringLiteral("Acme Corp"), noonUtc(2021, 1, 7), dec("2"), ORVFQIFClearedStateReconciled,
                                               QStringLiteral("Two for one")));
    ASSERT_TRUE(w.endTransaction());
    // A dividend has only a total, so the other three figures are passed as absent. The transfer
    // above passes dec("0") instead, which covers a zero that is present.
    ASSERT_TRUE(w.writeInvestmentTransactionType(ORVFQIFInvestmentActionDiv, QStringLiteral("Acme Corp"), noonUtc(2021, 1, 8), std::nullopt,
                                                 std::nullopt, std::nullopt, dec("17.4"), ORVFQIFClearedStateNone, std::nullopt,
                                                 std::nullopt, std::nullopt));
    ASSERT_TRUE(w.endTransaction());
    ASSERT_TRUE(w.endTransactionList());

    ASSERT_TRUE(w.beginSecurityList());
    ASSERT_TRUE(
        w.writeSecurityName(QStringLiteral("Acme Corp"), QStringLiteral("ACME"), ORVFQIFSecurityTypeStock, ORVFQIFSecurityRiskTypeGrowth));
    ASSERT_TRUE(w.writeSecurityName(QStringLiteral("City Bond 2030"), QStringLiteral("CB30"), ORVFQIFSecurityTypeBond, 3));
    // Both texts are absent and the codes are plain numbers. As TextsOfCodes shows, some codes
    // have no text at all, so a security record has to cope with missing names.
    ASSERT_TRUE(w.writeRawSecurityName(std::nullopt, std::nullopt, 7, 5));
    ASSERT_TRUE(w.endSecurityList());

    ASSERT_TRUE(w.beginSecurityPriceList());
    // Prices are grouped into blocks inside the one price list: ACME has a block with two prices,
    // CB30 a block with one. Each block needs its own begin and end call.
    ASSERT_TRUE(w.beginSecurityPrices());
    ASSERT_TRUE(w.writeSecurityPriceSymbol(QStringLiteral("ACME"), dec("12.3456"), noonUtc(2021, 1, 5)));
    ASSERT_TRUE(w.writeSecurityPriceSymbol(QStringLiteral("ACME"), dec("1250.125"), noonUtc(2021, 1, 6)));
    ASSERT_TRUE(w.endSecurityPrices());
    ASSERT_TRUE(w.beginSecurityPrices());
    ASSERT_TRUE(w.writeRawSecurityPriceSymbol(QStringLiteral("CB30"), dec("99.5"), noonUtc(2021, 1, 6)));
    ASSERT_TRUE(w.endSecurityPrices());
    ASSERT_TRUE(w.endSecurityPriceList());

    EXPECT_EQ(w.memoryData().toStdString(), exporttest::fixtureBytes(QStringLiteral("investment-register.qif")).toStdString());
}

// Sends each combination of account, category and tags through a transaction and through a split
// item. Both must form the same text and differ only in the leading letter, L or S.
TEST(QIFDataWriter, CategoryLineOfTransactionsAndSplitItems)
{
    // The expected line is stored without its leading letter, since each half of the test adds its
    // own.
    struct Case {
        const char* name;
        std::optional<QString> account;
        std::optional<QString> category;
        QStringList tags;
        QString line; // null: no line
    };
    // Tags follow a slash and are joined by colons, so these characters become hyphens inside
    // values: Auto/Fuel with the tag trip:May gives Auto-Fuel/trip-May. An account is put in
    // brackets and displaces the category. Tags without account or category keep their slash,
    // which gives /x.
    const QList<Case> cases = {
        {"transfer with two tags", QStringLiteral("Savings"), std::nullopt, {"a", "b"}, QStringLiteral("[Savings]/a:b")},
        {"account wins over category", QStringLiteral("Savings"), QStringLiteral("Food"), {}, QStringLiteral("[Savings]")},
        {"slash in category, colon in tag", std::nullopt, QStringLiteral("Auto/Fuel"), {"trip:May"}, QStringLiteral("Auto-Fuel/trip-May")},
        {"tags only", std::nullopt, std::nullopt, {"x"}, QStringLiteral("/x")},
        {"nothing", std::nullopt, std::nullopt, {}, QString()},
        {"line break in a category", std::nullopt, QStringLiteral("Gifts\nFamily"), {}, QStringLiteral("Gifts Family")},
    };
    for (const Case& c : cases) {
        auto writer = makeQifWriter();
        ASSERT_TRUE(writer->writeRawNonInvestmentTransactionAmount(dec("1"), noonUtc(2021, 1, 5), 0, std::nullopt, std::nullopt,
                                                                   std::nullopt, std::nullopt, c.account, c.category, c.tags));
        // Testing isNull keeps "no line expected" apart from a line with empty text. The raw
        // method does not close the record, so no ^ line is expected.
        const QString expectedLines = QStringLiteral("D1/5/21\nT1.00\n") + (c.line.isNull() ? QString() : "L" + c.line + "\n");
        EXPECT_EQ(written(*writer), expectedLines) << c.name;

        // A second writer is needed because the first buffer already holds the transaction.
        auto splitWriter = makeQifWriter();
        ASSERT_TRUE(splitWriter->writeRawNonInvestmentSplitItemAmount(dec("-25"), std::nullopt, c.account, c.category, c.tags));
        // Split items are written with the opposite sign: -25 goes in and $25.00 comes out. The
        // category line, if there is one, comes before the amount.
        const QString expectedSplit = (c.line.isNull() ? QString() : "S" + c.line + "\n") + QStringLiteral("$25.00\n");
        EXPECT_EQ(written(*splitWriter), expectedSplit) << c.name;
    }
}

// Beginning a transaction list first writes the account as a record of its own and then the type
// header. The two names can differ: mutual fund and retirement accounts keep their own name on the
// T line but share !Type:Invst.
TEST(QIFDataWriter, HeadersOfTransactionLists)
{
    struct Case {
        qint32 type;
        const char* expected;
    };
    // The last row passes 42, which is treated as Bank on both lines. stringForAccountType falls
    // back in the same way for -1.
    const QList<Case> cases = {
        {ORVFQIFAccountTypeBank, "!Account\nNA\nTBank\n^\n!Type:Bank\n"},
        {ORVFQIFAccountTypeCash, "!Account\nNA\nTCash\n^\n!Type:Cash\n"},
        {ORVFQIFAccountTypeInvestment, "!Account\nNA\nTInvst\n^\n!Type:Invst\n"},
        {ORVFQIFAccountTypeMutualFund, "!Account\nNA\nTMutualFund\n^\n!Type:Invst\n"},
        {ORVFQIFAccountTypeRetirement, "!Account\nNA\nT401k/403B\n^\n!Type:Invst\n"},
        {ORVFQIFAccountTypeOtherLiability, "!Account\nNA\nTOth L\n^\n!Type:Oth L\n"},
        {42, "!Account\nNA\nTBank\n^\n!Type:Bank\n"},
    };
    for (const Case& c : cases) {
        auto writer = makeQifWriter();
        ASSERT_TRUE(writer->beginTransactionListAccountName(QStringLiteral("A"), c.type));
        EXPECT_EQ(written(*writer), QString::fromLatin1(c.expected)) << c.type;
    }
}

// Plain numbers pin the mapping from code to text independently of the named constants, so a
// renumbered constant does not change what is checked here.
TEST(QIFDataWriter, TextsOfCodes)
{
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(1), QStringLiteral("Buy"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(9), QStringLiteral("CGLong"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(23), QStringLiteral("ReinvDiv"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(29), QStringLiteral("XIn"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(36), QStringLiteral("StkSplit"));
    // 0 and 37 lie on either side of the action codes checked above, and both give Cash.
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(0), QStringLiteral("Cash"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForInvestmentAction(37), QStringLiteral("Cash"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForAccountType(6), QStringLiteral("Oth A"));
    EXPECT_EQ(ORVFQIFDataWriter::stringForAccountType(-1), QStringLiteral("Bank"));
    EXPECT_EQ(ORVFQIFDataWriter::securityTypeNameFromType(2), QStringLiteral("Mutual Fund"));
    EXPECT_EQ(ORVFQIFDataWriter::securityTypeNameFromType(3), QStringLiteral("CD"));
    // Unlike the lookups above, these have codes without a text and give a null string. QString
    // treats null and empty as equal, so the check would accept an empty string too.
    EXPECT_EQ(ORVFQIFDataWriter::securityTypeNameFromType(4), QString());
    EXPECT_EQ(ORVFQIFDataWriter::securityRiskNameFromRiskType(1), QString());
}

// Two is the least number of fraction digits, not the greatest. So 1234.5 is filled up to
// 1,234.50, while 12.3456 keeps its four decimals and is not rounded.
TEST(QIFDataWriter, AmountsKeepEveryDigitInEachLocale)
{
    // Amounts are held as text and converted by dec, because a double could not hold the row with
    // 38 digits exactly.
    struct Case {
        const char* locale;
        const char* amount;
        QString text;
    };
    const QList<Case> cases = {
        {"en_US", "1234.5", QStringLiteral("1,234.50")},
        {"en_US", "12.3456", QStringLiteral("12.3456")},
        {"en_US", "-0.000001", QStringLiteral("-0.000001")},
        {"en_US", "1234567.125", QStringLiteral("1,234,567.125")},
        {"en_US", "123456789012345678901234.56789012345678", QStringLiteral("123,456,789,012,345,678,901,234.56789012345678")},
        {"de_DE", "1234.5", QStringLiteral("1.234,50")},
        {"de_DE", "12.3456", QStringLiteral("12,3456")},
    };
    for (const Case& c : cases) {
        auto writer = makeQifWriter(QString::fromLatin1(c.locale));
        ASSERT_TRUE(writer->writeRawInvestmentTransactionType(ORVFQIFInvestmentActionBuy, std::nullopt, noonUtc(2021, 1, 5), dec(c.amount),
                                                              std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt,
                                                              std::nullopt, std::nullopt));
        const QStringList lines = written(*writer).split(QLatin1Char('\n'));
        // Stops the test before lines[2] could read past the end. With the security absent, the
        // price is on the third line.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[2], "I" + c.text) << c.locale << " " << c.amount;
    }
}

// Order, separators and leading zeros come from the locale: the same day is 1/5/21 in one and
// 05.01.21 in the other.
TEST(QIFDataWriter, DatesFollowTheLocalesShortStyle)
{
    auto us = makeQifWriter(QStringLiteral("en_US"));
    EXPECT_EQ(us->dateFormatter().stringFromDate(noonUtc(2021, 1, 5)), QStringLiteral("1/5/21"));
    auto german = makeQifWriter(QStringLiteral("de_DE"));
    EXPECT_EQ(german->dateFormatter().stringFromDate(noonUtc(2021, 1, 5)), QStringLiteral("05.01.21"));
}

// Commas separate the fields of a price line, so a German 1.234,50 would read as two fields. The
// price is therefore expected as 1234.50, without grouping, while the quoted date keeps its German
// form.
TEST(QIFDataWriter, PriceLinesNeverCarryACommaInThePrice)
{
    auto german = makeQifWriter(QStringLiteral("de_DE"));
    ASSERT_TRUE(german->writeSecurityPriceSymbol(QStringLiteral("ACME"), dec("1234.5"), noonUtc(2021, 1, 5)));
    // An absent symbol still gives a quoted empty field, which keeps the price in second place.
    ASSERT_TRUE(german->writeSecurityPriceSymbol(std::nullopt, dec("7.25"), noonUtc(2021, 1, 6)));
    EXPECT_EQ(written(*german), QStringLiteral("\"ACME\",1234.50,\"05.01.21\"\n\"\",7.25,\"06.01.21\"\n"));
    EXPECT_EQ(german->amountFormatter().stringFromNumber(dec("1234.5")), QStringLiteral("1.234,50"))
        << "the writer's own formatter is left as it was";
}

// Each QIF value takes one line and a line with ^ ends the record, so a break inside a value could
// start a false field or end the record early. The payee below is the sharpest case: its ^ must
// stay on the P line.
TEST(QIFDataWriter, LineBreaksInValuesNeverSplitARecord)
{
    auto writer = makeQifWriter();
    ASSERT_TRUE(writer->writeExportHeaderName(QStringLiteral("Type"), QStringLiteral("Cat\n")));
    ASSERT_TRUE(writer->writeCategoryName(QStringLiteral("Gifts\r\nFamily"), ORVFQIFCategoryTypeExpense, QStringLiteral("For\nbirthdays"),
                                          false, std::nullopt));
    ASSERT_TRUE(writer->writeNonInvestmentTransactionAmount(dec("5"), noonUtc(2021, 1, 5), 0, QStringLiteral("1\n2"),
                                                            QStringLiteral("Shop\n^"), QStringLiteral("a\u2028b"), std::nullopt,
                                                            std::nullopt, {QStringLiteral("t\nu")}));
    // The break at the end of the header value becomes a space and is not trimmed. The \r\n pair
    // gives one space, not two. The category closes its own record with ^, whereas the transaction
    // stays open because endTransaction is not called.
    EXPECT_EQ(written(*writer),
              QStringLiteral("!Type:Cat \n"
                             "NGifts Family\nE\nDFor birthdays\n^\n"
                             "D1/5/21\nT5.00\nN1 2\nPShop ^\nMa b\nL/t u\n"));
}

TEST(QIFDataWriter, RecordThatCannotBeEncodedIsNotWritten)
{
    auto writer = makeQifWriter();
    // The encoding is changed after beginWriting and still takes effect, so it applies to later
    // writes and is not fixed when the stream is opened.
    writer->setEncoding(ORVFASCIIStringEncoding);
    // This record fits into ASCII and goes first, so the final comparison shows both that it
    // survives and that no part of the failed one follows it.
    ASSERT_TRUE(writer->writeCategoryName(QStringLiteral("Food"), ORVFQIFCategoryTypeExpense, std::nullopt, false, std::nullopt));
    orv::Error error;
    EXPECT_FALSE(writer->writeCategoryName(QStringLiteral("Café"), ORVFQIFCategoryTypeExpense, std::nullopt, false, std::nullopt, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 517));
    EXPECT_EQ(error.userInfo().value(orv::NSStringEncodingErrorKey).toULongLong(), ORVFASCIIStringEncoding);
    EXPECT_EQ(written(*writer), QStringLiteral("NFood\nE\n^\n"));
}

// Uses a bare writer, since makeQifWriter would replace the very formatters whose defaults are
// checked. The properties read here do not include the locale, which may differ between machines.
TEST(QIFDataWriter, DefaultsAreMadeOnFirstUse)
{
    ORVFQIFDataWriter writer;
    EXPECT_EQ(writer.encoding(), ORVFUTF8StringEncoding);
    EXPECT_EQ(writer.amountFormatter().numberStyle(), orv::NumberFormatter::Style::Decimal);
    EXPECT_EQ(writer.amountFormatter().minimumFractionDigits(), 2);
    EXPECT_EQ(writer.securityAmountFormatter().minimumFractionDigits(), 2);
    EXPECT_EQ(writer.dateFormatter().dateStyle(), orv::DateFormatter::Style::Short);
    EXPECT_EQ(writer.dateFormatter().timeStyle(), orv::DateFormatter::Style::None);
    EXPECT_EQ(writer.dateFormatter().calendarIdentifier(), QStringLiteral("gregorian"));
    ASSERT_TRUE(writer.beginWriting());
    ASSERT_TRUE(writer.beginSecurityList());
    EXPECT_EQ(writer.memoryData(), QByteArray("!Type:Security\n"));
}

namespace {
// A memo or amount whose line is missing stays null, which compares equal to the empty strings in
// the expected values.
struct ReadSplit {
    QString category;
    QString memo;
    QString amount;
    friend bool operator==(const ReadSplit&, const ReadSplit&) = default;
};

// Lets gtest print splits as text when a comparison fails. It must be in the namespace of
// ReadSplit, because gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ReadSplit& split)
{
    return out << "{" << split.category.toStdString() << ", " << split.memo.toStdString() << ", " << split.amount.toStdString() << "}";
}

// Reads split lines the way QIF readers do: an S line opens a split, and E and $ lines belong to
// the split that is open (lines before the first S have no split to go to and are dropped).
std::vector<ReadSplit> readSplits(const QString& text)
{
    std::vector<ReadSplit> splits;
    // Skipping empty parts drops the piece after the last line break and guarantees that
    // line.front() has a character to read.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QChar code = line.front();
        const QString value = line.mid(1);
        if (code == u'S')
            splits.push_back({value, {}, {}});
        else if (code == u'E' && !splits.empty())
            splits.back().memo = value;
        else if (code == u'$' && !splits.empty())
            splits.back().amount = value;
    }
    return splits;
}
} // namespace

// If a memo were written ahead of its category, readSplits would drop Food and attach Set aside to
// Household. Splits without a memo are mixed in so that such a shift becomes visible.
TEST(QIFDataWriter, SplitMemosBelongToTheirOwnSplits)
{
    auto writer = makeQifWriter();
    ASSERT_TRUE(writer->writeNonInvestmentSplitItemAmount(dec("100"), QStringLiteral("Food"), QStringLiteral("Groceries"), {}));
    ASSERT_TRUE(writer->writeNonInvestmentSplitItemAmount(dec("15.5"), std::nullopt, QStringLiteral("Household"), {}));
    ASSERT_TRUE(writer->writeNonInvestmentSplitTransferItemAmount(dec("4.5"), QStringLiteral("Set aside"), QStringLiteral("Savings"), {}));
    // An empty memo and an absent one give the same ReadSplit, whether or not an E line is
    // written.
    ASSERT_TRUE(writer->writeNonInvestmentSplitItemAmount(dec("1"), QStringLiteral(""), QStringLiteral("Fees"), {}));
    EXPECT_EQ(
        readSplits(written(*writer)),
        (std::vector<ReadSplit>{
            {"Groceries", "Food", "-100.00"}, {"Household", "", "-15.50"}, {"[Savings]", "Set aside", "-4.50"}, {"Fees", "", "-1.00"}}));
    // Each split is written category, memo, amount.
    auto single = makeQifWriter();
    // readSplits accepts memo and amount in either order after the S line, so only this exact text
    // fixes the order of all three.
    ASSERT_TRUE(single->writeNonInvestmentSplitItemAmount(dec("2"), QStringLiteral("Note"), QStringLiteral("Misc"), {}));
    EXPECT_EQ(written(*single), QStringLiteral("SMisc\nENote\n$-2.00\n"));
}
