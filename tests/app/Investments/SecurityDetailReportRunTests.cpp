// The security details report's run fed by the real calculation on the investment report book,
// checked row by row: the quote of each security, each account's activities with running shares
// and totals, its lots with their sales and remaining shares, the accounts it drops, the whole
// history, an empty selection; and runs that are superseded, cancelled or called late.
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportExport.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportRun.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using investmenttest::InvestmentReportBook;

namespace {

// Reads the day in UTC, so the expected strings don't shift with the time zone of the machine
// running the tests. A missing date becomes "-", which is how an open start or an undated row
// would show in a comparison.
QString reportRunDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("-");
}

// Keeps a missing amount apart from a zero one: no value prints "-", while a value of 0 prints
// "0". Many expectations below rest on that difference, such as "short 0" on a sale against "short
// -" on the remaining shares.
QString reportRunAmount(const ORVInvestmentSecurityDetailAmount& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// Puts a whole activity on one line, so a single list comparison checks values and order together.
// Invested and displayInvested are both printed because they can differ: the beginning row of
// Brokerage has 100 for the first and 150 for the second.
QString reportRunActivity(const ORVInvestmentSecurityDetailActivitySummary& row)
{
    // All seven texts go into one arg call, which fills the placeholders in a single pass. Chained
    // calls would scan text already inserted, and a percent sign followed by a digit in a
    // description would then be taken for a placeholder.
    return QStringLiteral("%1 %2 | shares %3 running %4 invested %5 shown %6 returned %7")
        .arg(reportRunDay(row.date()), row.activityDescription(), reportRunAmount(row.shares()), reportRunAmount(row.runningShares()),
             reportRunAmount(row.invested()), reportRunAmount(row.displayInvested()), reportRunAmount(row.returned()));
}

// Flattens the lots and their sales into one list: each lot's line, then the lines of its sales
// indented by two spaces. The whole-history test tells lots from sales by that indent, so keep it
// if the format changes.
QStringList reportRunLots(const ORVInvestmentSecurityDetailAccountSummary& account)
{
    QStringList lines;
    for (const auto& lot : account.lotSummaries()) {
        lines << QStringLiteral("%1 %2 | shares %3 cost %4 unrealized %5")
                     .arg(reportRunDay(lot->date()), lot->activityDescription(), reportRunAmount(lot->adjustedShares()),
                          reportRunAmount(lot->costBasis()), reportRunAmount(lot->unrealizedGain()));
        // A sale line carries no date, unlike the lot line above it. The closing mark brings its
        // own leading space, so a sale that leaves the lot open ends right after its unrealized
        // amount.
        for (const auto& sale : lot->lotSaleSummaries())
            lines << QStringLiteral("  %1 | shares %2 cost %3 short %4 long %5 unrealized %6%7")
                         .arg(sale->activityDescription(), reportRunAmount(sale->adjustedShares()), reportRunAmount(sale->costBasis()),
                              reportRunAmount(sale->realizedShortGain()), reportRunAmount(sale->realizedLongGain()),
                              reportRunAmount(sale->unrealizedGain()), sale->closesPosition() ? QStringLiteral(" closes") : QString());
    }
    return lines;
}

// Keeps the rows in the order the account holds them, so the callers' list comparisons check the
// order of the activities as well as their contents.
QStringList reportRunActivities(const ORVInvestmentSecurityDetailAccountSummary& account)
{
    QStringList lines;
    for (const auto& activity : account.activitySummaries())
        lines << reportRunActivity(*activity);
    return lines;
}

// Prints the totals in two arg calls. The first takes nine texts for %1 to %9, and the second
// fills the lowest numbers still left, %10 to %15. Adding or moving a value means renumbering the
// text and keeping both argument lists in the same order.
QString reportRunTotals(const ORVInvestmentSecurityDetailAccountSummary& account)
{
    return QStringLiteral(
               "shares %1 invested %2 exposure %3 returned %4 realized returns %5 net %6 %7 profit %8 shown %9 cost %10 per share %11 "
               "realized %12/%13 unrealized %14/%15")
        .arg(reportRunAmount(account.shares()), reportRunAmount(account.invested()), reportRunAmount(account.investedExposure()),
             reportRunAmount(account.returned()), reportRunAmount(account.realizedReturns()), reportRunAmount(account.netReturned()),
             account.netReturnedTitle(), reportRunAmount(account.realizedProfit()), reportRunAmount(account.displayRealizedProfit()))
        .arg(reportRunAmount(account.costBasis()), reportRunAmount(account.costPerShare()), reportRunAmount(account.realizedShortGain()),
             reportRunAmount(account.realizedLongGain()), reportRunAmount(account.unrealizedShortGain()),
             reportRunAmount(account.unrealizedLongGain()));
}

// Returns the first account of that name, or null when the container has none, for instance
// because the account was dropped. Callers assert the pointer before they dereference it.
ORVInvestmentSecurityDetailAccountSummary::Ref reportRunAccount(const ORVInvestmentSecurityContainer& container, const QString& name)
{
    for (const auto& account : container.accountSummaries())
        if (account->name() == name)
            return account;
    return nullptr;
}

// Holds the book and the tracker of the current run for one test. The tracker has to outlive a
// single refresh, because starting a new run through the same tracker is what retires the one
// before it.
struct SecurityDetailRunFixture {
    InvestmentReportBook investments;
    ORVReportCurrentRun<ORVInvestmentSecurityDetailReportRun> current;

    // Builds a calculation that reports to the given run but doesn't start it, so a test can put
    // other steps between the two. Amounts are asked for in dollars through the book's usdID.
    // Without a securities argument the operation gets a null selection, and the book's Acme and
    // Brio Fund both come out.
    std::shared_ptr<ORVInvestmentSecurityDetailOperation>
    operation(const std::shared_ptr<ORVInvestmentSecurityDetailReportRun>& run, bool wholeHistory = false,
              const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& securities = nullptr)
    {
        const auto configuration = investments.configuration();
        // For the whole history only the configuration argument becomes null. The accounts are
        // still taken from the configuration, so both modes cover the same accounts and differ
        // only in what the configuration would limit.
        auto made = std::make_shared<ORVInvestmentSecurityDetailOperation>(
            configuration->sourceAccounts(), securities, wholeHistory ? nullptr : configuration.get(), investments.book.usdID, run);
        // The calculation gets a private-queue context of its own from the book's engine. It is
        // set here, before any caller can start the operation.
        made->setParentContext(
            investments.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        return made;
    }
    // One refresh run to its end; the result as published to the main thread.
    std::optional<ORVInvestmentSecurityDetailResult>
    runToEnd(bool wholeHistory = false, const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& securities = nullptr)
    {
        // The run is started before the calculation is built, because the operation takes the run
        // it reports to as an argument.
        const auto run = current.start();
        std::optional<ORVInvestmentSecurityDetailResult> result;
        // Set before the calculation starts, so that its finish can't come before there is a
        // callback to receive it. The callback writes to a local by reference, which is why this
        // method waits for the result before it returns.
        run->didFinish = [&](const ORVInvestmentSecurityDetailResult& published) { result = published; };
        const auto calculation = operation(run, wholeHistory, securities);
        calculation->start();
        // Events have to be processed here for the result to arrive. If the wait gives up, the
        // expectation fails and the method returns an empty optional, so every caller asserts the
        // result before using it.
        EXPECT_TRUE(processEventsUntil([&] { return result.has_value(); }));
        return result;
    }
};

} // namespace

// Checks one year in which Brokerage already held shares at the start, bought and sold during it,
// and still held some at the end. That brings out the beginning value, the existing lot, both
// kinds of gain and the remaining shares in one account.
TEST(SecurityDetailReportRun, TheBookOver2026RowByRow)
{
    SecurityDetailRunFixture fixture;
    const auto result = fixture.runToEnd();
    ASSERT_TRUE(result);
    EXPECT_EQ(reportRunDay(result->startDate), QStringLiteral("2026-01-01"));
    ASSERT_EQ(result->securityContainers.size(), 2);
    const auto& acme = *result->securityContainers.at(0);
    const auto& brio = *result->securityContainers.at(1);
    EXPECT_EQ(acme.name(), QStringLiteral("Acme"));
    // The fraction is the change over the current price: 2 / 40 = 0.05. Dividing by the earlier
    // price of 38 would give about 0.0526 instead.
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4")
                  .arg(reportRunAmount(acme.price()), reportRunAmount(acme.priceChange()), reportRunAmount(acme.fractionalPriceChange()),
                       reportRunDay(acme.priceDate())),
              QStringLiteral("40 2 0.05 2026-12-31"));
    QStringList acmeAccounts;
    for (const auto& account : acme.accountSummaries())
        acmeAccounts << account->name();
    EXPECT_EQ(acmeAccounts, (QStringList{"Brokerage", "Retirement"})) << "Euro Brokerage holds no ACME: dropped";
    EXPECT_EQ(brio.name(), QStringLiteral("Brio Fund"));
    ASSERT_EQ(brio.accountSummaries().size(), 1);

    const auto brokerage = reportRunAccount(acme, QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerage);
    EXPECT_EQ(brokerage->organizationName(), QStringLiteral("Example Securities"));
    EXPECT_EQ(brokerage->securitySymbol(), QStringLiteral("ACME"));
    // The running count goes 10, 10 + 10 = 20, 20 - 10 = 10, 10 - 5 = 5. The dividend and the end
    // value move no shares, so their shares are missing, yet they still repeat the running count
    // of the row before. The beginning row has 100 invested but shows its market value of 150.
    EXPECT_EQ(reportRunActivities(*brokerage),
              (QStringList{
                  "2026-01-01 Beginning Market Value | shares 10 running 10 invested 100 shown 150 returned -",
                  "2026-01-10 Buy @ 20 | shares 10 running 20 invested 200 shown 200 returned -",
                  "2026-03-01 Sell @ 25 | shares -10 running 10 invested - shown - returned 250",
                  "2026-04-01 Dividend | shares - running 10 invested - shown - returned 12",
                  "2026-06-01 Sell @ 30 | shares -5 running 5 invested - shown - returned 150",
                  "2026-12-31 End Market Value | shares - running 5 invested - shown - returned 200",
              }));
    // Traced from the rows above: invested is the shown 150 + 200 = 350, and returned is 250 + 12
    // + 150 + 200 = 612. Without the end value of 200 the realized returns are 412. Net is 612 -
    // 350 = 262. The profit of 200 comes from the sales alone, 50 short + 150 long, so the
    // dividend is not in it.
    EXPECT_EQ(reportRunTotals(*brokerage),
              QStringLiteral("shares 5 invested 350 exposure 300 returned 612 realized returns 412 net 262 Gain "
                             "profit 200 shown 200 cost 100 per share 20 realized 50/150 unrealized 100/0"));
    // The sales use up the oldest lot first. March sells the 10 existing shares for 250 against a
    // cost of 100, a long gain of 150 that closes the lot. June sells 5 of the January shares for
    // 150 against 5 x 20 = 100, a short gain of 50. The 5 left are worth 200 against 100, so 100
    // is unrealized.
    EXPECT_EQ(reportRunLots(*brokerage),
              (QStringList{
                  "2026-01-01 Existing Lot | shares 10 cost 100 unrealized -",
                  "  Sell (Long Gain) | shares -10 cost - short 0 long 150 unrealized - closes",
                  "2026-01-10 Initial Purchase | shares 10 cost 200 unrealized -",
                  "  Sell (Short Gain) | shares -5 cost - short 50 long 0 unrealized -",
                  "  Remaining Shares (Short Gain) | shares 5 cost 100 short - long - unrealized 100",
              }));

    const auto retirement = reportRunAccount(acme, QStringLiteral("Retirement"));
    ASSERT_TRUE(retirement);
    EXPECT_EQ(reportRunActivities(*retirement),
              (QStringList{
                  "2026-07-01 Buy @ 30 | shares 2 running 2 invested 60 shown 60 returned -",
                  "2026-12-31 End Market Value | shares - running 2 invested - shown - returned 80",
              }));
    // A lot without any sale has no "Remaining Shares" line below it. Its own line carries the
    // term and the unrealized gain instead: 2 shares worth 80 less the 60 paid is 20.
    EXPECT_EQ(reportRunLots(*retirement), QStringList{"2026-07-01 Initial Purchase (Short Gain) | shares 2 cost 60 unrealized 20"});
    // Nothing sold: nothing realised, neither profit nor loss.
    EXPECT_EQ(reportRunAmount(retirement->realizedProfit()), QStringLiteral("0"));
    // The 60 put in must not count as a loss here. The value is 0 and not missing, since the gains
    // of the sales add up to nothing.
    EXPECT_EQ(reportRunAmount(retirement->displayRealizedProfit()), QStringLiteral("0"));
    EXPECT_FALSE(retirement->hasRealizedProfit());

    const auto& euro = *brio.accountSummaries().first();
    EXPECT_EQ(euro.name(), QStringLiteral("Euro Brokerage"));
    // The description keeps the quoted price of 10, while 100 shares cost 1100 dollars, a rate of
    // 1.1. The end value follows the same rate: 100 shares x 12 x 1.1 = 1320.
    EXPECT_EQ(reportRunActivities(euro),
              (QStringList{
                  "2026-02-02 Buy @ 10 | shares 100 running 100 invested 1100 shown 1100 returned -",
                  "2026-12-31 End Market Value | shares - running 100 invested - shown - returned 1320",
              }))
        << "the share price unconverted, the money in dollars";
    // Cost per share is a money value and so in dollars: 1100 / 100 = 11, not the 10 in the
    // description of the purchase.
    EXPECT_EQ(reportRunAmount(euro.costPerShare()), QStringLiteral("11"));
}

