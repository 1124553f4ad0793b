// The capital gains and income report's run fed by the real calculation: the investment report
// book over 2026 and over all dates, a second small book with gains passed through by a fund,
// returns of capital, interest, other income and a break-even sale, an empty selection; scripted
// calls for what a book cannot make (a sale of no shares, a sale before any lot); runs that are
// superseded or cancelled; and the section the export writes.
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportExport.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRun.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>

using apptest::processEventsUntil;
using investmenttest::InvestmentReportBook;
using investmenttest::noon;

namespace {

// The instant is read in UTC, so the text for a given moment does not change with the time zone of
// the machine. An absent date becomes "-", which lets one expected string cover rows with and
// without dates.
QString capGainsRunDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("-");
}

// An absent amount prints as "-" and a zero amount as "0". The tests rely on that difference: the
// break-even sale must show "gain -", meaning no gain was set at all.
QString capGainsRunAmount(const ORVInvestmentSecurityDetailAmount& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// Turns a whole row into one line, so a single comparison covers dates, shares, amounts, per-share
// texts and the long or short flag. Changing the wording here means changing each expected string
// below.
QString capGainsRunGain(const ORVInvestmentCapGainsItemSummary& row)
{
    // Gains passed through by a fund come from no sale of shares, so they get a shorter form
    // without share counts, cost or proceeds. Their dates are still printed, to show that they are
    // absent.
    if (row.isPassThrough())
        return QStringLiteral("%1 | sold %2 bought %3 | gain %4 %5")
            .arg(row.passThroughDescription, capGainsRunDay(row.sellDate), capGainsRunDay(row.purchaseDate), capGainsRunAmount(row.gain),
                 row.isLongGain() ? QStringLiteral("long") : QStringLiteral("short"));
    // The number in brackets is the size of the lot as it was bought, while the next one is the
    // shares sold, which is negative. The first arg call fills %1 to %9 in one pass and leaves %10
    // for the second.
    return QStringLiteral("sold %1 bought %2 (%3 shares) | %4 shares cost %5 proceeds %6 | %7 / %8 | gain %9 %10")
        .arg(capGainsRunDay(row.sellDate), capGainsRunDay(row.purchaseDate), capGainsRunAmount(row.purchasedShares),
             capGainsRunAmount(row.sharesSold), capGainsRunAmount(row.cost), capGainsRunAmount(row.proceeds), row.costPerShareDescription,
             row.proceedsPerShareDescription, capGainsRunAmount(row.gain))
        .arg(row.isLongGain() ? QStringLiteral("long") : QStringLiteral("short"));
}

QStringList capGainsRunGains(const ORVInvestmentCapGainsSecurityContainer& security)
{
    QStringList lines;
    for (const auto& row : security.capGainsItemSummaries)
        lines << capGainsRunGain(*row);
    return lines;
}

// The type number is printed beside the description because a type the run does not know has an
// empty description. Such a row then reads "2026-03-01  (type 9) 2", with two spaces where the
// text would stand.
QStringList capGainsRunIncome(const ORVInvestmentCapGainsSecurityContainer& security)
{
    QStringList lines;
    for (const auto& row : security.capGainsIncomeItemSummaries)
        lines << QStringLiteral("%1 %2 (type %3) %4")
                     .arg(capGainsRunDay(row->incomeDate), row->activityDescription, QString::number(row->incomeType),
                          capGainsRunAmount(row->incomeAmount));
    return lines;
}

// Uses the same wording and order as capGainsRunAccountTotals, so that the totals of an account
// with one security can be compared with those of the security as plain strings.
QString capGainsRunSecurityTotals(const ORVInvestmentCapGainsSecurityContainer& security)
{
    return QStringLiteral("short %1 long %2 dividends %3 interest %4 distributions %5 other %6")
        .arg(security.totalCapitalGainsShort.toString(), security.totalCapitalGainsLong.toString(), security.totalDividends.toString(),
             security.totalInterest.toString(), security.totalCapitalDistributions.toString(), security.totalOther.toString());
}

QString capGainsRunAccountTotals(const ORVInvestmentCapGainsReportAccountContainer& account)
{
    return QStringLiteral("short %1 long %2 dividends %3 interest %4 distributions %5 other %6")
        .arg(account.totalShortGains.toString(), account.totalLongGains.toString(), account.totalDividends.toString(),
             account.totalInterest.toString(), account.totalCapitalDistribution.toString(), account.totalOther.toString());
}

// Flattens accounts and their securities into one list in published order. The two leading spaces
// mark a security, so a comparison checks order and nesting together, as in "Brokerage", "  Acme
// (ACME)".
QStringList capGainsRunNames(const QList<ORVInvestmentCapGainsReportAccountContainer::Ref>& accounts)
{
    QStringList names;
    for (const auto& account : accounts) {
        names << account->name;
        for (const auto& security : account->securitySummaries)
            names << QStringLiteral("  %1 (%2)").arg(security->name, security->symbol);
    }
    return names;
}

// Joins a filled report book with the holder of the current run. The holder lives as long as the
// fixture, so a test can start several runs on it and see how a later one replaces an earlier one.
struct CapitalGainsRunFixture {
    InvestmentReportBook investments;
    ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> current;

    // Builds the real calculation with the given run as the receiver of its calls, but does not
    // start it. The superseding test needs that gap, because it starts another run between making
    // this operation and starting it.
    std::shared_ptr<ORVInvestmentSecurityDetailOperation>
    operation(const std::shared_ptr<ORVInvestmentCapitalGainsReportRun>& run, bool wholeHistory = false,
              const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& securities = nullptr, QStringList accountIDs = {})
    {
        const auto configuration = investments.configuration(accountIDs);
        // For the whole history the configuration is passed as null, which leaves the calculation
        // without a start date; the accounts are still taken from it. A null security
        // configuration sets no limit on the securities.
        auto made = std::make_shared<ORVInvestmentSecurityDetailOperation>(
            configuration->sourceAccounts(), securities, wholeHistory ? nullptr : configuration.get(), investments.book.usdID, run);
        // The operation gets a newly made private-queue context as its parent instead of working
        // directly on the objects the test holds. Data a test adds should therefore be saved
        // before the operation starts.
        made->setParentContext(
            investments.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        return made;
    }
    // One refresh run to its end; the result as published to the main thread.
    std::optional<ORVInvestmentCapitalGainsResult>
    runToEnd(bool wholeHistory = false, const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& securities = nullptr,
             QStringList accountIDs = {})
    {
        // Starting a run here retires the one started before it on the same fixture, so a result
        // still awaited from an earlier run would never arrive.
        const auto run = current.start();
        std::optional<ORVInvestmentCapitalGainsResult> result;
        // The handler is set before the operation starts, so no result can be missed. It writes to
        // a local variable by reference, which is why the method must not return before the wait
        // below is over.
        run->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { result = published; };
        operation(run, wholeHistory, securities, accountIDs)->start();
        // The result arrives through the main thread's event loop, so the loop has to be turned
        // here; simply blocking would keep it from being delivered. EXPECT is used because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(processEventsUntil([&] { return result.has_value(); }));
        // Empty if nothing was published while waiting. Callers therefore check it with
        // ASSERT_TRUE before they read through it.
        return result;
    }
};

// The first sale: 10 shares cost 100 and bring 250, a gain of 150, long after about 21 months. The
// second sells 5 of a lot of 10: 5 at 20 is 100, 5 at 30 is 150, a gain of 50, short after less
// than five months. Both the 2026 run and the run over all dates must give these lines.
const QStringList capGainsBookSales = {
    "sold 2026-03-01 bought 2024-06-01 (10 shares) | -10 shares cost 100 proceeds 250 | 10 @ $10.00 / 10 @ $25.00 | gain 150 long",
    "sold 2026-06-01 bought 2026-01-10 (10 shares) | -5 shares cost 100 proceeds 150 | 5 @ $20.00 / 5 @ $30.00 | gain 50 short",
};

} // namespace

// The main check of the real calculation against known figures. It goes from the account to its
// security and then to the rows, and each size is asserted before first() is used, since first()
// on an empty list is undefined.
TEST(CapitalGainsReportRun, TheBookOver2026ListsBrokeragesSalesAndDividend)
{
    CapitalGainsRunFixture fixture;
    const auto result = fixture.runToEnd();
    ASSERT_TRUE(result);
    EXPECT_EQ(capGainsRunDay(result->startDate), QStringLiteral("2026-01-01"));
    ASSERT_TRUE(result->currencyInfo);
    EXPECT_EQ(result->currencyInfo->code(), QStringLiteral("USD"));
    // Accounts and holdings without a sale or income are left out of the published list, even
    // though the calculation went through them.
    ASSERT_EQ(capGainsRunNames(result->accountContainers), (QStringList{"Brokerage", "  Acme (ACME)"}))
        << "Retirement's and Euro Brokerage's holdings have no sale or income";
    const auto& brokerage = *result->accountContainers.first();
    EXPECT_EQ(brokerage.accountID, fixture.investments.brokerageID);
    const auto& acme = *brokerage.securitySummaries.first();
    EXPECT_EQ(acme.securityID, fixture.investments.acmeID);
    EXPECT_EQ(capGainsRunGains(acme), capGainsBookSales) << "the lot of 2024 keeps its own purchase date";
    EXPECT_EQ(capGainsRunIncome(acme), QStringList{"2026-04-01 Dividend (type 1) 12"});
    EXPECT_TRUE(acme.hasCapGainsItemSummaries());
    EXPECT_TRUE(acme.hasCapGainsIncomeItemSummaries());
    // The June sale gives the short 50 and the March sale the long 150. They are kept as two sums
    // and are not netted into 200.
    EXPECT_EQ(capGainsRunSecurityTotals(acme), QStringLiteral("short 50 long 150 dividends 12 interest 0 distributions 0 other 0"));
    EXPECT_EQ(capGainsRunAccountTotals(brokerage), QStringLiteral("short 50 long 150 dividends 12 interest 0 distributions 0 other 0"));
    ASSERT_EQ(acme.capGainsItemSummaries.size(), 2);
    EXPECT_FALSE(acme.capGainsItemSummaries.first()->lineItemID.isEmpty());
    // Each sale keeps the id of its own line item. Rows are matched by that id when the layout is
    // refreshed, so two sales of one security must not share it.
    EXPECT_NE(acme.capGainsItemSummaries.first()->lineItemID, acme.capGainsItemSummaries.last()->lineItemID);
}

// In the 2026 run the purchase of June 2024 lies before the range; here it lies inside it. Both
// ways must lead to the same purchase date, cost and long or short result.
TEST(CapitalGainsReportRun, AcrossAllDatesTheSameSalesWithTheSamePurchaseDates)
{
    CapitalGainsRunFixture fixture;
    const auto result = fixture.runToEnd(true);
    ASSERT_TRUE(result);
    // With no configuration there is no start date, and the result says so with an empty optional
    // instead of a made-up early date.
    EXPECT_FALSE(result->startDate);
    ASSERT_EQ(capGainsRunNames(result->accountContainers), (QStringList{"Brokerage", "  Acme (ACME)"}));
    EXPECT_EQ(capGainsRunGains(*result->accountContainers.first()->securitySummaries.first()), capGainsBookSales);
}

// A selection that matches nothing is different from no selection: the null configuration used
// elsewhere lets all securities through, while this one names a single id the book does not have.
// The run must still publish, with an empty list.
TEST(CapitalGainsReportRun, AnEmptySelectionListsNothing)
{
    CapitalGainsRunFixture fixture;
    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("no such security")});
    const auto result = fixture.runToEnd(false, securities);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->accountContainers.isEmpty());
    ORVFTabularDataWriter writer(ORVFTabularDelimiterComma);
    ORVInvestmentCapitalGainsReportExport::writeSection(ORVInvestmentCapitalGainsReportExport::capGainsDataSection,
                                                        result->accountContainers, result->currencyInfo, writer);
    // The writer's string is an optional that stays empty until something is written, so this
    // tells "nothing written" from "an empty text was written".
    EXPECT_FALSE(writer.string()) << "the section holds no rows";
}

