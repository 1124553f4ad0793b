// The account value calculation over a small book of seven balance-sheet accounts (two checking
// accounts, a credit card, an investment account with two securities priced on two dates, two
// real-estate accounts and a euro savings account at a stored rate of 1.1): the call order, each
// account's values in both passes, the five totals of every monthly bar of a quarter and of the
// comparison quarter against figures worked out by hand, reports over all dates with a pinned
// clock, no accounts, a security limit, a short position and cancellation.
#include "Reports/Public/ORVAccountValueReportOperation.h"
#include "app/Reports/AccountValueTestBook.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using reporttest::AccountValueBook;
using reporttest::dec;

namespace {

// Gives an instant at noon UTC. Noon lies well inside the day, so an entry booked with it cannot
// fall on the midnight boundary where one bar ends and the next begins.
orv::Date accountValueNoon(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc()));
}

// Formats by UTC calendar day and drops the time. An end date is the first instant after its
// period, so the first quarter of 2026 reads as ending 2026-04-01. An absent date becomes "none",
// which lets the expectations tell a pass without dates from one with them.
QString accountValueDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("none");
}

// Uses the decimal's own text with no rounding or currency format, so the expectations below
// compare exact results: 1,000 euros at 1.1 has to read "1100".
QString accountValueText(const orv::Decimal& value)
{
    return value.toString();
}

// Records every call, in order, as text; can cancel its operation at the first account.
class AccountValueRecorder : public ORVAccountValueReportOperationConsumer {
public:
    // One entry per callback, in order of arrival. The first two words give the kind of call and
    // its pass or outcome, and accountValueCallShape depends on that layout.
    QStringList calls;
    // The values of the accounts, kept apart from the call log so that tests can sort or search
    // them without losing the order of the calls.
    QStringList accounts;
    QStringList bars;
    bool cancelAtFirstAccount = false;

    void accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation*, const std::optional<orv::Date>& startDate,
                                                     const std::optional<orv::Date>& endDate, bool comparison,
                                                     const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        // The currency and dates follow the two leading words, so the shape ignores them while
        // tests of the period compare the whole entry.
        calls << QStringLiteral("begin %1 %2 %3..%4")
                     .arg(comparison ? QStringLiteral("comparison") : QStringLiteral("main"),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"), accountValueDay(startDate),
                          accountValueDay(endDate));
    }
    void accountValueOperationProcessAccount(ORVAccountValueReportOperation* operation, const QString&, const QString& name,
                                             const orv::Decimal& cashAmount, const std::optional<orv::Decimal>& marketValue,
                                             quint64 accountClass, bool asset, bool supportsSecurities,
                                             const std::optional<orv::Date>& date, bool comparison) override
    {
        // Holds no name or amount, so that seven accounts in a row give seven equal entries.
        calls << QStringLiteral("account %1").arg(comparison ? QStringLiteral("comparison") : QStringLiteral("main"));
        // "none" and "0" differ on purpose: an account without a market value is told apart from
        // one whose holdings are worth nothing. The asset flag is printed as received, not worked
        // out from the sign here, so a wrong flag from the operation shows up in the text.
        accounts << QStringLiteral("%1%2: %3 / %4 class %5 %6%7 at %8")
                        .arg(comparison ? QStringLiteral("vs ") : QString(), name, accountValueText(cashAmount),
                             marketValue ? accountValueText(*marketValue) : QStringLiteral("none"), QString::number(accountClass),
                             asset ? QStringLiteral("asset") : QStringLiteral("liability"),
                             supportsSecurities ? QStringLiteral(" securities") : QString(), accountValueDay(date));
        // Cancels from inside the callback, after the account has been recorded. The log of a
        // cancelled run therefore still holds this one account.
        if (cancelAtFirstAccount)
            operation->cancel();
    }
    void accountValueOperationMissingExchangeRates(ORVAccountValueReportOperation*, const QString&, const QString& name,
                                                   const QStringList& pairs, bool comparison) override
    {
        // Names the pass, the account and the currency pairs. In the shape this entry shrinks to
        // "no rate", so tests look it up by its full text.
        calls << QStringLiteral("no rate %1 %2 %3")
                     .arg(comparison ? QStringLiteral("comparison") : QStringLiteral("main"), name, pairs.join(QLatin1Char(',')));
    }
    void accountValueOperationDidProcessAccountData(ORVAccountValueReportOperation*, bool processed) override
    {
        // The flag is the third word and is cut off in the shape. A test that cares about it has
        // to search the calls for the full "accounts done YES".
        calls << QStringLiteral("accounts done %1").arg(processed ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
    void accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation*, const orv::Decimal& cashAsset,
                                               const orv::Decimal& realEstateAsset, const orv::Decimal& cashLiability,
                                               const orv::Decimal& securityAsset, const orv::Decimal& securityLiability,
                                               const orv::Date& forDate, const orv::Date& toDate, bool comparison) override
    {
        // Exactly two words, which lets a test count the bars of one pass by an exact match on the
        // entry.
        calls << QStringLiteral("bar %1").arg(comparison ? QStringLiteral("comparison") : QStringLiteral("main"));
        // The five amounts stand in parameter order: cash assets, real estate, cash liabilities,
        // security assets, security liabilities. Tests that check just the end of a line rely on
        // the security amounts coming last.
        bars << QStringLiteral("%1%2..%3: %4 %5 %6 %7 %8")
                    .arg(comparison ? QStringLiteral("vs ") : QString(), accountValueDay(forDate), accountValueDay(toDate),
                         accountValueText(cashAsset), accountValueText(realEstateAsset), accountValueText(cashLiability),
                         accountValueText(securityAsset), accountValueText(securityLiability));
    }
    void accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation*, bool finished) override
    {
        // The outcome is the second word here, so unlike the flag of "accounts done" it stays
        // visible in the shape.
        calls << QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
};

