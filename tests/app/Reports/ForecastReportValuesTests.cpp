// What the forecast page publishes of a run, worked out by hand: running balances of days and
// entries, lows and highs through negative balances, closing balances, the four totals and the
// total row, the combined series, the hover texts, the axis labels, the export sections, and an
// account without an exchange rate.
#include "Reports/Presenters/ORVForecastReportValues.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Decimals are made from text, so the expected values are exact and never pass through a binary
// floating-point number.
orv::Decimal forecastValuesDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Midnight UTC of a day of March 2026.
orv::Date forecastValuesDay(int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

// Days and entries without a balance read "none", which keeps them apart from a balance of zero.
QString forecastValuesAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

// Fills in what a run would deliver. The running balance is left alone, because working it out is
// the task of publish().
ORVForecastOperationTransactionSummary forecastValuesEntry(int dayOfMonth, const char* title, const char* amount,
                                                           const char* lineItemID = "")
{
    ORVForecastOperationTransactionSummary entry;
    entry.date = forecastValuesDay(dayOfMonth);
    entry.title = QString::fromUtf8(title);
    entry.amount = forecastValuesDec(amount);
    entry.lineItemID = QString::fromUtf8(lineItemID);
    return entry;
}

// An account with days from 11 March on; each day's change is the sum of its entries.
ORVForecastReportAccountSummary forecastValuesAccount(const char* name, std::optional<orv::Decimal> opening,
                                                      const QList<QList<ORVForecastOperationTransactionSummary>>& days)
{
    ORVForecastReportAccountSummary account;
    // The ID is the name in capitals, "CHECKING" for "Checking", so accounts with different names
    // get different IDs without the tests having to supply them.
    account.accountName = account.accountNameForHeader = QString::fromUtf8(name);
    account.accountID = account.accountName.toUpper();
    account.openingBalance = opening;
    // List number k becomes the day that starts on 11 + k March and ends where the next one
    // starts. An empty list stands for a day without entries, which still gets its place in the
    // series.
    for (qsizetype k = 0; k < days.size(); ++k) {
        orv::Decimal change;
        for (const auto& entry : days.at(k))
            change = change + *entry.amount;
        // The change is the sum of the day's entries, for example −30 − 40 = −70 for the 13th in
        // checking. The running balance is passed as absent for publish() to fill in.
        account.balanceSummaries.append({forecastValuesDay(11 + int(k)), forecastValuesDay(12 + int(k)), change, std::nullopt, days.at(k)});
    }
    return account;
}

// Checking opens at −200: 12 March pay 100 (posted), 13 March phone −30 and move −40, a quiet
// 14 March. Savings opens at 500 and receives the move of 40 on 13 March.
QList<ORVForecastReportAccountSummary> forecastValuesTwoAccounts()
{
    // Both accounts cover the same four days, 11 to 14 March, so that their balances can be added
    // position by position.
    return {forecastValuesAccount("Checking", forecastValuesDec("-200"),
                                  {{},
                                   {forecastValuesEntry(12, "Pay", "100", "L1")},
                                   {forecastValuesEntry(13, "Phone", "-30"), forecastValuesEntry(13, "Move", "-40")},
                                   {}}),
            forecastValuesAccount("Savings", forecastValuesDec("500"), {{}, {}, {forecastValuesEntry(13, "Move", "40")}, {}})};
}

// Puts the balances of all days in one text, so that one comparison also notices a day too many or
// too few.
QString forecastValuesRunning(const ORVForecastReportAccountSummary& account)
{
    QStringList balances;
    for (const auto& day : account.balanceSummaries)
        balances << forecastValuesAmount(day.runningBalance);
    return balances.join(QLatin1Char(' '));
}

} // namespace

