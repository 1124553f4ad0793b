// The investment summary's holding rows and table: cost basis, gain and its share of the cost, the
// flags the row shows, two holdings without symbols as two rows, and a row's button opening that
// holding's security details; what its charts and totals show: month labels on the fiscal day,
// January breaks with their year, the bars' tool tips with and without a goal, the group rows'
// labels, shares and tool tips, and the totals model's value, available balance and flags.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummarySection.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentHoldingRow.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryChartAnswers.h"
#include "app/AccountViews/AccountPageTestWindow.h"

#include "Reports/ORVReportsModule.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include "platform/format/NumberFormatter.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using reporttest::dec;

// Builds the holding behind the rows tested below. Cost is signed as money paid out, so "-1000"
// means 1000 was spent. Shares and price are fixed at 10 and 120 and need not agree with the
// value: a value of "600" still comes with a price of 120. The rate and the day's change stay
// absent unless given, which is a different state from zero.
ORVPrimaryAccountInvestmentHolding holdingRowHolding(const char* cost, const char* value, std::optional<double> irr = std::nullopt,
                                                     std::optional<orv::Decimal> change = std::nullopt)
{
    ORVPrimaryAccountInvestmentHolding holding;
    holding.symbol = QStringLiteral("ACME");
    holding.name = QStringLiteral("Acme Corp");
    holding.securityID = QStringLiteral("acme");
    holding.cost = dec(cost);
    holding.marketValue = dec(value);
    holding.shares = dec("10");
    holding.price = dec("120");
    holding.priceChange = change;
    holding.irr = irr;
    return holding;
}

// The row derives its figures from the signed cost and the value: the basis is the negated cost,
// the gain is value plus cost, and the percentage is gain over basis. For "-800" and "600" that
// gives a basis of 800, a gain of -200 and -200 / 800 = -0.25.
TEST(InvestmentHoldingRowTests, GainIsTheValueBeyondTheCostBasis)
{
    struct Case {
        const char* cost;
        const char* value;
        const char* gain;
        // Absent means the row must offer no percentage, while "0" means a percentage of zero, as
        // for a holding that broke even.
        std::optional<const char*> percent;
        QString text;
        bool positive;
    };
    // The last two rows are the edges. With a cost of 0 there is nothing to divide by, so the text
    // ends after the amount. With a gain of 0 the percentage still shows, but there is no plus
    // sign and the gain does not count as positive.
    const Case cases[] = {
        {"-1000", "1200", "200", "0.2", QStringLiteral("+200 (20%)"), true},
        {"-800", "600", "-200", "-0.25", QStringLiteral("-200 (-25%)"), false},
        {"0", "150", "150", std::nullopt, QStringLiteral("+150"), true}, // received for free: no share
        {"-500", "500", "0", "0", QStringLiteral("0 (0%)"), false},
    };
    for (const Case& c : cases) {
        // The null second argument stands where a currency can be passed, and the expected texts
        // are bare numbers without a currency sign.
        const ORVPrimaryAccountAspectSecurityItemSummary row(holdingRowHolding(c.cost, c.value), nullptr);
        EXPECT_EQ(row.costBasis(), dec(c.cost).negated()) << c.cost;
        EXPECT_EQ(row.gain(), dec(c.gain)) << c.cost;
        // Comparing optionals checks presence and amount together: a row answering 0 where no
        // percentage exists would fail.
        EXPECT_EQ(row.percentGain(), c.percent ? std::optional<orv::Decimal>(dec(*c.percent)) : std::nullopt) << c.cost;
        EXPECT_EQ(row.gainIsPositive(), c.positive) << c.cost;
        // The expected flag is read from the gain's text, so it is false for the "0" row and true
        // for the other three.
        EXPECT_EQ(row.hasNonZeroGain(), QString::fromLatin1(c.gain) != QLatin1String("0")) << c.cost;
        EXPECT_EQ(row.valueForKey(QStringLiteral("gain")).toString(), c.text) << c.cost;
    }
}

