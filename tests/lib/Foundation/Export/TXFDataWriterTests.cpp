/*
 * Checks the TXF records of ORVFTXFDataWriter: a whole report against a fixture, and then column
 * widths, number formats, dates and failed writes one by one. makeTxfWriter supplies an opened
 * writer with fixed formatters. Tests compare either the whole buffer through written or, for
 * column layout, only the line found by descriptionLine. The records here are complete after a
 * single call, so there are no begin and end calls around them.
 */
#include "Foundation/Export/ORVFTXFDataWriter.h"

#include "ExportTestSupport.h"

using exporttest::dec;
using exporttest::noonUtc;

namespace {
// The date formatter takes only a time zone, because its pattern does not depend on the locale.
// Amounts and shares do follow the locale and get separate formatters, since they differ in their
// least number of fraction digits.
std::unique_ptr<ORVFTXFDataWriter> makeTxfWriter(const QString& localeId = QStringLiteral("en_US"))
{
    auto writer = std::make_unique<ORVFTXFDataWriter>();
    writer->setDateFormatter(ORVFTXFDataWriter::makeDefaultDateFormatter(QStringLiteral("UTC")));
    writer->setAmountFormatter(ORVFTXFDataWriter::makeDefaultAmountFormatter(localeId));
    writer->setSecuritySharesFormatter(ORVFTXFDataWriter::makeDefaultSharesFormatter(localeId));
    EXPECT_TRUE(writer->beginWriting());
    return writer;
}

std::string written(const ORVFTXFDataWriter& writer)
{
    return writer.memoryData().toStdString();
}

// The description line of the only detail record written.
QString descriptionLine(const ORVFTXFDataWriter& writer)
{
    // Returns the line with its trailing spaces, which are part of the last column. If there is no
    // X line the result is null, and the comparison in the caller fails.
    for (const QString& line : QString::fromUtf8(writer.memoryData()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('X')))
            return line;
    }
    return QString();
}
} // namespace

TEST(TXFDataWriter, WritesATaxReport)
{
    auto writer = makeTxfWriter();
    ORVFTXFDataWriter& w = *writer;
    ASSERT_TRUE(w.writeForHeaderAppName(QStringLiteral("Tallora"), noonUtc(2021, 1, 5)));
    ASSERT_TRUE(w.writeSummaryForTaxFormCopy(1, 1, QStringLiteral("256"), dec("1234.5")));
    ASSERT_TRUE(w.writeDetailForTaxFormCopy(1, 1, QStringLiteral("273"), dec("-45"), noonUtc(2021, 1, 4), QStringLiteral("Checking"),
                                            QStringLiteral("1001"), QStringLiteral("Dr. Smith"), QStringLiteral("Annual checkup"),
                                            QStringLiteral("Medical")));
    // This account text is longer than its 30 columns, while the payee fills its 40 exactly. The
    // record above has short texts that need padding.
    ASSERT_TRUE(w.writeDetailForTaxFormCopy(
        1, 1, QStringLiteral("273"), dec("-1200.125"), noonUtc(2021, 1, 6), QStringLiteral("Joint account held with a partner at the bank"),
        std::nullopt, QStringLiteral("Memorial Hospital Patient Billing Office"), std::nullopt, QStringLiteral("Medical and dental care")));
    ASSERT_TRUE(w.writeCapitalGainsLongForSecurityName(QStringLiteral("Acme Corp"), 1, 1, dec("10"), dec("1000"), dec("1523.75"),
                                                       noonUtc(2019, 3, 15), noonUtc(2021, 1, 4)));
    ASSERT_TRUE(w.writeCapitalGainsShortForSecurityName(QStringLiteral("City Bond"), 1, 2, dec("12.5"), dec("500"), dec("487.125"),
                                                        noonUtc(2020, 6, 1), noonUtc(2021, 1, 4)));
    EXPECT_EQ(written(w), exporttest::fixtureBytes(QStringLiteral("tax-report.txf")).toStdString());
}

