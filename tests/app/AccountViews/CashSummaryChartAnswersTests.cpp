// What the bank and card summaries' charts are told: the rows kept by a run, the shares, the drawn
// sections of the card's bars, tool tips, month labels and year breaks.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryAccountData.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryRun.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"

#include "platform/format/NumberFormatter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Amounts go in as text so they reach Decimal exactly, without a detour through a double that
// could round them.
orv::Decimal chartAnswersDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Gives local midnight. Fixtures and expected values both come from here, so dates can be compared
// for exact equality and not just by day.
orv::Date chartAnswersDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

// A finished run fed the messages and what it handed on.
struct ChartAnswersRun {
    // These members are written by the lambda below, which captures `this`. A ChartAnswersRun must
    // therefore stay where it was built: in a copy, the handler would still write to the first
    // object.
    bool finished = false;
    // Counts the deliveries, so that a test can tell one end from none or from two.
    int ends = 0;
    ORVPrimaryAccountCashSummaryResults results;
    // The first two handlers are left empty. These tests look only at the end handler, which
    // receives the collected results in one piece.
    std::shared_ptr<ORVPrimaryAccountCashSummaryRun> run = std::make_shared<ORVPrimaryAccountCashSummaryRun>(
        ORVPrimaryAccountCashSummaryRun::Handlers{{}, {}, [this](bool done, const ORVPrimaryAccountCashSummaryResults& delivered) {
                                                      finished = done;
                                                      results = delivered;
                                                      ++ends;
                                                  }});
};

// Monthly bars of the bank from the first of the month of `startMonth` of 2025 on.
QList<ORVPrimaryAccountBankAspectBarItem> chartAnswersBankBars(int count, int startDay = 1)
{
    // Bar n starts n months after February 2025 and ends where bar n + 1 starts. So index 11 is
    // January 2026, and the last of 23 bars, index 22, is December 2026. Each has a balance of 100
    // and no goal.
    QList<ORVPrimaryAccountBankAspectBarItem> bars;
    for (int index = 0; index < count; ++index) {
        const QDate start = QDate(2025, 2, startDay).addMonths(index);
        bars.append({orv::Date::fromQDateTime(QDateTime(start, QTime(0, 0))),
                     orv::Date::fromQDateTime(QDateTime(start.addMonths(1), QTime(0, 0))), chartAnswersDec("100"), std::nullopt});
    }
    return bars;
}

// Seven amounts go in unsorted. -40 falls out for its sign and 100 because five larger ones exist.
// The shares are taken of what is shown: 600 + 500 + 400 + 300 + 200 = 2,000, so 500 is 25%.
// Measured against all positive amounts, 2,100, it would be under 24%.
TEST(CashSummaryChartAnswersTests, TheLargestFivePositiveCategoriesAreShownWithTheirShares)
{
    ChartAnswersRun feed;
    for (const char* amount : {"300", "600", "-40", "500", "100", "400", "200"})
        feed.run->processCategorySpending(nullptr, chartAnswersDec(amount), QStringLiteral("C%1").arg(QString::fromLatin1(amount)),
                                          QStringLiteral("id-%1").arg(QString::fromLatin1(amount)));
    // A category without an amount must be left out too, and must not take one of the five places
    // as a zero.
    feed.run->processCategorySpending(nullptr, std::nullopt, QStringLiteral("Empty"), QStringLiteral("empty"));
    // The end handler delivers the results, so this has to come before anything reads
    // feed.results.
    feed.run->didFinish(nullptr, true);
    ASSERT_TRUE(feed.finished);

    ORVPrimaryAccountCashSummaryChartAnswers answers;
    answers.setResults(feed.results);
    const auto chart = ORVPrimaryAccountSpendingChart::Categories;
    ASSERT_EQ(answers.numberOfBars(chart), 5);
    QStringList names;
    // Reads the bars by index, which checks the order as well: largest first, whatever order the
    // messages came in.
    for (qint64 bar = 0; bar < 5; ++bar)
        names.append(answers.labelForBar(chart, bar));
    EXPECT_EQ(names, (QStringList{"C600", "C500", "C400", "C300", "C200"}));
    EXPECT_EQ(answers.valueForBar(chart, 1), 500.0);
    // The expected text is built with the same formatter as the label, so the comparison holds in
    // any locale. The check for "25" further down keeps the formatter itself honest.
    const QString share = ORVPrimaryAccountCashSummaryChartAnswers::percentFormatter().stringFromNumber(0.25);
    EXPECT_EQ(answers.detailLabelForBar(chart, 1), QStringLiteral("500 (%1)").arg(share)) << "500 of the 2,000 shown";
    EXPECT_TRUE(share.contains(QStringLiteral("25"))) << share.toStdString();
    EXPECT_EQ(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSpendingChart(chart), QStringLiteral("chart-generic-value-color"));
}