// Follows checking through negative balances, where comparing by magnitude would swap the low and
// the high.
TEST(ForecastReportValuesTests, RunningBalancesLowsHighsAndClosingBalancesOfEachAccount)
{
    const ORVForecastReportPublished published = ORVForecastReportValues::publish(forecastValuesTwoAccounts());
    ASSERT_EQ(published.accountSummaries.size(), 2);
    const auto& checking = published.accountSummaries.at(0);
    const auto& savings = published.accountSummaries.at(1);
    // −200, −200 + 100, −100 − 70, unchanged.
    EXPECT_EQ(forecastValuesRunning(checking), QStringLiteral("-200 -100 -170 -170"));
    EXPECT_EQ(forecastValuesAmount(checking.lowBalance), QStringLiteral("-200")) << "compared as numbers, not by magnitude";
    EXPECT_EQ(forecastValuesAmount(checking.highBalance), QStringLiteral("-100"));
    // The closing balance is the running balance of the last day.
    EXPECT_EQ(forecastValuesAmount(checking.closingBalance), QStringLiteral("-170"));
    EXPECT_EQ(forecastValuesRunning(savings), QStringLiteral("500 500 540 540"));
    EXPECT_EQ(forecastValuesAmount(savings.lowBalance), QStringLiteral("500"));
    EXPECT_EQ(forecastValuesAmount(savings.highBalance), QStringLiteral("540"));

    // Entries in day order with their own running balances from the opening balance.
    QStringList entries;
    // Within a day the balance moves entry by entry: −200 + 100 = −100, −100 − 30 = −130, −130 −
    // 40 = −170. The last entry of a day thus ends at that day's balance.
    for (const auto& entry : checking.allTransactionSummaries)
        entries << QStringLiteral("%1 %2").arg(entry.title, forecastValuesAmount(entry.runningBalance));
    EXPECT_EQ(entries.join(QStringLiteral(", ")), QStringLiteral("Pay -100, Phone -130, Move -170"));
    EXPECT_EQ(forecastValuesAmount(checking.balanceSummaries.at(2).transactionSummaries.at(1).runningBalance), QStringLiteral("-170"))
        << "the day lists carry the same running balances";

    // Totals add signed values: lows −200 + 500, highs −100 + 540, closings −170 + 540, openings.
    EXPECT_EQ(published.totalLowBalance.amount, forecastValuesDec("300"));
    // −100 + 540 = 440 is more than the two accounts ever hold together, which is 400 on the 12th:
    // the highs fall on different days and are added all the same.
    EXPECT_EQ(published.totalHighBalance.amount, forecastValuesDec("440"));
    EXPECT_EQ(published.totalClosingBalance.amount, forecastValuesDec("370"));
    EXPECT_EQ(published.totalOpeningBalance.amount, forecastValuesDec("300"));
    EXPECT_TRUE(published.showTotalRow);
}

// The combined series is what the chart and its hover texts are built on.
TEST(ForecastReportValuesTests, TheCombinedSeriesSumsTheAccountsDayByDayFirstAccountFirst)
{
    const ORVForecastReportPublished published = ORVForecastReportValues::publish(forecastValuesTwoAccounts());
    const auto& combined = published.compositeForecastSummary;
    // −200 + 500 = 300, −100 + 500 = 400, then −170 + 540 = 370 twice.
    EXPECT_EQ(forecastValuesRunning(combined), QStringLiteral("300 400 370 370"));
    ASSERT_EQ(combined.balanceSummaries.size(), 4);
    QStringList third;
    // Both sides of the move are kept as separate entries, not cancelled against each other, and
    // the entries follow the order of the accounts.
    for (const auto& entry : combined.balanceSummaries.at(2).transactionSummaries)
        third << QStringLiteral("%1 %2").arg(entry.title, forecastValuesAmount(entry.amount));
    EXPECT_EQ(third.join(QStringLiteral(", ")), QStringLiteral("Phone -30, Move -40, Move 40"));
    EXPECT_EQ(combined.balanceSummaries.at(2).startDate, forecastValuesDay(13));
    EXPECT_FALSE(combined.balanceSummaries.at(2).amount) << "the combined days have no change of their own";
    EXPECT_TRUE(combined.accountName.isEmpty());
    // The opening balances are summed in totalOpeningBalance instead; the combined summary serves
    // as a series of days only.
    EXPECT_FALSE(combined.openingBalance);
}