// Counts the calls of each kind in order, "account main ×7" for seven in a row.
QString accountValueCallShape(const QStringList& calls)
{
    QStringList shape;
    // The index moves on by the length of the run, which is at least 1, so the loop ends. An empty
    // list gives an empty string.
    for (qsizetype index = 0; index < calls.size();) {
        // Takes the first two words: "begin main USD 2026-01-01..2026-04-01" becomes "begin main",
        // and "finish YES" stays whole.
        const QString kind = calls.at(index).section(QLatin1Char(' '), 0, 1);
        qsizetype run = 1;
        // The bound is tested before the element is read, so a run that reaches the end of the
        // list stops there.
        while (index + run < calls.size() && calls.at(index + run).section(QLatin1Char(' '), 0, 1) == kind)
            ++run;
        shape << (run > 1 ? QStringLiteral("%1 x%2").arg(kind).arg(run) : kind);
        index += run;
    }
    return shape.join(QStringLiteral(" | "));
}

} // namespace

// Pins the protocol a consumer can build on: both passes over the accounts are complete before the
// first bar arrives, and the main pass goes before the comparison in the accounts as well as in
// the bars.
TEST(AccountValueReportOperationTests, CallsComeInTheDocumentedOrderWithBothPasses)
{
    AccountValueBook fixture;
    const auto recorder = std::make_shared<AccountValueRecorder>();
    // A run that completes yields a valid QVariant holding true. A cancelled one yields an invalid
    // QVariant, which the cancellation test relies on.
    EXPECT_EQ(fixture.run(fixture.operation(fixture.configuration(true), recorder)), QVariant(true));
    EXPECT_EQ(accountValueCallShape(recorder->calls),
              QStringLiteral("begin main | account main x7 | begin comparison | account comparison x7 | accounts done | bar main x3 | "
                             "bar comparison x3 | finish YES"));
    // Stops the test here if nothing was recorded, because first() must not be called on an empty
    // list.
    ASSERT_GE(recorder->calls.size(), 1) << "every call, the begin first";
    EXPECT_EQ(recorder->calls.first(), QStringLiteral("begin main USD 2026-01-01..2026-04-01"));
    // The comparison range ends on the instant the main range starts, so the two quarters meet
    // without a gap or an overlap.
    EXPECT_TRUE(recorder->calls.contains(QStringLiteral("begin comparison USD 2025-10-01..2026-01-01")));
}