// The sum has to come before the test for being above zero. Mixed gets +50 and -80 and disappears
// at -30; if each contribution were filtered by itself, it would show up with 50. Trip adds up to
// 30 + 15 = 45.
TEST(CashSummaryChartAnswersTests, TagsAreSummedOverTheirContributionsAndOnlyThoseAboveZeroShown)
{
    ChartAnswersRun feed;
    feed.run->processTagSpending(nullptr, chartAnswersDec("50"), QStringLiteral("Mixed"), QStringLiteral("mixed"));
    feed.run->processTagSpending(nullptr, chartAnswersDec("30"), QStringLiteral("Trip"), QStringLiteral("trip"));
    feed.run->processTagSpending(nullptr, chartAnswersDec("-80"), QStringLiteral("Mixed"), QStringLiteral("mixed"));
    feed.run->processTagSpending(nullptr, chartAnswersDec("15"), QStringLiteral("Trip"), QStringLiteral("trip"));
    feed.run->didFinish(nullptr, true);

    ORVPrimaryAccountCashSummaryChartAnswers answers;
    answers.setResults(feed.results);
    const auto chart = ORVPrimaryAccountSpendingChart::Tags;
    ASSERT_EQ(answers.numberOfBars(chart), 1) << "+50 and -80 make -30";
    EXPECT_EQ(answers.labelForBar(chart, 0), QStringLiteral("Trip"));
    EXPECT_EQ(answers.valueForBar(chart, 0), 45.0);
    EXPECT_EQ(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSpendingChart(chart), QStringLiteral("chart-generic-value2-color"));
}

// A reminder is dropped when its amount is zero or missing, not when it is negative: of the three
// sent, the -900 for Rent stays.
TEST(CashSummaryChartAnswersTests, ZeroRemindersAreDroppedAndACancelledRunHandsOnNothing)
{
    ChartAnswersRun feed;
    feed.run->processAccountBalance(nullptr, chartAnswersBankBars(1).first());
    feed.run->processUpcomingReminder(nullptr, QStringLiteral("Zero"), chartAnswersDay(2026, 12, 15), chartAnswersDec("0"), nullptr, 0,
                                      QStringLiteral("a"));
    feed.run->processUpcomingReminder(nullptr, QStringLiteral("None"), chartAnswersDay(2026, 12, 15), std::nullopt, nullptr, 0,
                                      QStringLiteral("b"));
    feed.run->processUpcomingReminder(nullptr, QStringLiteral("Rent"), chartAnswersDay(2026, 12, 16), chartAnswersDec("-900"), nullptr, 0,
                                      QStringLiteral("c"));
    feed.run->didFinish(nullptr, true);
    ASSERT_EQ(feed.results.upcomingReminders.size(), 1);
    EXPECT_EQ(feed.results.upcomingReminders.first().title, QStringLiteral("Rent"));
    EXPECT_EQ(feed.results.bankBars.size(), 1);

    // This run has already collected a bar and a category when it ends with false. The handler
    // must still be called, exactly once, but with empty results, so that half a run never
    // replaces what a chart shows.
    ChartAnswersRun cancelled;
    cancelled.run->processAccountBalance(nullptr, chartAnswersBankBars(1).first());
    cancelled.run->processCategorySpending(nullptr, chartAnswersDec("10"), QStringLiteral("A"), QStringLiteral("a"));
    cancelled.run->didFinish(nullptr, false);
    EXPECT_EQ(cancelled.ends, 1);
    EXPECT_FALSE(cancelled.finished);
    EXPECT_TRUE(cancelled.results.bankBars.isEmpty());
    EXPECT_TRUE(cancelled.results.spendingSummaries.isEmpty());
}