// Checks the flags that come straight from the optional rate and change, and the text that
// combines price and change.
TEST(InvestmentHoldingRowTests, FlagsFollowTheRateAndTheDaysChange)
{
    EXPECT_FALSE(ORVPrimaryAccountAspectSecurityItemSummary(holdingRowHolding("-1", "1"), nullptr).irrIsPositive()) << "no rate";
    // A rate of exactly zero counts as positive, unlike a gain of zero in the test above. An
    // absent rate, one line earlier, does not.
    EXPECT_TRUE(ORVPrimaryAccountAspectSecurityItemSummary(holdingRowHolding("-1", "1", 0.0), nullptr).irrIsPositive());
    EXPECT_FALSE(ORVPrimaryAccountAspectSecurityItemSummary(holdingRowHolding("-1", "1", -0.1), nullptr).irrIsPositive());
    // A change that is present but zero gives the same flag as no movement, so presence alone must
    // not set it.
    const ORVPrimaryAccountAspectSecurityItemSummary flat(holdingRowHolding("-1", "1", 0.1, dec("0")), nullptr);
    EXPECT_FALSE(flat.hasNonZeroPriceChange());
    const ORVPrimaryAccountAspectSecurityItemSummary up(holdingRowHolding("-1", "1", 0.1, dec("1.25")), nullptr);
    EXPECT_TRUE(up.hasNonZeroPriceChange());
    EXPECT_TRUE(up.priceChangeIsPositive());
    // The change carries its own plus sign and stands two spaces after the price.
    EXPECT_EQ(up.valueForKey(QStringLiteral("priceLine")).toString(), QStringLiteral("120  +1.25"));
    // Dropping the price leaves the optional empty, and the line must then say so in words instead
    // of showing a zero.
    ORVPrimaryAccountInvestmentHolding unpriced = holdingRowHolding("-1", "0");
    unpriced.price.reset();
    EXPECT_EQ(ORVPrimaryAccountAspectSecurityItemSummary(unpriced, nullptr).valueForKey(QStringLiteral("priceLine")).toString(),
              QStringLiteral("no price"));
}