namespace {

// The second small book: "Fund Account" holds DELTA ("Delta Fund"), bought 10 @ 10 on 5 January
// 2026, then in 2026 gains passed through (long 30, short 7), interest of 3, other income of 1, a
// sale of 2 shares at its cost (no gain) and after it a return of capital of 20.
struct SecondBook {
    // Adds to the fixture's book, so it has to be created after the fixture and before the run
    // starts. The account and security are made inside perform; the trades that follow refer to
    // them.
    explicit SecondBook(InvestmentReportBook& investments)
    {
        auto& b = investments.book;
        b.perform([&] {
            account = investments.investmentAccount("Fund Account", b.usd);
            delta = investments.security("Delta Fund", "DELTA", b.usd, ORVCAccountingSecurity::MutualFundType,
                                         ORVCAccountingSecurity::IncomeRisk);
            // The id is kept as a plain string, so a test can select the account for the report
            // without reaching for the account object.
            accountID = account->uniqueID();
        });
        investments.trade(account, delta, ORVCAccountingBaseTypeBuy, noon(2026, 1, 5), "10", "10");
        // The trade helper returns the id of the line item it made. It is kept so that the test
        // can find the published row that came from this very trade.
        longPassThrough =
            investments.trade(account, delta, ORVCAccountingBaseTypeCapitalGainsLong, noon(2026, 2, 1), nullptr, nullptr, "30");
        investments.trade(account, delta, ORVCAccountingBaseTypeCapitalGainsShort, noon(2026, 3, 1), nullptr, nullptr, "7");
        // Entered here but dated after the sale of 1 July. A return of capital normally lowers the
        // cost of the shares held: dated before the sale, 20 over 10 shares would cut the cost
        // from 10 to 8 each, and the sale of 2 would show a gain of 4 instead of breaking even.
        investments.trade(account, delta, ORVCAccountingBaseTypeReturnOfCapital, noon(2026, 8, 1), nullptr, nullptr, "20");
        investments.trade(account, delta, ORVCAccountingBaseTypeInterestIncome, noon(2026, 5, 1), nullptr, nullptr, "3");
        investments.trade(account, delta, ORVCAccountingBaseTypeInvestmentIncome, noon(2026, 6, 1), nullptr, nullptr, "1");
        // Sold shares are entered as a negative number. Two shares at 10 bring 20 and cost 20,
        // which makes the sale with no gain.
        investments.trade(account, delta, ORVCAccountingBaseTypeSell, noon(2026, 7, 1), "-2", "10");
        // Saves the trades, because the calculation works in a context of its own and not through
        // the references held here.
        EXPECT_TRUE(b.save());
    }
    // Lets go of the account first and then the security. In the test this object is declared
    // after the fixture, so it is destroyed earlier and both references are gone while the book
    // still exists.
    ~SecondBook()
    {
        account.reset();
        delta.reset();
    }
    ORVCAccountingAccountBaseRef account;
    ORVCAccountingSecurityRef delta;
    QString accountID;
    QString longPassThrough;
};

} // namespace