// Debt is a negative balance, and a balance in credit counts as no debt. Section 0 is the debt at
// the low balance, section 1 what the high balance adds to it. For -1200 and -300 that gives 300
// and 1200 - 300 = 900; for -300 and +100 it gives 0 and 300.
TEST(CashSummaryChartAnswersTests, CardBarsDrawTheDebtThatStayedAndTheExtraUpToThePeak)
{
    struct Case {
        const char* name;
        // High means the most debt, so numerically it is the smaller of the two: -1200 against
        // -300, and 100 against 150 for a card in credit.
        const char* high;
        const char* low;
        double section0;
        double section1;
    };
    const Case cases[] = {
        {"a peak of 1,200 over 300", "-1200", "-300", 300, 900},    {"a quiet month at 500", "-500", "-500", 500, 0},
        {"paid down from 1,000 to 200", "-1000", "-200", 200, 800}, {"in credit", "100", "150", 0, 0},
        {"from credit into debt", "-300", "100", 0, 300},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ORVPrimaryAccountCashSummaryResults results;
        results.creditCardBars.append({chartAnswersDay(2026, 3, 1), chartAnswersDay(2026, 4, 1), chartAnswersDec(item.high),
                                       chartAnswersDec(item.low), std::nullopt});
        // The kind is fixed at construction and selects which bars are read. Without an argument
        // the answers are for the bank, as the other tests use them.
        ORVPrimaryAccountCashSummaryChartAnswers answers(ORVPrimaryAccountCashSummaryChartKind::CreditCard);
        answers.setResults(results);
        EXPECT_EQ(answers.numberOfSections(), 2);
        EXPECT_EQ(answers.valueForBarGroup(0, 0), item.section0);
        EXPECT_EQ(answers.valueForBarGroup(0, 1), item.section1);
    }
    EXPECT_EQ(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSection(ORVPrimaryAccountCashSummaryChartKind::CreditCard, 0),
              QStringLiteral("chart-cash-liability-color"));
    EXPECT_EQ(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSection(ORVPrimaryAccountCashSummaryChartKind::CreditCard, 1),
              QStringLiteral("chart-cash-liability-secondary-color"));
    // A section the card does not have gets an empty colour name, not the colour of a neighbouring
    // one.
    EXPECT_EQ(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSection(ORVPrimaryAccountCashSummaryChartKind::CreditCard, 2),
              QString());
    EXPECT_EQ(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSection(ORVPrimaryAccountCashSummaryChartKind::Bank, 0),
              QStringLiteral("chart-cash-asset-color"));
}

// Within each list the first bar has no goal and the second has one, so both forms of the tool tip
// and of the graph value are checked for bank and card.
TEST(CashSummaryChartAnswersTests, ToolTipsAndTheGoalGraphFollowTheGoal)
{
    ORVPrimaryAccountCashSummaryResults results;
    results.bankBars = chartAnswersBankBars(2);
    // Has to happen before setResults, so that the goal is among the results the answers receive.
    results.bankBars[1].goalReserve = chartAnswersDec("40");
    results.creditCardBars.append(
        {chartAnswersDay(2026, 3, 1), chartAnswersDay(2026, 4, 1), chartAnswersDec("-1200"), chartAnswersDec("-300"), std::nullopt});
    results.creditCardBars.append({chartAnswersDay(2026, 4, 1), chartAnswersDay(2026, 5, 1), chartAnswersDec("-1200"),
                                   chartAnswersDec("-300"), chartAnswersDec("-800")});

    ORVPrimaryAccountCashSummaryChartAnswers bank;
    bank.setResults(results);
    // Without a goal the bank's single line uses a space; with a goal, tabs line the two amounts
    // up. The strings are compared exactly, so a change of spacing shows up here.
    EXPECT_EQ(bank.tooltipForBarGroup(0), QStringLiteral("Balance: 100"));
    EXPECT_EQ(bank.tooltipForBarGroup(1), QStringLiteral("Balance:\t100\nGoal:\t\t40"));
    // No goal means no value at all, not 0; a 0 would be a point on the graph.
    EXPECT_FALSE(bank.backgroundGraphValueForBarGroup(0));
    EXPECT_EQ(bank.backgroundGraphValueForBarGroup(1), std::optional<double>(40));

    ORVPrimaryAccountCashSummaryChartAnswers card(ORVPrimaryAccountCashSummaryChartKind::CreditCard);
    card.setResults(results);
    // The card keeps the signs of the balances in its text, while the graph value below turns -800
    // into 800 to match the bars, which also show debt as positive.
    EXPECT_EQ(card.tooltipForBarGroup(0), QStringLiteral("High Balance:\t-1200\nLow Balance:\t-300"));
    EXPECT_EQ(card.tooltipForBarGroup(1), QStringLiteral("High Balance:\t-1200\nLow Balance:\t-300\nGoal Balance:\t-800"));
    EXPECT_EQ(card.backgroundGraphValueForBarGroup(1), std::optional<double>(800)) << "the goal drawn as debt";
}