// Runs the real summary page once, swaps the holdings it loaded for two made by hand, lays the
// table out again and clicks the lower row's button. The report that opens must be limited to that
// row's security.
TEST(InvestmentHoldingRowTests, EachHoldingIsARowWhoseButtonOpensItsSecurityDetails)
{
    accountpagetest::PageWindow fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef brokerage;
    // ASSERT macros expand to a plain return, so this lambda has to return void.
    b.perform([&] {
        orv::Error error;
        brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"),
                                                                       false, b.usd, QString(), b.moc(), &error);
        ASSERT_TRUE(brokerage) << error.debugDescription().toStdString();
    });
    b.book(brokerage, {b.checking}, {"3000"}, reporttest::day(1, 10), QStringLiteral("Funding"), b.transfer);
    ASSERT_TRUE(b.save());
    // Registered ahead of the click at the end of the test, which expects a report to open.
    ORVApplicationEnvironment environment;
    ORVReportsModule::registerModule(environment);
    fixture.window->window()->resize(900, 860); // the whole summary in view, the screen holds it
    ASSERT_TRUE(fixture.show(fixture.itemFor(brokerage)));
    fixture.page->showSummaryAspect();
    // The cast gives null if the page picked another kind of summary for this account, so it also
    // checks that an investment account gets the investment summary.
    auto* aspect = dynamic_cast<ORVPrimaryAccountViewControllerInvestmentSummaryAspect*>(fixture.page->currentAspect());
    ASSERT_TRUE(aspect);
    fixture.refreshNow();
    // The made-up rows go in after a run has finished, so that this run's own results do not land
    // on top of them.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return aspect->finishedRuns() > 0; }));
    ASSERT_TRUE(aspect->holdingsTable());
    EXPECT_FALSE(aspect->holdingsTable()->wantsFirstResponder()) << "rows are not selected: the page is not scrolled to the table";

    // Two holdings without symbols stay two rows, each with its own security.
    auto first = holdingRowHolding("-1000", "1200", 0.12);
    // With both symbols empty, the security IDs and names are what tells the rows apart. A table
    // keyed by symbol would fold the two into one.
    first.symbol.clear();
    first.securityID = QStringLiteral("first");
    auto second = holdingRowHolding("-400", "380", -0.03);
    second.symbol.clear();
    second.name = QStringLiteral("Second Fund");
    second.securityID = QStringLiteral("second");
    // A reference to the aspect's own data, not a copy: assigning the items here changes what the
    // table shows after its reload.
    auto& data = *aspect->accountData();
    data.securityItems = {std::make_shared<ORVPrimaryAccountAspectSecurityItemSummary>(first, data.currency),
                          std::make_shared<ORVPrimaryAccountAspectSecurityItemSummary>(second, data.currency)};
    // The order matters: reload, let posted events run, lay out, let them run again. The buttons
    // looked up next must exist, be visible and have their final positions, because they are
    // sorted by position.
    aspect->holdingsTable()->reloadData();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    ASSERT_TRUE(apptest::waitForPostedEvents());

    // The search covers the whole window, so the identifier picks out the rows' details buttons
    // and the visibility test leaves out hidden ones. A widget may have no button primitive behind
    // it, hence the null check first.
    QList<ORVMLayoutButtonWidget*> details;
    for (auto* button : fixture.window->window()->findChildren<ORVMLayoutButtonWidget*>())
        if (button->button && button->button->identifier() == QLatin1String("holding-details") && button->isVisible())
            details.append(button);
    ASSERT_EQ(details.size(), 2) << "one row per holding";
    // The order in which findChildren returns widgets need not be the order on screen. Sorted by
    // height on the screen, index 0 is the upper row and index 1 the lower one, made from the
    // second holding.
    std::sort(details.begin(), details.end(),
              [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    // Requires that something was drawn, without judging how it looks.
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/summary-investment-holdings")).picture.isEmpty());
    details.at(1)->click();
    ASSERT_TRUE(aspect->lastOpenedReport());
    // The configuration arrives as a more general type. The cast is null for any other kind of
    // report, and the next check stops the test before it is dereferenced.
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(aspect->lastOpenedReport()->configuration());
    ASSERT_TRUE(configuration && configuration->securityConfiguration());
    // The filter must be present and hold exactly one ID. Opening by symbol could not have
    // produced this, since both symbols are empty.
    EXPECT_EQ(configuration->securityConfiguration()->includedSecurityIDs(),
              std::optional<QSet<QString>>(QSet<QString>{QStringLiteral("second")}));
}

orv::Decimal investmentAnswersDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Monthly bars from 1 December 2024 (the summary's 25 bars), holding 100 in securities and 20 cash.
QList<ORVPrimaryAccountInvestmentBarItem> investmentAnswersBars(int count, int startDay = 1)
{
    QList<ORVPrimaryAccountInvestmentBarItem> bars;
    for (int index = 0; index < count; ++index) {
        // Counted from the first month instead of from the previous bar: index 1 starts on 1
        // January 2025 and index 24 on 1 December 2026. A start day past the 28th would be clamped
        // in shorter months; the callers here keep the default of 1.
        const QDate start = QDate(2024, 12, startDay).addMonths(index);
        ORVPrimaryAccountInvestmentBarItem bar;
        bar.cashAsset = investmentAnswersDec("20");
        bar.securityAsset = investmentAnswersDec("100");
        bar.startDate = orv::Date::fromQDateTime(QDateTime(start, QTime(0, 0)));
        // A bar ends at the midnight where the next one starts, so neighbours share a boundary.
        // Bar 24 ends on 1 January 2027.
        bar.endDate = orv::Date::fromQDateTime(QDateTime(start.addMonths(1), QTime(0, 0)));
        bars.append(bar);
    }
    return bars;
}

TEST(InvestmentSummaryChartAnswersTests, MonthLabelsFollowTheFiscalDayAndJanuariesBreakWithTheirYear)
{
    ORVPrimaryAccountInvestmentSummaryChartAnswers answers;
    answers.bars = investmentAnswersBars(25);
    // The list starts at zero, so index 11 is December. Comparing with the class's own list keeps
    // the test independent of the language of the month names.
    const QStringList& months = ORVPrimaryAccountCashSummaryChartAnswers::shortMonthSymbols();
    EXPECT_EQ(answers.xAxisLabelForBarGroup(0), months.at(11)) << "December";
    EXPECT_EQ(answers.xAxisLabelForBarGroup(24), months.at(11)) << "the current month, December 2026";
    // Bar 0 is December 2024, which puts January at 1 and, twelve bars later, at 13.
    EXPECT_EQ(answers.indicesForBackgroundSectionsBreaks(), (QSet<qint64>{1, 13})) << "January 2025 and January 2026";
    EXPECT_EQ(answers.labelForBackgroundSectionIndex(1), QStringLiteral("2025"));
    EXPECT_EQ(answers.labelForBackgroundSectionIndex(13), QStringLiteral("2026"));
    // last() must not be called on an empty list, so the size is asserted first.
    ASSERT_GE(answers.bars.size(), 1) << "the bars, the current month last";
    EXPECT_EQ(answers.endDateForBarGroup(24), answers.bars.last().endDate);
    // Index 25 is one past the last bar and must give no date.
    EXPECT_FALSE(answers.endDateForBarGroup(25));

    // A fiscal month starting on the 6th: bars start on the 1st, so none is labelled.
    answers.fiscalMonthStartDay = 6;
    for (qint64 group = 0; group < 25; ++group)
        EXPECT_EQ(answers.xAxisLabelForBarGroup(group), QString()) << group;
}

// Bar 0 has assets and no goal; bar 1 has debts and a goal. Together they show which lines of the
// tip are fixed and which one is optional.
TEST(InvestmentSummaryChartAnswersTests, ABarsToolTipListsItsValuesAndTheGoalOnlyWhenThereIsOne)
{
    ORVPrimaryAccountInvestmentSummaryChartAnswers answers;
    answers.bars = investmentAnswersBars(2);
    // Liabilities are stored as negative amounts, so the total is a plain sum: 0 + 100 - 10 - 30 =
    // 60. The goal of 50 is listed but is not part of it.
    answers.bars[1].cashAsset = investmentAnswersDec("0");
    answers.bars[1].cashLiability = investmentAnswersDec("-30");
    answers.bars[1].securityLiability = investmentAnswersDec("-10");
    answers.bars[1].goalReserve = investmentAnswersDec("50");

    // Zero liabilities keep their lines. The tabs are part of the expected text, and their number
    // varies with the length of the title.
    EXPECT_EQ(answers.tooltipForBarGroup(0),
              QStringLiteral("Cash:\t\t\t20\nMarket value:\t\t100\nSecurity liability:\t0\n"
                             "Cash liability:\t\t0\nTotal Value:\t\t120"));
    EXPECT_EQ(answers.tooltipForBarGroup(1),
              QStringLiteral("Cash:\t\t\t0\nMarket value:\t\t100\nSecurity liability:\t-10\n"
                             "Cash liability:\t\t-30\nTotal Value:\t\t60\nGoal Reserve:\t\t50"));
    // No value is different from 0 here: an absent goal draws nothing.
    EXPECT_FALSE(answers.backgroundGraphValueForBarGroup(0)) << "no goal, no goal graph";
    EXPECT_EQ(answers.backgroundGraphValueForBarGroup(1), std::optional<double>(50));
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::backgroundGraphColor(), QColor::fromRgbF(0.5, 0.5, 0.5, 1.0));
    EXPECT_EQ(answers.valueForBarGroup(1, 2), -10.0) << "section 2 is the securities owed";
    EXPECT_EQ(answers.valueForBarGroup(1, 3), -30.0) << "section 3 is the cash owed";
    // A section beyond the debts answers zero, and further down it has no colour name either.
    EXPECT_EQ(answers.valueForBarGroup(1, 4), 0.0);
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForSection(3), QStringLiteral("chart-cash-liability-color"));
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForSection(4), QString()) << "the system grey";
}