// Checks which total each kind of trade goes to. The rows are looked up with contains and filter
// instead of by position, so the test does not depend on their order.
TEST(CapitalGainsReportRun, TheSecondBookSortsFundGainsReturnsOfCapitalAndIncomeIntoTheirTotals)
{
    CapitalGainsRunFixture fixture;
    SecondBook second(fixture.investments);
    // Only the fund's account is selected, so the sales and the dividend of the first book cannot
    // slip into these totals.
    const auto result = fixture.runToEnd(false, nullptr, {second.accountID});
    ASSERT_TRUE(result);
    ASSERT_EQ(capGainsRunNames(result->accountContainers), (QStringList{"Fund Account", "  Delta Fund (DELTA)"}));
    const auto& fund = *result->accountContainers.first();
    const auto& delta = *fund.securitySummaries.first();
    const QStringList gains = capGainsRunGains(delta);
    // There are no dates to work out a holding period from, so long or short follows the kind of
    // trade: the long type gives 30 long and the short type below gives 7 short.
    EXPECT_TRUE(gains.contains(QStringLiteral("Long Gain Pass Through | sold - bought - | gain 30 long")))
        << gains.join('\n').toStdString();
    EXPECT_TRUE(gains.contains(QStringLiteral("Short Gain Pass Through | sold - bought - | gain 7 short")))
        << gains.join('\n').toStdString();
    // The break-even sale: no gain, counted as short in the export.
    const QStringList breakEven = gains.filter(QStringLiteral("sold 2026-07-01"));
    ASSERT_EQ(breakEven.size(), 1) << gains.join('\n').toStdString();
    // The gain is absent, not zero, and a row without a gain counts as short. That row adds
    // nothing to the totals, so the short total below stays at the 7 passed through.
    EXPECT_TRUE(breakEven.first().endsWith(QStringLiteral("| gain - short"))) << breakEven.first().toStdString();
    EXPECT_TRUE(breakEven.first().contains(QStringLiteral("2 @ $10.00 / 2 @ $10.00"))) << breakEven.first().toStdString();
    const QStringList income = capGainsRunIncome(delta);
    for (const char* expected :
         {"2026-08-01 Return of Capital (type 3) 20", "2026-05-01 Interest (type 2) 3", "2026-06-01 Misc. (type 6) 1"})
        EXPECT_TRUE(income.contains(QString::fromLatin1(expected))) << expected << "\n" << income.join('\n').toStdString();
    EXPECT_EQ(income.size(), 3) << "gains passed through are never income";
    EXPECT_EQ(capGainsRunSecurityTotals(delta), QStringLiteral("short 7 long 30 dividends 0 interest 3 distributions 20 other 1"));
    // With a single security in the account, the account's sums must equal those of the security.
    EXPECT_EQ(capGainsRunAccountTotals(fund), capGainsRunSecurityTotals(delta));

    const auto passThrough = std::find_if(delta.capGainsItemSummaries.cbegin(), delta.capGainsItemSummaries.cend(),
                                          [&](const auto& row) { return row->lineItemID == second.longPassThrough; });
    ASSERT_NE(passThrough, delta.capGainsItemSummaries.cend()) << "the row keeps its line item";

    ORVFTabularDataWriter writer(ORVFTabularDelimiterComma);
    ORVInvestmentCapitalGainsReportExport::writeSection(ORVInvestmentCapitalGainsReportExport::capGainsDataSection,
                                                        result->accountContainers, result->currencyInfo, writer);
    // Split into lines so that whole rows are compared; a contains on the full text would also
    // accept a row with extra cells at either end.
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // Sell date, buy date, invested 20.00, proceeds 20.00, then an empty cell for the absent gain
    // and the type. The empty cell must stay, or SHORT would move into the gain column.
    EXPECT_TRUE(lines.contains(QStringLiteral("7/1/26,1/5/26,20.00,20.00,,SHORT"))) << writer.string()->toStdString();
    // A gain passed through has four empty cells for dates, invested and proceeds, so that 30.00
    // still falls under the gain heading.
    EXPECT_TRUE(lines.contains(QStringLiteral(",,,,30.00,LONG"))) << writer.string()->toStdString();
}

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;