TEST(CashSummaryChartAnswersTests, MonthLabelsFollowTheFiscalDayAndJanuariesBreakWithTheirYear)
{
    ORVPrimaryAccountCashSummaryResults results;
    // 23 bars from February 2025 to December 2026 contain exactly one January, at index 11. The
    // first bar starts no new year section although it is the first of 2025.
    results.bankBars = chartAnswersBankBars(23);
    ORVPrimaryAccountCashSummaryChartAnswers answers;
    answers.setResults(results);
    const QStringList& months = ORVPrimaryAccountCashSummaryChartAnswers::shortMonthSymbols();
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(answers.xAxisLabelForBarGroup(0), months.at(1)) << "February";
    // A label equal to its own upper-case form is in capitals, whatever language the month names
    // are in.
    EXPECT_EQ(answers.xAxisLabelForBarGroup(0), answers.xAxisLabelForBarGroup(0).toUpper());
    EXPECT_EQ(answers.indicesForBackgroundSectionsBreaks(), (QSet<qint64>{11})) << "January 2026";
    EXPECT_EQ(answers.labelForBackgroundSectionIndex(11), QStringLiteral("2026"));
    ASSERT_GE(results.bankBars.size(), 1) << "the bars, the current month last";
    EXPECT_EQ(answers.endDateForBarGroup(22), results.bankBars.last().endDate);
    // Index 23 is one past the last bar and must yield no date.
    EXPECT_FALSE(answers.endDateForBarGroup(23));

    // Applied after setResults, so the setting must take effect on bars already held. They start
    // on the 1st, which no longer matches a fiscal month starting on the 6th, and so all 23 labels
    // go empty.
    answers.setFiscalMonthStartDay(6);
    for (qint64 group = 0; group < 23; ++group)
        EXPECT_EQ(answers.xAxisLabelForBarGroup(group), QString()) << group;
}

// One third is used because it has endless decimals: the text must stop after a single digit, as
// in 33.3%.
TEST(CashSummaryChartAnswersTests, SharesShowOneFractionDigitOfPercentAsAPersonReadsThem)
{
    const QString third = ORVPrimaryAccountCashSummaryChartAnswers::percentFormatter().stringFromNumber(1.0 / 3.0);
    EXPECT_TRUE(third.startsWith(QStringLiteral("33"))) << third.toStdString();
    // Finds the decimal separator as a point or a comma, since it depends on the locale. Stripping
    // everything but digits from the rest then drops the percent sign and any space before it.
    const qsizetype point = third.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    ASSERT_GT(point, 0) << third.toStdString();
    EXPECT_EQ(third.mid(point + 1).remove(QRegularExpression(QStringLiteral("[^0-9]"))).size(), 1) << third.toStdString();
}