// One holding is grouped twice, by type with 100 in cash and by risk without cash, so the two
// charts differ in their number of bars.
TEST(InvestmentSummaryChartAnswersTests, GroupRowsShowTheirNameTheirShareAndATip)
{
    ORVPrimaryAccountInvestmentHolding stock;
    stock.securityID = QStringLiteral("acme");
    stock.securityType = 1;
    stock.marketValue = investmentAnswersDec("200");
    ORVPrimaryAccountInvestmentSummaryChartAnswers answers;
    using Group = ORVPrimaryAccountAspectSecurityByRiskTypeSummary;
    // The holding's 200 and the cash of 100 make a total of 300, so the cash bar's share is one
    // third.
    answers.securityItemsByType = Group::groups({stock}, investmentAnswersDec("100"), Group::Grouping::SecurityType);
    answers.securityItemsByRisk = Group::groups({stock}, investmentAnswersDec("0"), Group::Grouping::RiskType);
    using Chart = ORVPrimaryAccountInvestmentSummaryChartAnswers::GroupChart;

    // Asserted because bars 0 and 1 are read below.
    ASSERT_EQ(answers.numberOfBars(Chart::ByType), 2);
    EXPECT_EQ(answers.numberOfBars(Chart::ByRisk), 1) << "no cash row without cash";
    EXPECT_EQ(answers.labelForBar(Chart::ByType, 1), QStringLiteral("CASH"));
    ASSERT_GE(answers.securityItemsByType.size(), 1) << "the first type's bar";
    EXPECT_EQ(answers.labelForBar(Chart::ByType, 0), answers.securityItemsByType.first().name.toUpper());
    // The expected text comes from the formatter under test, so it is checked on its own first.
    // Both decimal marks are accepted because the mark depends on the locale.
    const QString third = ORVPrimaryAccountInvestmentSummaryChartAnswers::lowPrecisionPercentFormatter().stringFromNumber(1.0 / 3.0);
    EXPECT_TRUE(third.startsWith(QStringLiteral("33.3")) || third.startsWith(QStringLiteral("33,3"))) << third.toStdString();
    EXPECT_EQ(answers.detailLabelForBar(Chart::ByType, 1), third) << "100 of 300";
    // The tip keeps the name as written, while the bar's label shows it in capitals.
    EXPECT_EQ(answers.toolTipForBar(Chart::ByType, 1), QStringLiteral("Cash\n100\n%1").arg(third));
    // Index 2 is past the two bars and gives an empty text.
    EXPECT_EQ(answers.detailLabelForBar(Chart::ByType, 2), QString());
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForGroupChart(Chart::ByType),
              QStringLiteral("chart-generic-value-color"));
    EXPECT_EQ(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForGroupChart(Chart::ByRisk),
              QStringLiteral("chart-generic-value2-color"));
}