TEST(TXFDataWriter, DescriptionColumnsLineUp)
{
    struct Case {
        const char* name;
        std::optional<QString> account;
        std::optional<QString> payee;
        QString expectedAccount;
        QString expectedPayee;
    };
    const QString forty = QStringLiteral("P").repeated(40);
    // Account texts fill 30 columns and payees 40: Joint account has 13 characters and gets 17
    // spaces. Width counts characters, not QChar units, so 31 emoji, which are 62 units, are cut
    // to 30 emoji or 60 units.
    const QList<Case> cases = {
        {"ten characters get twenty spaces", QStringLiteral("0123456789"), forty,
         QStringLiteral("0123456789") + QString(20, QLatin1Char(' ')), forty},
        {"longer texts are cut", QStringLiteral("A").repeated(45), forty + QStringLiteral("Q"), QStringLiteral("A").repeated(30), forty},
        {"absent texts are spaces", std::nullopt, std::nullopt, QString(30, QLatin1Char(' ')), QString(40, QLatin1Char(' '))},
        {"line breaks become spaces", QStringLiteral("Joint\naccount"), QStringLiteral("a\r\nb"),
         QStringLiteral("Joint account") + QString(17, QLatin1Char(' ')), QStringLiteral("a b") + QString(37, QLatin1Char(' '))},
        {"a surrogate pair is one character and never split", QStringLiteral("💰").repeated(31), std::nullopt,
         QStringLiteral("💰").repeated(30), QString(40, QLatin1Char(' '))},
    };
    for (const Case& c : cases) {
        auto writer = makeTxfWriter();
        ASSERT_TRUE(writer->writeDetailForTaxFormCopy(1, 3, QStringLiteral("273"), dec("1"), noonUtc(2021, 1, 5), c.account,
                                                      QStringLiteral("12"), c.payee, std::nullopt, std::nullopt))
            << c.name;
        // One space separates the columns. The number 12 is padded to 6, which with the separator
        // makes five spaces after it. The two absent texts at the end still take up 40 and 15
        // spaces.
        const QString expected = QStringLiteral("X01/05/2021 ") + c.expectedAccount + QStringLiteral(" 12     ") + c.expectedPayee
            + QLatin1Char(' ') + QString(40, QLatin1Char(' ')) + QLatin1Char(' ') + QString(15, QLatin1Char(' '));
        EXPECT_EQ(descriptionLine(*writer).toStdString(), expected.toStdString()) << c.name;
    }
}

TEST(TXFDataWriter, PadString)
{
    EXPECT_EQ(ORVFTXFDataWriter::padString(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
    // padString only fills up and returns longer text whole, so cutting to the column width is a
    // separate step.
    EXPECT_EQ(ORVFTXFDataWriter::padString(QStringLiteral("abcdef"), 5), QStringLiteral("abcdef"));
    EXPECT_EQ(ORVFTXFDataWriter::padString(QString(), 0), QString());
}

TEST(TXFDataWriter, NumbersInEachLocaleKeepEveryDigit)
{
    struct Case {
        const char* locale;
        const char* shares;
        const char* amount;
        const char* expected;
    };
    // Shares have no least number of fraction digits, so 12.5 stays as it is, while the amount 0.5
    // becomes $0.50. The German row swaps both separators but keeps the dollar sign in front.
    const QList<Case> cases = {
        {"en_US", "12.5", "1234.5", "P12.5 X\nD01/04/2021\nD01/05/2021\n$1,234.50\n$1,234.50\n"},
        {"en_US", "10.123456", "0.5", "P10.123456 X\nD01/04/2021\nD01/05/2021\n$0.50\n$0.50\n"},
        {"de_DE", "1250.5", "1234.5", "P1.250,5 X\nD01/04/2021\nD01/05/2021\n$1.234,50\n$1.234,50\n"},
    };
    for (const Case& c : cases) {
        auto writer = makeTxfWriter(QString::fromLatin1(c.locale));
        ASSERT_TRUE(writer->writeCapitalGainsShortForSecurityName(QStringLiteral("X"), 1, 1, dec(c.shares), dec(c.amount), dec(c.amount),
                                                                  noonUtc(2021, 1, 4), noonUtc(2021, 1, 5)));
        EXPECT_EQ(written(*writer), std::string("TD\nN321\nC1\nL1\n") + c.expected + "^\n") << c.locale;
    }
}

TEST(TXFDataWriter, DatesAreTheFixedPatternWhateverTheUsersLocale)
{
    const orv::DateFormatter formatter = ORVFTXFDataWriter::makeDefaultDateFormatter(QStringLiteral("UTC"));
    EXPECT_EQ(formatter.stringFromDate(noonUtc(2021, 1, 5)), QStringLiteral("01/05/2021"));
    EXPECT_EQ(formatter.dateFormat(), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(formatter.calendarIdentifier(), QStringLiteral("gregorian"));

    // A writer without any setter calls must come up with the same date pattern by itself.
    ORVFTXFDataWriter writer;
    EXPECT_EQ(writer.dateFormatter().dateFormat(), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(writer.amountFormatter().minimumFractionDigits(), 2);
    EXPECT_EQ(writer.securitySharesFormatter().minimumFractionDigits(), 0);
    EXPECT_EQ(writer.encoding(), ORVFUTF8StringEncoding);
}

TEST(TXFDataWriter, FailedRecordsLeaveEarlierOnesInPlace)
{
    auto writer = makeTxfWriter();
    writer->setEncoding(ORVFWindowsCP1252StringEncoding);
    ASSERT_TRUE(writer->writeForHeaderAppName(QStringLiteral("Tallora"), noonUtc(2021, 1, 5)));
    orv::Error error;
    // The text starts with characters that CP1252 can hold and fails only at the Japanese ones, so
    // a writer that converted piece by piece would leave part of the record behind.
    EXPECT_FALSE(writer->writeSummaryForTaxFormCopy(1, 1, QStringLiteral("256 日本"), dec("1"), &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 517));
    // Only the header record remains, including its closing ^, so the buffer still ends at a
    // record boundary.
    EXPECT_EQ(written(*writer), "V042\nATallora\nD01/05/2021\n^\n");
}