// Spending periods reach back from the base date and reminder periods reach ahead of it. By
// default both are one month: 15 March gives 15 February, and 16 March gives 16 April.
TEST(CashSummaryChartAnswersTests, PeriodsDefaultToAMonthAndGiveTheirCutOffs)
{
    const orv::Calendar calendar;
    const ORVPrimaryAccountSummaryPeriods defaults;
    EXPECT_EQ(defaults.spendingCutoffDateForBaseDate(chartAnswersDay(2026, 3, 15), calendar), chartAnswersDay(2026, 2, 15));
    EXPECT_EQ(defaults.remindersCutoffDateForBaseDate(chartAnswersDay(2026, 3, 16), calendar), chartAnswersDay(2026, 4, 16));

    ASSERT_EQ(ORVPrimaryAccountSummaryPeriods::choiceTitles(), (QStringList{"1 Week", "2 Weeks", "Month", "Quarter", "Year"}));
    ORVPrimaryAccountSummaryPeriods chosen;
    // The index is the position in choiceTitles, so 1 is "2 Weeks" and 3 is "Quarter". Each
    // cut-off must follow its own rule: with the same base date, tags go back 14 days to 1 March
    // and spending goes back to 15 December.
    chosen.tagsRule = *ORVPrimaryAccountSummaryPeriods::ruleForChoice(1);
    chosen.remindersRule = *ORVPrimaryAccountSummaryPeriods::ruleForChoice(1);
    chosen.spendingRule = *ORVPrimaryAccountSummaryPeriods::ruleForChoice(3);
    EXPECT_EQ(chosen.tagSpendingCutoffDateForBaseDate(chartAnswersDay(2026, 3, 15), calendar), chartAnswersDay(2026, 3, 1));
    EXPECT_EQ(chosen.remindersCutoffDateForBaseDate(chartAnswersDay(2026, 3, 16), calendar), chartAnswersDay(2026, 3, 30));
    EXPECT_EQ(chosen.spendingCutoffDateForBaseDate(chartAnswersDay(2026, 3, 15), calendar), chartAnswersDay(2025, 12, 15)) << "a quarter";
    EXPECT_EQ(ORVPrimaryAccountSummaryPeriods::cutoffBefore(*ORVPrimaryAccountSummaryPeriods::ruleForChoice(4),
                                                            chartAnswersDay(2026, 3, 15), calendar),
              chartAnswersDay(2025, 3, 15));
    // An index outside 0 to 4 gives an empty result, so a caller has to check before dereferencing
    // it as the lines above do with known indices.
    EXPECT_FALSE(ORVPrimaryAccountSummaryPeriods::ruleForChoice(-1)) << "a cleared selection";
    EXPECT_FALSE(ORVPrimaryAccountSummaryPeriods::ruleForChoice(5));
}

TEST(CashSummaryChartAnswersTests, TheTotalsModelDerivesTheCreditLeftAndListsTheScheduledTransactions)
{
    const auto data = std::make_shared<ORVPrimaryAccountCashSummaryAccountData>();
    // Values are read by key, as text. Before any totals are set the text is empty, not "0".
    EXPECT_EQ(data->valueForKey(QStringLiteral("balance")).toString(), QString()) << "nothing before the first run";
    ORVPrimaryAccountCreditCardSummaryTotals totals;
    // The limit is negative like the debt it bounds. The figures fit together: owing 1,200 of
    // 5,000 leaves 3,800.
    totals.balances.finalBalance = chartAnswersDec("-1200");
    totals.creditLimit = chartAnswersDec("-5000");
    totals.availableCredit = chartAnswersDec("3800");
    data->setCreditCardTotals(totals);
    EXPECT_EQ(data->valueForKey(QStringLiteral("balance")).toString(), QStringLiteral("-1200"));
    EXPECT_EQ(data->valueForKey(QStringLiteral("creditLimit")).toString(), QStringLiteral("-5000"));
    EXPECT_EQ(data->valueForKey(QStringLiteral("availableCredit")).toString(), QStringLiteral("3800"));
    EXPECT_EQ(data->valueForKey(QStringLiteral("paymentDate")).toString(), QString()) << "no payment reported";

    // Unlike the other keys, an empty list of reminders answers with a sentence.
    EXPECT_EQ(data->valueForKey(QStringLiteral("reminders")).toString(), QStringLiteral("Nothing scheduled"));
    data->setUpcomingReminders(
        {{QStringLiteral("Rent"), chartAnswersDay(2026, 12, 15), chartAnswersDec("-900"), QStringLiteral("s"), nullptr, 0}});
    EXPECT_TRUE(data->valueForKey(QStringLiteral("reminders")).toString().contains(QStringLiteral("Rent")));
    // A snapshot line is the key, a colon, a space and the text of its value.
    EXPECT_TRUE(data->snapshotLines().contains(QStringLiteral("availableCredit: 3800")));
}

} // namespace