// Covers the amounts of single accounts in both passes. An account with a zero balance counts as
// an asset: the card is a liability at -300 but an asset at 0 in the comparison pass.
TEST(AccountValueReportOperationTests, EachAccountIsValuedAtTheEndOfBothPeriodsInTheReportCurrency)
{
    AccountValueBook fixture;
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(true), recorder)), QVariant(true));
    QStringList accounts = recorder->accounts;
    // The order of accounts within a pass is not part of this test. After sorting, the rows with
    // the lowercase prefix "vs" follow the main rows, because capitals sort before small letters.
    accounts.sort();
    // Euro savings: 1,000 € at 1.1. Brokerage: 10 alpha at 300 and 20 beta at 100 on 31 March;
    // nothing held before 2 January. The card and the negative lot are not assets.
    const QStringList expected = {
        "Brokerage: 200 / 5000 class 2000 asset securities at 2026-04-01",
        "Card: -300 / none class 5001 liability at 2026-04-01",
        "Euro Savings: 1100 / none class 1002 asset at 2026-04-01",
        "First Checking: 600 / none class 1001 asset at 2026-04-01",
        "House: 300000 / none class 2 asset at 2026-04-01",
        "Lot: -50 / none class 2 liability at 2026-04-01",
        "Second Checking: 400 / none class 1001 asset at 2026-04-01",
        "vs Brokerage: 0 / 0 class 2000 asset securities at 2026-01-01",
        "vs Card: 0 / none class 5001 asset at 2026-01-01",
        "vs Euro Savings: 0 / none class 1002 asset at 2026-01-01",
        "vs First Checking: 400 / none class 1001 asset at 2026-01-01",
        "vs House: 300000 / none class 2 asset at 2026-01-01",
        "vs Lot: 0 / none class 2 asset at 2026-01-01",
        "vs Second Checking: 0 / none class 1001 asset at 2026-01-01",
    };
    // Joined into one text, so a failure shows the whole list rather than the first row that
    // differs.
    EXPECT_EQ(accounts.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

// A bar carries the balances at its end date, not the movement within it. The last main bar
// therefore agrees with the account values of the pass above: 600 + 400 + 1100 + 200 gives 2300 in
// cash, 300000 - 50 gives 299950, and 10 x 300 + 20 x 100 gives 5000.
TEST(AccountValueReportOperationTests, BarPeriodsSumFiveTotalsAtTheirEndBoundaries)
{
    AccountValueBook fixture;
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(true), recorder)), QVariant(true));
    // cash assets, real estate, cash liabilities, security assets, security liabilities. The lot's
    // −50 stays in real estate; the card is the only cash liability; alpha turns 300 in March.
    const QStringList expected = {
        "2026-01-01..2026-02-01: 1000 300000 -300 4000 0", "2026-02-01..2026-03-01: 1200 299950 -300 4000 0",
        "2026-03-01..2026-04-01: 2300 299950 -300 5000 0", "vs 2025-10-01..2025-11-01: 0 300000 0 0 0",
        "vs 2025-11-01..2025-12-01: 400 300000 0 0 0",     "vs 2025-12-01..2026-01-01: 400 300000 0 0 0",
    };
    EXPECT_EQ(recorder->bars.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

// A missing rate must not turn into a factor of 1. The account made here joins the report with no
// further step, and it is left out of the main account calls and of the bar totals, while a call
// names it and the missing pair.
TEST(AccountValueReportOperationTests, AnAccountWithoutARateIsLeftOutAndNamedNeverAddedAtOne)
{
    AccountValueBook fixture;
    // 75 pounds on 12 February, no rate from pounds to dollars.
    const auto pounds = fixture.account(ORVCAccountClassSavings, "Pound Savings", fixture.book.gbp);
    fixture.book.book(pounds, fixture.book.salary, "75", reporttest::noon(2026, 2, 12), QStringLiteral("Bonus"));
    ASSERT_TRUE(fixture.book.save());
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(true), recorder)), QVariant(true));
    // The pair reads from the account's currency to the report's, with the arrow between them.
    EXPECT_TRUE(recorder->calls.contains(QStringLiteral("no rate main Pound Savings GBP → USD")));
    EXPECT_FALSE(recorder->accounts.join(QLatin1Char('\n')).contains(QStringLiteral("Pound Savings: 75")));
    // Before February it held nothing and needed no rate.
    EXPECT_TRUE(recorder->accounts.contains(QStringLiteral("vs Pound Savings: 0 / none class 1002 asset at 2026-01-01")));
    // The bars as without it (taken at 1 they read 1275 and 2375).
    const QStringList expected = {
        "2026-01-01..2026-02-01: 1000 300000 -300 4000 0",
        "2026-02-01..2026-03-01: 1200 299950 -300 4000 0",
        "2026-03-01..2026-04-01: 2300 299950 -300 5000 0",
    };
    // The main bars come first in the list, so the first three entries are the quarter's months.
    // The comparison bars behind them are not looked at here.
    EXPECT_EQ(recorder->bars.mid(0, 3).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
}