// Without a start date there is nothing to carry in from before the period. The shares that were
// an "Existing Lot" in the test above appear here under their real purchase day in 2024, and no
// beginning market value is made up for them.
TEST(SecurityDetailReportRun, AcrossTheWholeHistoryEveryLotIsAPurchase)
{
    SecurityDetailRunFixture fixture;
    const auto result = fixture.runToEnd(true);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->startDate);
    ASSERT_FALSE(result->securityContainers.isEmpty());
    const auto brokerage = reportRunAccount(*result->securityContainers.first(), QStringLiteral("Brokerage"));
    ASSERT_TRUE(brokerage);
    // Lot lines begin with the year and sale lines with two spaces, so matching a leading digit
    // leaves just the lots.
    const QStringList lots = reportRunLots(*brokerage).filter(QRegularExpression(QStringLiteral("^\\d")));
    ASSERT_EQ(lots.size(), 2);
    // Only the start of the line is compared, which leaves out the amounts and any term that may
    // follow the title.
    EXPECT_TRUE(lots.at(0).startsWith(QStringLiteral("2024-06-01 Initial Purchase"))) << lots.at(0).toStdString();
    EXPECT_TRUE(lots.at(1).startsWith(QStringLiteral("2026-01-10 Initial Purchase"))) << lots.at(1).toStdString();
    const QStringList activities = reportRunActivities(*brokerage);
    EXPECT_TRUE(activities.filter(QStringLiteral("Beginning Market Value")).isEmpty());
    EXPECT_EQ(activities.filter(QStringLiteral("Buy @ ")).size(), 2);
    // Stops the test before first() is called on a list that may be empty.
    ASSERT_GE(activities.size(), 2) << "the two buys at least";
    EXPECT_TRUE(activities.first().startsWith(QStringLiteral("2024-06-01 Buy @ 10"))) << activities.first().toStdString();
}