// The account's value is holdings plus cash, 1000 + 250 = 1250. What is available is that less the
// threshold and the goal: with 200 and 300 set aside, 750 remains.
TEST(InvestmentSummaryChartAnswersTests, TheTotalsAddCashToTheHoldingsAndSetAsideTheThresholdAndTheGoal)
{
    struct Case {
        const char* name;
        std::optional<const char*> threshold;
        std::optional<const char*> goal;
        const char* available;
        bool shown;
    };
    // A threshold of zero behaves as if there were none: nothing is set aside, so the available
    // balance is not shown.
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, "1250", false},
        {"zero threshold", "0", std::nullopt, "1250", false},
        {"a threshold", "200", std::nullopt, "1050", true},
        {"a goal", std::nullopt, "300", "950", true},
        {"both", "200", "300", "750", true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Made anew for each case, so that the check before the totals are set sees an object that
        // has had none.
        ORVPrimaryAccountInvestmentSummaryAccountData data;
        EXPECT_EQ(data.valueForKey(QStringLiteral("marketValue")).toString(), QString()) << "nothing before the first run";
        ORVPrimaryAccountInvestmentTotals totals;
        totals.totalMarketValue = investmentAnswersDec("1000");
        totals.cashBalance = investmentAnswersDec("250");
        // The amounts are assigned only when the case has them, so an absent one keeps the state
        // the totals start with.
        if (item.threshold)
            totals.thresholdBalance = investmentAnswersDec(*item.threshold);
        if (item.goal)
            totals.goalReserve = investmentAnswersDec(*item.goal);
        data.totals = totals;
        // marketValue() includes the cash, while the "investmentsValue" key covers the holdings
        // alone.
        EXPECT_EQ(data.marketValue(), investmentAnswersDec("1250"));
        EXPECT_EQ(data.valueForKey(QStringLiteral("investmentsValue")).toString(), QStringLiteral("1000"));
        // The balance is computed even when it is not shown. In the first two cases it equals the
        // full 1250, yet its key gives an empty text.
        EXPECT_EQ(data.availableBalance(), investmentAnswersDec(item.available));
        EXPECT_EQ(data.showAvailableBalance(), item.shown);
        EXPECT_EQ(data.hasGoalReserve(), item.goal.has_value());
        EXPECT_EQ(data.valueForKey(QStringLiteral("availableBalance")).toString(),
                  item.shown ? QString::fromLatin1(item.available) : QString());
        // A title is empty whenever its value is not shown, so no label is left standing alone.
        // The goal's title depends on the goal only: with just a threshold it stays empty.
        EXPECT_EQ(data.valueForKey(QStringLiteral("availableTitle")).toString().isEmpty(), !item.shown);
        EXPECT_EQ(data.valueForKey(QStringLiteral("goalReserveTitle")).toString().isEmpty(), !item.goal);
    }
}

} // namespace
