// The net worth export over the page values of a small book: the three sections in order with one
// empty line between them, a section alone, the account data's header with and without a
// comparison, a liability's share to three decimals, the investment account's two rows, and the
// same rows tab-delimited.
#include "Reports/Presenters/ORVAccountValueReportExport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

orv::Decimal exportDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Holds the export input for a book of three accounts. The collection lives only in the
// constructor; what the tests use afterwards is the tables and the single bar stored in values.
struct ExportFixture {
    ORVAccountValueReportExportValues values;

    explicit ExportFixture(bool comparison)
    {
        ORVAccountValueReportCollection collection;
        // The last argument is false for the current period and true in the comparison pass below.
        // The optional fourth amount is the holdings value, given only for the investment account.
        collection.processAccount(QStringLiteral("c1"), QStringLiteral("Checking"), exportDec("600"), std::nullopt,
                                  ORVCAccountClassChecking, true, false, false);
        // Cash of 200 and holdings of 5000 are passed in one call, yet the account data lists them
        // as two rows under the same name.
        collection.processAccount(QStringLiteral("br"), QStringLiteral("Brokerage"), exportDec("200"), exportDec("5000"),
                                  ORVCAccountClassInvestment, true, true, false);
        collection.processAccount(QStringLiteral("cc"), QStringLiteral("Card"), exportDec("-300"), std::nullopt, ORVCAccountClassCreditCard,
                                  false, false, false);
        if (comparison) {
            // The comparison pass reuses the same account IDs, so each account's two amounts land
            // in one row. Brokerage gets zeros here, which appear as $0.00 in the comparison
            // column and not as missing cells.
            collection.processAccount(QStringLiteral("c1"), QStringLiteral("Checking"), exportDec("400"), std::nullopt,
                                      ORVCAccountClassChecking, true, false, true);
            collection.processAccount(QStringLiteral("br"), QStringLiteral("Brokerage"), exportDec("0"), exportDec("0"),
                                      ORVCAccountClassInvestment, true, true, true);
            collection.processAccount(QStringLiteral("cc"), QStringLiteral("Card"), exportDec("0"), std::nullopt,
                                      ORVCAccountClassCreditCard, true, false, true);
        }
        ORVAccountValueReportTimelineItem bar;
        bar.startDate = orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()));
        bar.endDate = orv::Date::fromQDateTime(QDateTime(QDate(2026, 2, 1), QTime(0, 0), QTimeZone::utc()));
        // The bar's cash is the 600 and 200 of the two asset accounts. The bar is filled by hand,
        // not derived from the collection, so changing an account above doesn't change it.
        bar.cashAsset = exportDec("800");
        // Set to a nonzero amount on purpose: the bar section has no real estate column, and a
        // stray one would be visible in the row.
        bar.realEstateAsset = exportDec("7");
        bar.cashLiability = exportDec("-300");
        bar.securityAsset = exportDec("5000");
        values.tables = collection.tables({});
        values.timelineItems = {bar};
        values.calculateComparisonAmounts = comparison;
        // Both range labels are plain fixed strings, so the header checks don't depend on date
        // formatting.
        values.shortDateRangeString = QStringLiteral("Jan–Mar");
        values.shortComparisonDateRangeString = QStringLiteral("Oct–Dec");
        values.currency = std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("$"),
                                                                       QString(), QStringLiteral("en_US"));
    }

    // Formats an expected amount with the same currency as the export, so tests needn't spell out
    // how a negative amount looks.
    QString amount(const char* text) const { return values.currency->formatter()->stringFromNumber(exportDec(text)); }

    // All the requested sections go through one writer in the given order. That shared writer is
    // what lets the empty line between sections be tested; a new writer for each section would
    // hide it.
    QString write(const QStringList& sections, qint64 type = ORVFTabularDelimiterComma) const
    {
        ORVFTabularDataWriter writer(type);
        for (const QString& section : sections)
            ORVAccountValueReportExport::writeSection(section, values, writer);
        // If the writer yields no text, the result is an empty string, and the checks on line
        // counts and headers then fail.
        return writer.string().value_or(QString());
    }
};