// A currency made by hand, so the scripted runs need no book. The dollar sign here is the one seen
// in texts such as "4 @ $2.50".
std::shared_ptr<ORVCAccountingCurrencyInfo> capGainsDollars()
{
    return std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("USD"), QStringLiteral("$"), QString(),
                                                        QStringLiteral("en_US"));
}

// The calls that open an account and a holding in it.
void capGainsOpenHolding(ORVInvestmentCapitalGainsReportRun& run, const QString& account, const QString& security)
{
    run.securityDetailOperationDidBegin(nullptr, noon(2026, 1, 1), noon(2027, 1, 1), capGainsDollars());
    run.securityDetailOperationBeginAccount(nullptr, account, QString(), account, security, noon(2026, 1, 1));
    // One string serves as name, symbol and id of the security, which is why such a holding is
    // listed as "S (S)".
    run.securityDetailOperationBeginHolding(nullptr, security, security, security, 1, 2, account);
}

} // namespace

// Drives the run directly, because the book cannot produce these sales. Each case must still end
// with a published result holding exactly one row.
TEST(CapitalGainsReportRun, ScriptedSalesOfNoSharesAndBeforeAnyLotKeepTheRunGoing)
{
    // One scripted sale and the texts expected for it. The flag purchaseSide says whether the row
    // should carry the date and size of a lot, which is possible only when openLot is set.
    struct Case {
        const char* name;
        bool openLot;
        Amount soldShares;
        QString costText;
        QString proceedsText;
        bool purchaseSide;
    };
    // With zero or absent shares there is nothing to divide by, so both per-share texts stay
    // empty. With 4 shares sold, a cost of 10 gives 2.50 each and proceeds of 20 give 5.00 each,
    // even though no lot is known.
    const Case cases[] = {
        {"zero shares", true, orv::Decimal(0), QString(), QString(), true},
        {"absent shares", true, std::nullopt, QString(), QString(), true},
        {"no lot opened before", false, orv::Decimal(-4), QStringLiteral("4 @ $2.50"), QStringLiteral("4 @ $5.00"), false},
    };
    for (const Case& each : cases) {
        ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> current;
        const auto run = current.start();
        std::optional<ORVInvestmentCapitalGainsResult> result;
        run->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { result = published; };
        capGainsOpenHolding(*run, QStringLiteral("A"), QStringLiteral("S"));
        // The lot has to be reported before the sale that uses it, since the row takes its
        // purchase date and size, 1 May 2025 and 8 shares, from there.
        if (each.openLot)
            run->securityDetailOperationProcessOpenLot(nullptr, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("lot"),
                                                       noon(2025, 5, 1), noon(2026, 1, 1), orv::Decimal(8), orv::Decimal(8), std::nullopt,
                                                       orv::Decimal(-80), true);
        // The amounts after the shares are the same in every case: cost 10, proceeds 20, a short
        // gain of 10 and a long gain of 0.
        run->securityDetailOperationProcessSale(nullptr, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("sale"), noon(2026, 6, 1),
                                                each.soldShares, std::nullopt, orv::Decimal(10), orv::Decimal(20), orv::Decimal(10),
                                                orv::Decimal(0));
        // The last argument says that the calculation reached its end. With false nothing would be
        // published and the wait below would fail.
        run->securityDetailOperationDidFinishProcessing(nullptr, true);
        ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); })) << each.name;
        ASSERT_EQ(result->accountContainers.size(), 1) << each.name;
        ASSERT_EQ(result->accountContainers.first()->securitySummaries.size(), 1) << each.name;
        ASSERT_EQ(result->accountContainers.first()->securitySummaries.first()->capGainsItemSummaries.size(), 1) << each.name;
        const auto& row = *result->accountContainers.first()->securitySummaries.first()->capGainsItemSummaries.first();
        EXPECT_EQ(row.costPerShareDescription, each.costText) << each.name;
        EXPECT_EQ(row.proceedsPerShareDescription, each.proceedsText) << each.name;
        EXPECT_EQ(capGainsRunDay(row.purchaseDate), each.purchaseSide ? QStringLiteral("2025-05-01") : QStringLiteral("-")) << each.name;
        EXPECT_EQ(capGainsRunAmount(row.purchasedShares), each.purchaseSide ? QStringLiteral("8") : QStringLiteral("-")) << each.name;
        EXPECT_EQ(capGainsRunAmount(row.gain), QStringLiteral("10")) << each.name;
        // The run takes long or short from the amounts it is handed, not from the dates: the first
        // two cases sell in June 2026 from a lot of May 2025, more than a year later, and are
        // still short because the gain came as a short one.
        EXPECT_FALSE(row.isLongGain()) << each.name;
    }
}