// Consumers get the second pass in either case. Without a comparison period it has no dates, and
// its accounts are still reported, but no comparison bars follow.
TEST(AccountValueReportOperationTests, WithoutAComparisonPeriodTheSecondPassCarriesNoDatesAndNoBars)
{
    AccountValueBook fixture;
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(false), recorder)), QVariant(true));
    EXPECT_EQ(accountValueCallShape(recorder->calls),
              QStringLiteral(
                  "begin main | account main x7 | begin comparison | account comparison x7 | accounts done | bar main x3 | finish YES"));
    EXPECT_TRUE(recorder->calls.contains(QStringLiteral("begin comparison USD none..none")));
    // Without a comparison date the balance after the last line item, with no market value.
    EXPECT_TRUE(recorder->accounts.contains(QStringLiteral("vs First Checking: 600 / none class 1001 asset at none")));
    // The market value is "none" here, whereas with a comparison date the same account reads "0 /
    // 0". The 200 is the cash balance alone.
    EXPECT_TRUE(recorder->accounts.contains(QStringLiteral("vs Brokerage: 200 / none class 2000 asset securities at none")));
}

// The configuration is shared by pointer and changed in place between making the operation and
// running it. The run has to answer for the quarter it was made with.
TEST(AccountValueReportOperationTests, TheOperationReadsTheDateConfigurationAsItWasWhenMade)
{
    AccountValueBook fixture;
    const auto configuration = fixture.configuration(true);
    const auto recorder = std::make_shared<AccountValueRecorder>();
    const auto operation = fixture.operation(configuration, recorder);
    // This step must stay after the operation is made. Moved above it, the operation would be made
    // from the changed period and the expected quarter would no longer apply.
    configuration->datePeriodIndexConfiguration()->setPeriodIndex(-3);
    configuration->reportDateRange()->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    ASSERT_EQ(fixture.run(operation), QVariant(true));
    ASSERT_GE(recorder->calls.size(), 1) << "every call, the begin first";
    EXPECT_EQ(recorder->calls.first(), QStringLiteral("begin main USD 2026-01-01..2026-04-01"));
}

// With no date range the span runs from the start of the earliest transaction's year to the end of
// the current one. Four years give 4 yearly bars, three years still give 3 x 12 = 36 monthly ones,
// and a book without transactions falls back to the current year with 12.
TEST(AccountValueReportOperationTests, AReportOverAllDatesRunsInWholeYearsAndTurnsYearlyFromFourYears)
{
    const struct {
        const char* name;
        int earliestYear; // 0: no transaction at all
        QString period;
        int mainBars;
    } cases[] = {
        {"third year back", 2023, "2023-01-01..2027-01-01", 4},
        {"second year back", 2024, "2024-01-01..2027-01-01", 36},
        {"no transactions", 0, "2026-01-01..2027-01-01", 12},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // With false the book starts without the seven accounts, so the earliest date depends on
        // the entries of the case alone.
        AccountValueBook fixture(false);
        const auto checking = fixture.account(ORVCAccountClassChecking, "Old Checking", fixture.book.usd);
        // Year 0 skips both entries but keeps the account, so the third case has an account with
        // nothing booked on it.
        if (test.earliestYear) {
            fixture.book.book(checking, fixture.book.salary, "10", accountValueNoon(test.earliestYear, 5, 1), QStringLiteral("Early"));
            fixture.book.book(checking, fixture.book.salary, "10", accountValueNoon(2026, 5, 1), QStringLiteral("Late"));
        }
        ASSERT_TRUE(fixture.book.save());
        // The second argument leaves out the date range. A comparison is still asked for, and the
        // check below shows that it yields no bars.
        const auto configuration = fixture.configuration(true, false);
        const auto recorder = std::make_shared<AccountValueRecorder>();
        const auto operation = fixture.operation(configuration, recorder);
        ASSERT_EQ(fixture.run(operation), QVariant(true));
        ASSERT_GE(recorder->calls.size(), 1) << "every call, the begin first";
        EXPECT_EQ(recorder->calls.first(), QStringLiteral("begin main USD ") + test.period);
        // Matches whole entries, which works because a bar's entry in the call log has no dates.
        EXPECT_EQ(recorder->calls.count(QStringLiteral("bar main")), test.mainBars);
        EXPECT_EQ(recorder->calls.count(QStringLiteral("bar comparison")), 0) << "no comparison without a date range";
        // In the four-year case the operation draws yearly bars, yet the configuration must still
        // say monthly: the switch must not be written back into the report.
        EXPECT_EQ(configuration->barDateRange()->recurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1))
            << "the report keeps its own bars";
    }
}