// Splits one written line into its cells. Quotes are dropped from the result, so a cell compares
// equal whether or not the writer had to quote it: "$5,000.00" in quotes comes back as one cell
// with its comma kept.
QStringList exportCells(const QString& line, QChar delimiter)
{
    // Formatted amounts hold the delimiter's comma inside quotes; split outside quotes.
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (const QChar character : line) {
        if (character == QLatin1Char('"'))
            quoted = !quoted;
        else if (character == delimiter && !quoted) {
            cells << cell;
            cell.clear();
        } else
            cell += character;
    }
    // The last cell has no delimiter after it, so it is added here. An empty line therefore gives
    // one empty cell, not an empty list.
    return cells << cell;
}

} // namespace

TEST(AccountValueReportExportTests, SectionsTypesAndNames)
{
    EXPECT_EQ(ORVAccountValueReportExport::supportedExportTypes(), (QList<qint64>{0, 1}));
    // The order matters as well as the names, since other tests pass this list straight to write
    // and expect the sections in that sequence.
    EXPECT_EQ(ORVAccountValueReportExport::sectionIDs(), (QStringList{"pieChartData", "barChartData", "accountData"}));
    EXPECT_EQ(ORVAccountValueReportExport::nameForSectionID(QStringLiteral("barChartData")), QStringLiteral("Bar Chart Data"));
    // An unknown section ID gives an empty name.
    EXPECT_EQ(ORVAccountValueReportExport::nameForSectionID(QStringLiteral("other")), QString());
}

TEST(AccountValueReportExportTests, AllThreeSectionsInOrderWithOneEmptyLineBetween)
{
    const ExportFixture fixture(false);
    const QString text = fixture.write(ORVAccountValueReportExport::sectionIDs());
    // Three blocks that each begin with their header mean exactly one empty line between sections.
    // A second empty line would leave a newline at the start of the next block, and its startsWith
    // check would fail.
    const QStringList blocks = text.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 3) << text.toStdString();
    // The newline inside the expected text pins the end of the header, so an extra column fails
    // too.
    EXPECT_TRUE(blocks.at(0).startsWith(QStringLiteral("Account Type,Amount,%\n")));
    EXPECT_TRUE(
        blocks.at(1).startsWith(QStringLiteral("Start Date,End Date,Cash Asset,Security Asset,Cash Liability,Security Liability\n")));
    EXPECT_TRUE(blocks.at(2).startsWith(QStringLiteral("Account,Jan–Mar\n")));
    // The text ends without a line break, which the line counts in the other tests rely on: a
    // trailing one would add an empty last line.
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    // The bar: dates, then cash asset, security asset, cash liability, security liability; no real estate.
    const QStringList bar = exportCells(blocks.at(1).split(QLatin1Char('\n')).at(1), QLatin1Char(','));
    // Builds the expected date with the formatter's short style and no time, because the written
    // form depends on the locale of the machine.
    const auto day = [](int month) {
        return ORVFDateFormatter::localizedStringFromDate(
            orv::Date::fromQDateTime(QDateTime(QDate(2026, month, 1), QTime(0, 0), QTimeZone::utc())), ORVFDateFormatter::Style::Short,
            ORVFDateFormatter::Style::None);
    };
    // The fixture never sets the security liability, and it is still written as a formatted zero,
    // so the row keeps its six cells.
    EXPECT_EQ(bar,
              (QStringList{day(1), day(2), fixture.amount("800"), fixture.amount("5000"), fixture.amount("-300"), fixture.amount("0")}));
}