// Income is sent for a known holding, an unknown account, an unknown security and an unknown type.
// The two without a matching container must be dropped without creating one; the unknown type is
// kept.
TEST(CapitalGainsReportRun, CallsForAnAccountOrHoldingTheRunNeverMetChangeNothing)
{
    ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> current;
    const auto run = current.start();
    std::optional<ORVInvestmentCapitalGainsResult> result;
    run->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { result = published; };
    capGainsOpenHolding(*run, QStringLiteral("A"), QStringLiteral("S"));
    // A second begin of the account keeps its container (and the holding in it).
    run->securityDetailOperationBeginAccount(nullptr, QStringLiteral("A again"), QString(), QStringLiteral("A"), QStringLiteral("T"),
                                             noon(2026, 1, 1));
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("income"), noon(2026, 2, 1),
                                              orv::Decimal(5), 1, 0);
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("S"), QStringLiteral("other account"), QStringLiteral("x"),
                                              noon(2026, 2, 1), orv::Decimal(5), 1, 0);
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("other security"), QStringLiteral("A"), QStringLiteral("y"),
                                              noon(2026, 2, 1), orv::Decimal(5), 1, 0);
    // Type 9 is not among the known income types. The holding is known, so the money must not be
    // lost: the row is listed and its 2 go to the other total.
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("unknown"),
                                              noon(2026, 3, 1), orv::Decimal(2), 9, 0);
    run->securityDetailOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    ASSERT_EQ(capGainsRunNames(result->accountContainers), (QStringList{"A", "  S (S)"}));
    const auto& security = *result->accountContainers.first()->securitySummaries.first();
    EXPECT_EQ(capGainsRunIncome(security), (QStringList{"2026-02-01 Dividend (type 1) 5", "2026-03-01  (type 9) 2"}));
    // Dividends of 5 and other income of 2. Had the calls for the unknown account or security been
    // counted here, dividends would be 10 or 15.
    EXPECT_EQ(capGainsRunSecurityTotals(security), QStringLiteral("short 0 long 0 dividends 5 interest 0 distributions 0 other 2"));
}