// Both passes and the bars are still announced, so a consumer sees a complete run with zeros
// rather than silence.
TEST(AccountValueReportOperationTests, NoSourceAccountsGiveZeroBarsAndNoAccountCalls)
{
    AccountValueBook fixture(false);
    // An ID that matches no account, set before the configuration and the operation are made.
    fixture.sourceIDs = {QStringLiteral("no-such-account")};
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(false), recorder)), QVariant(true));
    EXPECT_EQ(accountValueCallShape(recorder->calls),
              QStringLiteral("begin main | begin comparison | accounts done | bar main x3 | finish YES"));
    // The shape above has already fixed the number of bars at three, so this loop cannot pass by
    // having nothing to check.
    for (const QString& bar : recorder->bars)
        EXPECT_TRUE(bar.endsWith(QStringLiteral(": 0 0 0 0 0"))) << bar.toStdString();
}

// The limit acts on holdings and leaves cash alone: the brokerage keeps its 200 and the cash total
// its 2300 in both cases.
TEST(AccountValueReportOperationTests, ASecurityLimitExcludingEverySecurityGivesAZeroMarketValue)
{
    AccountValueBook fixture;
    auto limit = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    limit->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("no-such-security")});
    // Beta alone leaves 20 x 100 = 2000 of the 5000.
    auto onlyBeta = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    onlyBeta->setIncludedSecurityIDs(QSet<QString>{fixture.betaID});
    const struct {
        const char* name;
        ORVCAccountingReportSecurityConfigurationRef securities;
        QString brokerage;
        QString lastBar;
    } cases[] = {
        {"no security", limit, "Brokerage: 200 / 0 class 2000 asset securities at 2026-04-01",
         "2026-03-01..2026-04-01: 2300 299950 -300 0 0"},
        {"beta alone", onlyBeta, "Brokerage: 200 / 2000 class 2000 asset securities at 2026-04-01",
         "2026-03-01..2026-04-01: 2300 299950 -300 2000 0"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto recorder = std::make_shared<AccountValueRecorder>();
        ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(false), recorder, test.securities)), QVariant(true));
        EXPECT_TRUE(recorder->accounts.contains(test.brokerage)) << recorder->accounts.join(QLatin1Char('\n')).toStdString();
        // value(2) gives an empty string when there is no third bar, so a short list fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(recorder->bars.value(2), test.lastBar);
    }
}

// The side of a holding follows the sign of its market value, not the class of its account. The
// account stays an asset while its -500 lands in the fifth total.
TEST(AccountValueReportOperationTests, AShortPositionIsASecurityLiabilityOfAnAssetAccount)
{
    AccountValueBook fixture(false);
    const auto shorts = fixture.account(ORVCAccountClassInvestment, "Shorts", fixture.book.usd);
    fixture.book.book(shorts, fixture.book.salary, "1000", accountValueNoon(2026, 1, 3), QStringLiteral("Cash in"));
    // The quantity is negative: -5 at 100 gives -500.
    fixture.trade(shorts, fixture.beta, ORVCAccountingBaseTypeSellToOpen, "-5", accountValueNoon(2026, 1, 4), "100");
    ASSERT_TRUE(fixture.book.save());
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(false), recorder)), QVariant(true));
    ASSERT_FALSE(recorder->accounts.isEmpty());
    EXPECT_TRUE(recorder->accounts.first().startsWith(QStringLiteral("Shorts: "))) << recorder->accounts.first().toStdString();
    // The leading slash ties the match to the market value. The cash amount before it is left
    // unchecked.
    EXPECT_TRUE(recorder->accounts.first().contains(QStringLiteral(" / -500 class 2000 asset securities")))
        << recorder->accounts.first().toStdString();
    ASSERT_EQ(recorder->bars.size(), 3);
    // The last two amounts are security assets and security liabilities, so the short position
    // must leave the fourth at 0 and fill the fifth.
    EXPECT_TRUE(recorder->bars.at(2).endsWith(QStringLiteral(" 0 -500"))) << recorder->bars.at(2).toStdString();
}