TEST(ForecastReportValuesTests, OneAccountHasNoTotalRowAndNoAccountsGiveZerosAndAnEmptySeries)
{
    // Takes savings alone, which closes at 500 + 40 = 540.
    auto one = forecastValuesTwoAccounts().mid(1, 1);
    const auto single = ORVForecastReportValues::publish(one);
    EXPECT_FALSE(single.showTotalRow);
    EXPECT_EQ(single.totalClosingBalance.amount, forecastValuesDec("540"));

    const auto none = ORVForecastReportValues::publish({});
    EXPECT_FALSE(none.showTotalRow);
    EXPECT_TRUE(none.compositeForecastSummary.balanceSummaries.isEmpty());
    for (const auto* total : {&none.totalLowBalance, &none.totalHighBalance, &none.totalOpeningBalance, &none.totalClosingBalance})
        EXPECT_EQ(total->amount, orv::Decimal()) << "zero, not unavailable";
}

// A missing opening balance by itself counts as zero: 0 + 25 = 25 on the first day, carried over
// to the quiet second one.
TEST(ForecastReportValuesTests, AnAccountWithoutOpeningBalanceRunsFromZero)
{
    const auto published =
        ORVForecastReportValues::publish({forecastValuesAccount("New", std::nullopt, {{forecastValuesEntry(11, "Gift", "25")}, {}})});
    ASSERT_EQ(published.accountSummaries.size(), 1);
    ASSERT_GE(published.accountSummaries.first().allTransactionSummaries.size(), 1) << "the gift";
    EXPECT_EQ(forecastValuesRunning(published.accountSummaries.first()), QStringLiteral("25 25"));
    EXPECT_EQ(forecastValuesAmount(published.accountSummaries.first().allTransactionSummaries.first().runningBalance),
              QStringLiteral("25"));
}

TEST(ForecastReportValuesTests, AnAccountWithoutAnExchangeRateIsUnavailableAndSoAreTheTotals)
{
    auto accounts = forecastValuesTwoAccounts();
    auto euros = forecastValuesAccount("Euro Account", std::nullopt, {{}, {}, {}, {}});
    // This list is what makes the account unavailable. The absent opening balance is not the
    // reason, since an account without one otherwise runs from zero.
    euros.missingCurrencyPairs = QStringList{QStringLiteral("EUR → USD")};
    accounts.append(euros);
    const auto published = ORVForecastReportValues::publish(accounts);
    ASSERT_GE(published.accountSummaries.size(), 3) << "the euro account third";
    const auto& shown = published.accountSummaries.at(2);
    EXPECT_FALSE(shown.closingBalance);
    EXPECT_FALSE(shown.lowBalance);
    EXPECT_EQ(forecastValuesRunning(shown), QStringLiteral("none none none none")) << "never counted at a rate of 1";
    // One account that can't be converted is enough to withhold all four totals, and each gives
    // the reason with the currencies taken from the pair.
    for (const auto* total :
         {&published.totalLowBalance, &published.totalHighBalance, &published.totalOpeningBalance, &published.totalClosingBalance}) {
        EXPECT_FALSE(total->isAvailable());
        EXPECT_EQ(total->unavailableReason(), QStringLiteral("No exchange rate from EUR to USD"));
    }
    // The same figures as for the two accounts without the euro account.
    EXPECT_EQ(forecastValuesRunning(published.compositeForecastSummary), QStringLiteral("300 400 370 370"))
        << "the chart draws the accounts it can count";
}