// Accounts arrive as b, A, c and securities as zeta, Alpha, beta, so a list left in order of
// arrival cannot pass.
TEST(CapitalGainsReportRun, AccountsAndSecuritiesAreOrderedByNameIgnoringCase)
{
    ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> current;
    const auto run = current.start();
    std::optional<ORVInvestmentCapitalGainsResult> result;
    run->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { result = published; };
    run->securityDetailOperationDidBegin(nullptr, noon(2026, 1, 1), noon(2027, 1, 1), capGainsDollars());
    for (const char* account : {"b", "A", "c"}) {
        const QString id = QString::fromLatin1(account);
        for (const char* security : {"zeta", "Alpha", "beta"}) {
            // The account's id is put in front, because the same three names occur in each account
            // and each holding needs an id of its own, such as "bzeta" and "Azeta".
            const QString securityID = id + QString::fromLatin1(security);
            // Sent again for each security, so two of the three calls for an account meet a
            // container that already exists and must add to it instead of starting a new one.
            run->securityDetailOperationBeginAccount(nullptr, id, QString(), id, securityID, noon(2026, 1, 1));
            run->securityDetailOperationBeginHolding(nullptr, QString::fromLatin1(security), QString::fromLatin1(security).toUpper(),
                                                     securityID, 1, 1, id);
            // Account c lists nothing: its securities have neither gains nor income.
            if (id != QLatin1String("c"))
                run->securityDetailOperationProcessReturnOfCapital(nullptr, securityID, id, securityID + QStringLiteral("-roc"),
                                                                   noon(2026, 2, 1), std::nullopt, orv::Decimal(1));
        }
    }
    run->securityDetailOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    ASSERT_EQ(
        capGainsRunNames(result->accountContainers),
        (QStringList{"A", "  Alpha (ALPHA)", "  beta (BETA)", "  zeta (ZETA)", "b", "  Alpha (ALPHA)", "  beta (BETA)", "  zeta (ZETA)"}));
    // Three securities with a return of capital of 1 each make 3, so the account total sums over
    // all its securities.
    EXPECT_EQ(capGainsRunAccountTotals(*result->accountContainers.first()),
              QStringLiteral("short 0 long 0 dividends 0 interest 0 distributions 3 other 0"));
}