// A selection that matches nothing still finishes and publishes. The two assertions tell an empty
// result from a result that never came.
TEST(SecurityDetailReportRun, ASelectionOfNoSecurityPublishesNoContainer)
{
    SecurityDetailRunFixture fixture;
    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    // The set holds one ID that no security of the book has, so the filter is in force and simply
    // finds no match. It is not the same case as passing no selection at all.
    securities->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("no such security")});
    const auto result = fixture.runToEnd(false, securities);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->securityContainers.isEmpty());
}

// Covers three ways for a run to fall silent: a newer run replaces it, it is called after that, or
// its calculation reports that it did not complete. The steps share one fixture and build on each
// other, so their order matters.
TEST(SecurityDetailReportRun, SupersededCancelledAndLateRunsReachNothing)
{
    SecurityDetailRunFixture fixture;
    // Two refreshes in quick succession: the first run's finish arrives after the second started.
    int firstPublished = 0;
    const auto first = fixture.current.start();
    first->didFinish = [&](const ORVInvestmentSecurityDetailResult&) { ++firstPublished; };
    // Built for the first run but not started yet. Its calculation begins only after the second
    // run has become the current one, so whatever it reports comes from a run that is already
    // retired.
    const auto firstCalculation = fixture.operation(first);
    std::optional<ORVInvestmentSecurityDetailResult> second;
    // Starting again on the same tracker retires the first run. The callback set on that run stays
    // in place, and the counter would show it if it were called.
    const auto secondRun = fixture.current.start();
    secondRun->didFinish = [&](const ORVInvestmentSecurityDetailResult& published) { second = published; };
    firstCalculation->start();
    fixture.operation(secondRun)->start();
    ASSERT_TRUE(processEventsUntil([&] { return second.has_value(); }));
    EXPECT_EQ(firstPublished, 0);
    ASSERT_EQ(second->securityContainers.size(), 2);

    // A late call of the retired run changes nothing the page shows.
    const auto shown = second->securityContainers.first();
    // The container is held by pointer, so a change made through the old run would be seen on this
    // very object. The count is noted now to compare against after the late calls.
    const qsizetype shownAccounts = shown->accountSummaries().size();
    // The late call names the real security by its own ID and gives it a price of 1. If it got
    // through to the published container, the price check below would read 1 instead of 40.
    first->securityDetailOperationBeginSecurity(nullptr, QStringLiteral("Acme"), QStringLiteral("ACME"), shown->securityID(),
                                                orv::Decimal(1), std::nullopt, orv::Date());
    first->securityDetailOperationBeginAccount(nullptr, QStringLiteral("Late"), QString(), QStringLiteral("late"), shown->securityID(),
                                               orv::Date());
    // Passes true, the flag of a completed calculation, so it is only the run being retired that
    // keeps this finish from being published.
    first->securityDetailOperationDidFinishProcessing(nullptr, true);
    // Gives anything the late calls may have posted the chance to arrive. Without the wait, the
    // checks below could pass merely because a delivery was still queued.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(firstPublished, 0);
    EXPECT_EQ(shown->accountSummaries().size(), shownAccounts);
    EXPECT_EQ(reportRunAmount(shown->price()), QStringLiteral("40"));

    // A run whose calculation was cancelled before its finish publishes nothing.
    std::optional<ORVInvestmentSecurityDetailResult> cancelled;
    // This run is the current one, unlike the first, so being superseded can't explain its
    // silence. What is tested here is the flag passed to its finish.
    const auto third = fixture.current.start();
    third->didFinish = [&](const ORVInvestmentSecurityDetailResult& published) { cancelled = published; };
    third->securityDetailOperationBeginSecurity(nullptr, QStringLiteral("Acme"), QStringLiteral("ACME"), shown->securityID(),
                                                orv::Decimal(1), std::nullopt, orv::Date());
    // False marks a calculation that was stopped early. The security begun just before must not
    // reach the page as a partial result.
    third->securityDetailOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(cancelled.has_value());
}