// The text depends on whether the day has entries and, if not, on how far back the last day with
// entries lies.
TEST(ForecastReportValuesTests, HoverTextsOfTheCombinedDays)
{
    // Days 11 to 16 March: quiet, quiet, pay and a zero entry, quiet, quiet, phone and pay back.
    auto account = forecastValuesAccount(
        "Checking", forecastValuesDec("-200"),
        {{},
         {},
         {forecastValuesEntry(13, "Pay", "100", "L1"), forecastValuesEntry(13, "Nothing", "0")},
         {},
         {},
         {forecastValuesEntry(16, "Phone", "-30"), forecastValuesEntry(16, "Gas", "-20"), forecastValuesEntry(16, "Refund", "5")}});
    // With a single account the combined days carry its balances unchanged: −200 twice, −100 three
    // times, then −100 − 30 − 20 + 5 = −145.
    const auto published = ORVForecastReportValues::publish({account});
    const auto& combined = published.compositeForecastSummary;
    // Dates are written by the function the hover text uses, so the expectations hold in whatever
    // style it writes them.
    const auto date = [](int dayOfMonth) { return ORVForecastReportValues::shortDateText(forecastValuesDay(dayOfMonth)); };
    // Days 0 and 1 have no entries on or before them and show the starting balance. On day 2 the
    // zero entry counts neither as a deposit nor as a withdrawal. Days 3 and 4 both go back to day
    // 2, not merely to the day before. On day 5 the withdrawals are counted and summed, −30 − 20 =
    // −50, apart from the deposit.
    struct Case {
        qint64 day;
        QString expected;
    } cases[] = {
        {0, date(11) + "\nBalance: -200\nstarting balance"},
        {1, date(12) + "\nBalance: -200\nstarting balance"},
        {2, date(13) + "\n1 deposit  100\nBalance: -100"},
        {3, date(14) + "\nBalance: -100\nUnchanged since " + date(13)},
        {4, date(15) + "\nBalance: -100\nUnchanged since " + date(13)},
        {5, date(16) + "\n1 deposit  5\n2 withdrawals  -50\nBalance: -145"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ORVForecastReportValues::hoverText(combined, c.day, nullptr), c.expected) << "day " << c.day;
    // The days are numbered 0 to 5, so 6 lies just past the end and gives an empty text.
    EXPECT_TRUE(ORVForecastReportValues::hoverText(combined, 6, nullptr).isEmpty());

    // With no entries at all, a later day searches down to day 1.
    const auto quiet = ORVForecastReportValues::publish({forecastValuesAccount("Quiet", forecastValuesDec("7"), {{}, {}, {}})});
    // The search stops at day 1, so 12 March is named although nothing happened on that day
    // either.
    EXPECT_EQ(ORVForecastReportValues::hoverText(quiet.compositeForecastSummary, 2, nullptr),
              date(13) + "\nBalance: 7\nUnchanged since " + date(12));
}

// The same two functions choose the dates and word the labels; the length of the period decides
// between days, months and years.
TEST(ForecastReportValuesTests, AxisLabelsByTheUnitThePeriodSuits)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    const orv::Date start = forecastValuesDay(10);
    // Ten days: one label a day, each at its share of the period.
    const auto days = ORVForecastReportValues::xAxisLabelDates(calendar, start, forecastValuesDay(20));
    ASSERT_EQ(days.size(), 10);
    double fraction = -1;
    EXPECT_EQ(ORVForecastReportValues::xAxisLabel(calendar, start, forecastValuesDay(20), days.at(3), &fraction), QStringLiteral("13"));
    // 13 March lies three days into a period of ten.
    EXPECT_DOUBLE_EQ(fraction, 0.3);

    // A year from 10 March: months from 1 April.
    const orv::Date yearLater = orv::Date::fromQDateTime(QDateTime(QDate(2027, 3, 10), QTime(0, 0), QTimeZone::utc()));
    const auto months = ORVForecastReportValues::xAxisLabelDates(calendar, start, yearLater);
    ASSERT_FALSE(months.isEmpty());
    // The fraction is optional; null is passed where only the text matters.
    EXPECT_EQ(ORVForecastReportValues::xAxisLabel(calendar, start, yearLater, months.first(), nullptr), QStringLiteral("Apr 1"));
    // Labels fall on the first of a month, from 1 April 2026 to 1 March 2027. The partial March at
    // the start gets none.
    EXPECT_EQ(months.size(), 12);

    // Three years: one label a year, from 1 January 2027.
    const orv::Date threeYears = orv::Date::fromQDateTime(QDateTime(QDate(2029, 3, 10), QTime(0, 0), QTimeZone::utc()));
    const auto years = ORVForecastReportValues::xAxisLabelDates(calendar, start, threeYears);
    // 1 January of 2027, 2028 and 2029, the last still before the end on 10 March 2029.
    ASSERT_EQ(years.size(), 3);
    EXPECT_EQ(ORVForecastReportValues::xAxisLabel(calendar, start, threeYears, years.first(), nullptr), QStringLiteral("2027"));
}