// Covers three ways for a run to stay silent: replaced before its calculation starts, called after
// it was retired, and finished with a cancelled calculation.
TEST(CapitalGainsReportRun, SupersededAndCancelledRunsPublishNothing)
{
    CapitalGainsRunFixture fixture;
    int firstPublished = 0;
    const auto first = fixture.current.start();
    first->didFinish = [&](const ORVInvestmentCapitalGainsResult&) { ++firstPublished; };
    // Made for the first run but not started yet, so that its whole calculation takes place after
    // the second run has replaced it.
    const auto firstCalculation = fixture.operation(first);
    std::optional<ORVInvestmentCapitalGainsResult> second;
    const auto secondRun = fixture.current.start();
    secondRun->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { second = published; };
    // The retired run's calculation is really carried out. It must be the run that drops the
    // result, not the lack of a calculation.
    firstCalculation->start();
    fixture.operation(secondRun)->start();
    ASSERT_TRUE(processEventsUntil([&] { return second.has_value(); }));
    EXPECT_EQ(firstPublished, 0);
    ASSERT_EQ(second->accountContainers.size(), 1);

    // Late calls of the retired run change nothing that was published.
    ASSERT_EQ(second->accountContainers.first()->securitySummaries.size(), 1);
    // This holds the published container itself, not a copy, so a late change to it would be seen
    // in the checks below.
    const auto shown = second->accountContainers.first()->securitySummaries.first();
    const qsizetype shownIncome = shown->capGainsIncomeItemSummaries.size();
    // Uses the same account and security ids as the published result. If the runs shared
    // containers, the late 99 would raise the dividends from 12 to 111.
    capGainsOpenHolding(*first, fixture.investments.brokerageID, fixture.investments.acmeID);
    first->securityDetailOperationProcessIncome(nullptr, fixture.investments.acmeID, fixture.investments.brokerageID,
                                                QStringLiteral("late"), noon(2026, 5, 1), orv::Decimal(99), 1, 0);
    first->securityDetailOperationDidFinishProcessing(nullptr, true);
    // There is no result to wait for when nothing should happen, so the posted events are worked
    // off first. Without this the checks would pass before a wrong delivery had a chance to
    // arrive.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(firstPublished, 0);
    EXPECT_EQ(shown->capGainsIncomeItemSummaries.size(), shownIncome);
    EXPECT_EQ(shown->totalDividends.toString(), QStringLiteral("12"));

    // A run whose calculation was cancelled publishes nothing.
    std::optional<ORVInvestmentCapitalGainsResult> cancelled;
    const auto third = fixture.current.start();
    third->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { cancelled = published; };
    capGainsOpenHolding(*third, QStringLiteral("A"), QStringLiteral("S"));
    third->securityDetailOperationProcessIncome(nullptr, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("i"), noon(2026, 5, 1),
                                                orv::Decimal(1), 1, 0);
    // This run is still the current one and has income to show, so the false given here is the
    // only reason for it to publish nothing.
    third->securityDetailOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(cancelled.has_value());
}

namespace {

// Writes the section with a fresh writer and returns the text. An unwritten writer gives an empty
// string here, so tests that must tell the two apart use the writer directly.
QString capGainsExport(const QList<ORVInvestmentCapGainsReportAccountContainer::Ref>& accounts, qint64 type, const QString& before = {})
{
    ORVFTabularDataWriter writer(type);
    // Puts some text into the writer first, to see how the section sets itself off from what
    // another section has left there.
    if (!before.isEmpty())
        writer.writeColumnValue(before);
    ORVInvestmentCapitalGainsReportExport::writeSection(ORVInvestmentCapitalGainsReportExport::capGainsDataSection, accounts,
                                                        capGainsDollars(), writer);
    return writer.string().value_or(QString());
}

} // namespace

TEST(CapitalGainsReportRun, TheExportOfTheBook)
{
    EXPECT_EQ(ORVInvestmentCapitalGainsReportExport::sectionIDs(), QStringList{"capGainsData"});
    EXPECT_EQ(ORVInvestmentCapitalGainsReportExport::nameForSectionID(QStringLiteral("capGainsData")), QStringLiteral("Capital Gains"));
    EXPECT_EQ(ORVInvestmentCapitalGainsReportExport::nameForSectionID(QStringLiteral("other")), QString());
    EXPECT_EQ(ORVInvestmentCapitalGainsReportExport::supportedExportTypes(), (QList<qint64>{0, 1}));

    CapitalGainsRunFixture fixture;
    const auto result = fixture.runToEnd();
    ASSERT_TRUE(result);
    // The section opens with an empty line and has no line end after the last row. Within the
    // account the income block comes before the capital gains block, and each repeats the
    // security's name and symbol.
    const QString expected = QStringLiteral("\nBrokerage\nINCOME\nAcme,ACME\nDate,Description,Amount\n4/1/26,Dividend,12.00\n"
                                            "CAPITAL GAINS\nAcme,ACME\nSell,Buy,Invested,Proceeds,Gain,Type\n"
                                            "3/1/26,6/1/24,100.00,250.00,150.00,LONG\n6/1/26,1/10/26,100.00,150.00,50.00,SHORT");
    EXPECT_EQ(capGainsExport(result->accountContainers, ORVFTabularDelimiterComma), expected);
    // The line end closes the text already there, and the section's own leading one then leaves an
    // empty line between "before" and "Brokerage".
    EXPECT_EQ(capGainsExport(result->accountContainers, ORVFTabularDelimiterComma, QStringLiteral("before")),
              QStringLiteral("before\n") + expected)
        << "after text already written, one more line end";
    QString tabbed = expected;
    // Works only because no name or amount in this book contains a comma; such a value would need
    // its own expected text.
    tabbed.replace(QLatin1Char(','), QLatin1Char('\t'));
    EXPECT_EQ(capGainsExport(result->accountContainers, ORVFTabularDelimiterTab), tabbed);
    ORVFTabularDataWriter other(ORVFTabularDelimiterComma);
    ORVInvestmentCapitalGainsReportExport::writeSection(QStringLiteral("other"), result->accountContainers, capGainsDollars(), other);
    // A section id that is not known writes nothing at all, not even the opening line end.
    EXPECT_FALSE(other.string());
}