TEST(AccountValueReportExportTests, TheAccountDataAloneHasNoLeadingEmptyLineAndTheInvestmentAccountTwice)
{
    const struct {
        const char* name;
        bool comparison;
        // With a comparison, the comparison period's column comes before the current one, in the
        // header and in the rows alike.
        QStringList header;
        QStringList brokerageCash;
        QStringList brokerageHoldings;
    } cases[] = {
        {"without comparison", false, {"Account", "Jan–Mar"}, {"Brokerage", "$200.00"}, {"Brokerage", "$5,000.00"}},
        {"with comparison",
         true,
         {"Account", "Oct–Dec", "Jan–Mar"},
         {"Brokerage", "$0.00", "$200.00"},
         {"Brokerage", "$0.00", "$5,000.00"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ExportFixture fixture(test.comparison);
        // The table above holds literal dollar strings. Checking the formatter first separates a
        // formatting difference from a wrong export.
        ASSERT_EQ(fixture.amount("5000"), QStringLiteral("$5,000.00")) << "the figures below are written in dollars";
        const QStringList lines = fixture.write({ORVAccountValueReportExport::accountDataSection}).split(QLatin1Char('\n'));
        // One header and four rows: three accounts, with Brokerage counted twice. A leading empty
        // line would make it six.
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(exportCells(lines.at(0), QLatin1Char(',')), test.header);
        // Cash assets (largest first), cash liabilities, then the holdings.
        EXPECT_EQ(exportCells(lines.at(1), QLatin1Char(',')).first(), QStringLiteral("Checking"));
        // Brokerage's cash of 200 follows Checking's 600 within the cash assets. Its name alone
        // can't tell this row from the holdings row, so the whole row is compared.
        EXPECT_EQ(exportCells(lines.at(2), QLatin1Char(',')), test.brokerageCash);
        EXPECT_EQ(exportCells(lines.at(3), QLatin1Char(',')).first(), QStringLiteral("Card"));
        EXPECT_EQ(exportCells(lines.at(4), QLatin1Char(',')), test.brokerageHoldings);
    }
}

TEST(AccountValueReportExportTests, ALiabilityItemShowsItsWholeShareToThreeDecimals)
{
    const ExportFixture fixture(false);
    // The default fixture delimiter is the comma, and the liability class comes after the asset
    // classes, so the card is the last line.
    const QStringList lines = fixture.write({ORVAccountValueReportExport::pieChartDataSection}).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << "header, two asset classes, one liability class";
    const QStringList card = exportCells(lines.last(), QLatin1Char(','));
    ASSERT_EQ(card.size(), 3);
    EXPECT_EQ(card.at(0), QStringLiteral("Credit Card"));
    EXPECT_EQ(card.at(1), fixture.amount("-300"));
    // The share is measured within the liabilities: the card's -300 is all of them, hence 100% and
    // a positive figure. Only the start and the percent sign are checked, which leaves open what
    // the formatter puts between them.
    EXPECT_TRUE(card.at(2).startsWith(QStringLiteral("100.000"))) << card.at(2).toStdString();
    EXPECT_TRUE(card.at(2).endsWith(QLatin1Char('%'))) << card.at(2).toStdString();
}

TEST(AccountValueReportExportTests, TabDelimitedWritesTheSameRows)
{
    // The comparison is on here, so the account rows have three cells and both amount columns pass
    // through the tab writer.
    const ExportFixture fixture(true);
    const QStringList commaLines = fixture.write(ORVAccountValueReportExport::sectionIDs()).split(QLatin1Char('\n'));
    const QStringList tabLines = fixture.write(ORVAccountValueReportExport::sectionIDs(), ORVFTabularDelimiterTab).split(QLatin1Char('\n'));
    // The loop takes its bound from the tab lines but also indexes the comma lines, so unequal
    // counts must end the test first.
    ASSERT_EQ(tabLines.size(), commaLines.size());
    for (qsizetype index = 0; index < tabLines.size(); ++index)
        EXPECT_EQ(exportCells(tabLines.at(index), QLatin1Char('\t')), exportCells(commaLines.at(index), QLatin1Char(','))) << index;
    EXPECT_TRUE(tabLines.first().contains(QLatin1Char('\t')));
}