TEST(ForecastReportValuesTests, ExportWritesTheThreeSectionsWithAnEmptyLineBetweenThem)
{
    const auto published = ORVForecastReportValues::publish(forecastValuesTwoAccounts());
    EXPECT_EQ(ORVForecastReportValues::sectionIDs(), (QStringList{"lineChart", "accounts", "transactions"}));
    EXPECT_EQ(ORVForecastReportValues::nameForSectionID(QStringLiteral("accounts")), QStringLiteral("Account Summary"));
    EXPECT_EQ(ORVForecastReportValues::nameForSectionID(QStringLiteral("lineChart")), QStringLiteral("Forecast Graph"));
    EXPECT_TRUE(ORVForecastReportValues::nameForSectionID(QStringLiteral("other")).isEmpty());

    ORVFTabularDataWriter writer(ORVFTabularDelimiterComma);
    // Written in the listed order to one writer, as an export does.
    for (const QString& section : ORVForecastReportValues::sectionIDs())
        ORVForecastReportValues::writeSection(section, published, nullptr, writer);
    // An unknown section adds nothing, not even the empty line that would otherwise precede a
    // section; the expected text ends with the last entry.
    ORVForecastReportValues::writeSection(QStringLiteral("other"), published, nullptr, writer);
    const auto date = [](int dayOfMonth) { return ORVForecastReportValues::shortDateText(forecastValuesDay(dayOfMonth)); };
    // The chart section holds the combined balances, not those of one account. In the entries,
    // each account opens with a row of its name and three quoted empty cells, which differs from
    // the truly empty lines between sections. The entries below it give date, title, amount and
    // running balance.
    const QStringList expected{
        "Date,Balance",
        date(11) + ",300",
        date(12) + ",400",
        date(13) + ",370",
        date(14) + ",370",
        "",
        "Account,Start Balance,Low Balance,High Balance,End Balance",
        "Checking,-200,-200,-100,-170",
        "Savings,500,500,540,540",
        "",
        "Checking,\"\",\"\",\"\"",
        date(12) + ",Pay,100,-100",
        date(13) + ",Phone,-30,-130",
        date(13) + ",Move,-40,-170",
        "Savings,\"\",\"\",\"\"",
        date(13) + ",Move,40,540",
    };
    // The lines are joined without a break at the end, so a trailing empty line would fail the
    // comparison.
    EXPECT_EQ(writer.string().value_or(QString()).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    // A section alone starts on the first line.
    ORVFTabularDataWriter alone(ORVFTabularDelimiterTab);
    // The empty line depends on what the writer already holds, not on which section is written:
    // even the last section begins at once in a fresh writer.
    ORVForecastReportValues::writeSection(QStringLiteral("transactions"), published, nullptr, alone);
    EXPECT_TRUE(alone.string().value_or(QString()).startsWith(QStringLiteral("Checking\t")));
}