// The security has one interest payment and no sale. The capital gains block must still appear
// with its heading and column names, followed by no rows.
TEST(CapitalGainsReportRun, EveryListedSecurityHasBothBlocksInTheExport)
{
    ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> current;
    const auto run = current.start();
    std::optional<ORVInvestmentCapitalGainsResult> result;
    run->didFinish = [&](const ORVInvestmentCapitalGainsResult& published) { result = published; };
    capGainsOpenHolding(*run, QStringLiteral("A"), QStringLiteral("S"));
    run->securityDetailOperationProcessIncome(nullptr, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("i"), noon(2026, 5, 1),
                                              orv::Decimal(4), 2, 0);
    run->securityDetailOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(capGainsExport(result->accountContainers, ORVFTabularDelimiterComma),
              QStringLiteral("\nA\nINCOME\nS,S\nDate,Description,Amount\n5/1/26,Interest,4.00\nCAPITAL GAINS\nS,S\n"
                             "Sell,Buy,Invested,Proceeds,Gain,Type"));
}

// When a result is refreshed, new row objects replace the old ones, and this comparison decides
// which of them stand for the same row. It needs the same kind of row and the same id that is not
// empty.
TEST(CapitalGainsReportRun, RowsAreTheSameLayoutRowByTheirIds)
{
    // This and the next three helpers make a new object on each call, so a match in the table can
    // come only from the id and never from comparing an object with itself.
    const auto account = [](const char* id) {
        auto made = std::make_shared<ORVInvestmentCapGainsReportAccountContainer>();
        made->accountID = QString::fromLatin1(id);
        return made;
    };
    const auto security = [](const char* id) {
        auto made = std::make_shared<ORVInvestmentCapGainsSecurityContainer>();
        made->securityID = QString::fromLatin1(id);
        return made;
    };
    const auto gain = [](const char* id) {
        auto made = std::make_shared<ORVInvestmentCapGainsItemSummary>();
        made->lineItemID = QString::fromLatin1(id);
        return made;
    };
    const auto income = [](const char* id) {
        auto made = std::make_shared<ORVInvestmentCapGainsIncomeItemSummary>();
        made->lineItemID = QString::fromLatin1(id);
        return made;
    };
    struct Case {
        const char* name;
        std::shared_ptr<ORVCLayoutRepresentedObjectEquivalence> row;
        QVariant other;
        bool same;
    };
    // The cases with equal ids but different types matter because a gain and an income row may
    // carry the same line item id. Two empty ids do not match either, or all rows without an id
    // would count as one.
    const Case cases[] = {
        {"account, same id", account("a"), orv::variantFromObject(account("a")), true},
        {"account, other id", account("a"), orv::variantFromObject(account("b")), false},
        {"account, a security of that id", account("a"), orv::variantFromObject(security("a")), false},
        {"account without id", account(""), orv::variantFromObject(account("")), false},
        {"security, same id", security("s"), orv::variantFromObject(security("s")), true},
        {"security, other id", security("s"), orv::variantFromObject(security("t")), false},
        {"gain, same line item", gain("l"), orv::variantFromObject(gain("l")), true},
        {"gain, an income row of that line item", gain("l"), orv::variantFromObject(income("l")), false},
        {"income, same line item", income("l"), orv::variantFromObject(income("l")), true},
        {"income, other line item", income("l"), orv::variantFromObject(income("m")), false},
        {"income, no object", income("l"), QVariant(), false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.row->isEquivalentForLayoutToRepresentedObject(each.other), each.same) << each.name;

    // The flags follow the published lists.
    const auto held = security("s");
    // The flag is read by its key and not through the method, which is how a bound view would ask
    // for it. It follows the list at the time of reading, with no separate value to set.
    EXPECT_FALSE(held->valueForKey(QStringLiteral("hasCapGainsItemSummaries")).toBool());
    held->capGainsItemSummaries = {gain("l")};
    EXPECT_TRUE(held->valueForKey(QStringLiteral("hasCapGainsItemSummaries")).toBool());
    EXPECT_FALSE(held->valueForKey(QStringLiteral("hasCapGainsIncomeItemSummaries")).toBool());
    // Names the list that the flag depends on, so that an observer of the flag can be told when
    // the list changes. Renaming the list means changing this key path too.
    EXPECT_EQ(held->keyPathsForValuesAffectingValueForKey(QStringLiteral("hasCapGainsIncomeItemSummaries")),
              QStringList{"capGainsIncomeItemSummaries"});
}