namespace {

// Writes the one section of the export into a string, with the type choosing the delimiter. If the
// writer has no string to give, the result is empty and splits into a single line, so the size
// assertions of the callers fail before a line is read by index.
QString reportRunExport(const QList<ORVInvestmentSecurityContainer::Ref>& containers, qint64 type)
{
    const auto dollars = std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("$"),
                                                                      QString(), QStringLiteral("en_US"));
    ORVFTabularDataWriter writer(type);
    ORVInvestmentSecurityDetailReportExport::writeSection(ORVInvestmentSecurityDetailReportExport::securitySummarySection, containers,
                                                          dollars, writer);
    return writer.string().value_or(QString());
}

} // namespace

TEST(SecurityDetailReportRun, TheExportOfTheBook)
{
    EXPECT_EQ(ORVInvestmentSecurityDetailReportExport::sectionIDs(), QStringList{"securitySummary"});
    EXPECT_EQ(ORVInvestmentSecurityDetailReportExport::nameForSectionID(QStringLiteral("securitySummary")),
              QStringLiteral("Account Summaries"));
    // An unknown section ID gives an empty name and not some default title.
    EXPECT_EQ(ORVInvestmentSecurityDetailReportExport::nameForSectionID(QStringLiteral("other")), QString());
    EXPECT_EQ(ORVInvestmentSecurityDetailReportExport::supportedExportTypes(), (QList<qint64>{0, 1}));

    SecurityDetailRunFixture fixture;
    const auto result = fixture.runToEnd();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->securityContainers.size(), 2);
    // Set by hand on Acme alone, so the export has one grouped number to write and Brio's volume
    // stays an empty cell. In the comma form 1,234,567 contains the delimiter and has to be
    // quoted.
    result->securityContainers.first()->setVolume(orv::Decimal(1234567));
    const QStringList lines = reportRunExport(result->securityContainers, ORVFTabularDelimiterComma).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 20);
    // Missing values become empty cells, not "-" or 0. Gains and money are written with two
    // decimals, while shares and the quote are plain. The return on investment is net over
    // invested: 262 / 350 = 0.7486, written as 74.9%.
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList{
                  "Symbol,Name,Price,Div Yield,52 Wk High,52 Wk Low,Volume,Market Cap,P/E",
                  "ACME,Acme,40,,,,\"1,234,567\",,",
                  "BRIO,Brio Fund,12,,,,,,",
                  "",
                  "Symbol,Account name,Bank name,Realized Short,Realized Long,Unrealized Short,Unrealized Long,Invested,Returned,"
                  "Cost/Share,Shares,ROI,IRR",
                  "ACME,Brokerage,Example Securities,50.00,150.00,100.00,0.00,350.00,612.00,20.00,5,74.9%,299.6%",
              }));
    // The beginning row exports its invested 100 and not the 150 shown for it, although the
    // account's Invested above is 350 and does count the 150.
    EXPECT_EQ(lines.mid(6, 10),
              (QStringList{
                  "",
                  "Date,Description,Shares,Invested,Return",
                  "1/1/26,Beginning Market Value,10,100.00,",
                  "1/10/26,Buy @ 20,10,200.00,",
                  "3/1/26,Sell @ 25,-10,,250.00",
                  "4/1/26,Dividend,,,12.00",
                  "6/1/26,Sell @ 30,-5,,150.00",
                  "12/31/26,End Market Value,,,200.00",
                  "",
                  "Date,Description,Shares (Split Adj.),Cost Basis,Realized Gain,Unrealized Gain",
              }));
    // Sales stand directly below their lot, so the dates don't ascend over the whole block: the
    // March sale of the first lot comes before the January purchase. Unlike the lines of
    // reportRunLots, each sale has its date here. Its gain is one figure, short and long added: 50
    // + 0 = 50.
    EXPECT_EQ(lines.mid(16, 5),
              (QStringList{
                  "1/1/26,Existing Lot,10,100.00,,",
                  "3/1/26,Sell (Long Gain),-10,,150.00,",
                  "1/10/26,Initial Purchase,10,200.00,,",
                  "6/1/26,Sell (Short Gain),-5,,50.00,",
                  "12/31/26,Remaining Shares (Short Gain),5,100.00,,100.00",
              }));
    // The next account follows the last lot line with no blank line between them. The two commas
    // are its empty bank name.
    EXPECT_TRUE(lines.at(21).startsWith(QStringLiteral("ACME,Retirement,,"))) << lines.at(21).toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("BRIO,Euro Brokerage,,")).size(), 1);

    // Tab-delimited: the same cells, no quotes needed.
    const QStringList tabbed = reportRunExport(result->securityContainers, ORVFTabularDelimiterTab).split(QLatin1Char('\n'));
    ASSERT_GE(tabbed.size(), 2);
    // Nine cells make eight tabs, so the empty cells at the end of the row are written too.
    EXPECT_EQ(tabbed.at(1), QStringLiteral("ACME\tAcme\t40\t\t\t\t1,234,567\t\t"));

    // An empty selection: the two heading rows only.
    const QString empty = reportRunExport({}, ORVFTabularDelimiterComma);
    // Splitting keeps empty parts, so the three pieces are the two heading rows and one empty
    // piece.
    EXPECT_EQ(empty.split(QLatin1Char('\n')).size(), 3) << empty.toStdString();
}