// A consumer may rely on the closing calls even after a cancel. The second pass is opened but
// reports no accounts, and the last call carries NO.
TEST(AccountValueReportOperationTests, CancellationInTheMainPassStillClosesBothPassesButReportsNoBars)
{
    AccountValueBook fixture;
    const auto recorder = std::make_shared<AccountValueRecorder>();
    recorder->cancelAtFirstAccount = true;
    // The result is an invalid QVariant, not one holding false.
    EXPECT_FALSE(fixture.run(fixture.operation(fixture.configuration(true), recorder)).isValid());
    EXPECT_EQ(accountValueCallShape(recorder->calls),
              QStringLiteral("begin main | account main | begin comparison | accounts done | finish NO"));
    // The account phase reports YES although the run as a whole ends with NO, so a consumer must
    // take the outcome from the last call.
    EXPECT_TRUE(recorder->calls.contains(QStringLiteral("accounts done YES")));
    EXPECT_TRUE(recorder->bars.isEmpty());
}

TEST(AccountValueReportOperationTests, AConsumerThatIsGoneHearsNothingAndTheRunStillEnds)
{
    AccountValueBook fixture;
    auto recorder = std::make_shared<AccountValueRecorder>();
    const auto operation = fixture.operation(fixture.configuration(true), recorder);
    // Gives up the test's own reference after the operation is made and before it runs. What the
    // recorder heard can no longer be read, so the check is that the run still ends with true.
    recorder.reset();
    EXPECT_EQ(fixture.run(operation), QVariant(true));
}

// Here the account's own currency has a rate and the security's has not. The whole account is left
// out, with its 100 dollars of cash, rather than shown with its holdings missing.
TEST(AccountValueReportOperationTests, AnAccountHoldingASecurityPricedWithoutARateIsLeftOutAndNamed)
{
    AccountValueBook fixture(false);
    // A dollar account holds 5 shares of a security priced in pounds (100 from January); no rate
    // joins pounds and dollars.
    const auto holdings = fixture.account(ORVCAccountClassInvestment, "Pound Holdings", fixture.book.usd);
    ORVCAccountingSecurityRef pounds;
    // The security is created inside the context's block but needed later by the trade, so its
    // reference is declared outside and filled in here.
    fixture.book.perform([&] {
        orv::Error error;
        pounds = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Pound Share"), QStringLiteral("PNDS"), QString(),
                                                           fixture.book.gbp, false, QString(), fixture.book.moc(), &error);
        EXPECT_TRUE(pounds) << error.debugDescription().toStdString();
    });
    fixture.book.book(holdings, fixture.book.salary, "100", accountValueNoon(2026, 1, 3), QStringLiteral("Cash in"));
    fixture.trade(holdings, pounds, ORVCAccountingBaseTypeMoveSharesIn, "5", accountValueNoon(2026, 1, 4));
    ASSERT_TRUE(fixture.book.save());
    const auto recorder = std::make_shared<AccountValueRecorder>();
    ASSERT_EQ(fixture.run(fixture.operation(fixture.configuration(false), recorder)), QVariant(true));
    // The pair starts from the security's currency, GBP, although the account itself is kept in
    // USD.
    EXPECT_TRUE(recorder->calls.contains(QStringLiteral("no rate main Pound Holdings GBP → USD")))
        << recorder->calls.join('\n').toStdString();
    // Valued at 1 it read "Pound Holdings: 100 / 500"; the bars leave it out as well.
    EXPECT_FALSE(recorder->accounts.join(QLatin1Char('\n')).contains(QStringLiteral("Pound Holdings:")));
    ASSERT_EQ(recorder->bars.size(), 3);
    // The colon ties the match to the start of the amounts, so all five have to be zero, the cash
    // included.
    EXPECT_TRUE(recorder->bars.at(2).endsWith(QStringLiteral(": 0 0 0 0 0"))) << recorder->bars.at(2).toStdString();
}
