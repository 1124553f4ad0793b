// What the asset pages' month chart is told: the values of the two sections, the month names by
// the fiscal year's first day, the year sections at each January with their years, the tooltips
// with and without debt, the colours of the two pages.
#include "AccountViews/Presenters/ORVPrimaryAccountAssetChartAnswers.h"
#include "app/AccountViews/AssetPageTestBook.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <gtest/gtest.h>

namespace {

// The months from April 2024 to March 2026, the value 1,000 more each month, owing 500 from
// June 2025 on.
ORVPrimaryAccountAssetChartAnswers assetChartAnswers(qint64 fiscalDay)
{
    ORVPrimaryAccountAssetChartAnswers answers;
    answers.hasContext = true;
    answers.fiscalDay = fiscalDay;
    QDate month(2024, 4, 1);
    // Index 0 is April 2024 with 1000, index 9 January 2025 with 10000, index 21 January 2026 with
    // 22000 and index 23 March 2026 with 24000. The tests below rely on these positions.
    for (int index = 0; index < 24; ++index) {
        const QDate next = month.addMonths(1);
        const orv::Date start = assetpagetest::local(month.year(), month.month(), 1);
        // Each item ends where the next one starts, so the months join without a gap.
        const orv::Date end = assetpagetest::local(next.year(), next.month(), 1);
        // True from index 14 on. Earlier months carry a default Decimal as their debt, which is
        // not the same as a debt without a figure; that case is made by reset() in the last test.
        const bool owing = month >= QDate(2025, 6, 1);
        const orv::Decimal value = orv::Decimal::fromString(QString::number((index + 1) * 1000));
        answers.barItems.append({start, end, value, owing ? assetpagetest::dec("-500") : orv::Decimal()});
        month = next;
    }
    return answers;
}

} // namespace

TEST(AssetChartAnswers, MonthNamesOnlyWhenTheFiscalYearStartsOnTheFirst)
{
    const ORVPrimaryAccountAssetChartAnswers first = assetChartAnswers(1);
    ASSERT_EQ(first.numberOfBarGroups(), 24);
    for (qint64 group = 0; group < 24; ++group)
        EXPECT_FALSE(first.xAxisLabelForBarGroup(group).isEmpty()) << group;
    EXPECT_EQ(first.xAxisLabelForBarGroup(0), QStringLiteral("APR"));
    EXPECT_EQ(first.xAxisLabelForBarGroup(9), QStringLiteral("JAN"));
    EXPECT_EQ(first.xAxisLabelForBarGroup(23), QStringLiteral("MAR"));

    // Only fiscalDay differs. The items still start on the 1st of each month, so the missing names
    // follow from the fiscal day and not from the dates.
    const ORVPrimaryAccountAssetChartAnswers sixth = assetChartAnswers(6);
    for (qint64 group = 0; group < 24; ++group)
        EXPECT_TRUE(sixth.xAxisLabelForBarGroup(group).isEmpty()) << group;

    ORVPrimaryAccountAssetChartAnswers noContext = assetChartAnswers(1);
    noContext.hasContext = false;
    EXPECT_TRUE(noContext.xAxisLabelForBarGroup(0).isEmpty());
    // The 24 groups run from 0 to 23, so 24 is the first index past the end.
    EXPECT_TRUE(first.xAxisLabelForBarGroup(24).isEmpty()) << "outside the groups";
}

TEST(AssetChartAnswers, JanuariesStartYearSectionsLabelledWithTheirYears)
{
    const ORVPrimaryAccountAssetChartAnswers answers = assetChartAnswers(1);
    // Counted from April 2024, the first January is 9 months on and the next one 12 later, at 21.
    EXPECT_EQ(answers.indicesForBackgroundSectionsBreaks(), (QSet<qint64>{9, 21}));
    EXPECT_EQ(answers.labelForBackgroundSectionIndex(9), QStringLiteral("2025"));
    EXPECT_EQ(answers.labelForBackgroundSectionIndex(21), QStringLiteral("2026"));
    // Index 0 is not a break, as April is no January, but the section that starts there still has
    // its year.
    EXPECT_EQ(answers.labelForBackgroundSectionIndex(0), QStringLiteral("2024"));
    // Outside the groups there is no label at all, where the axis label above is an empty string.
    EXPECT_FALSE(answers.labelForBackgroundSectionIndex(24));
}

TEST(AssetChartAnswers, ValuesTooltipsAndColours)
{
    ORVPrimaryAccountAssetChartAnswers answers = assetChartAnswers(1);
    EXPECT_EQ(answers.valueForBarGroup(0, 0), 1000.0);
    EXPECT_EQ(answers.valueForBarGroup(0, 1), 0.0);
    // Section 1 is the debt, and it keeps its negative sign.
    EXPECT_EQ(answers.valueForBarGroup(23, 1), -500.0);
    EXPECT_EQ(answers.valueForBarGroup(23, 2), 0.0) << "no third section";
    // Group 22 is February 2026, a month that owes 500, so what changes below comes from the reset
    // alone.
    answers.barItems[22].liabilityValue.reset();
    EXPECT_EQ(answers.valueForBarGroup(22, 1), 0.0) << "a debt without a figure draws nothing";

    EXPECT_EQ(answers.tooltipForBarGroup(0), QStringLiteral("Property value: 1000")) << "no debt: the value alone";
    // The debt is already negative, so equity is the sum: 24000 + (-500) = 23500.
    EXPECT_EQ(answers.tooltipForBarGroup(23), QStringLiteral("Property value: 24000\nLiability: -500\nEquity: 23500"));
    EXPECT_EQ(answers.tooltipForBarGroup(22), QStringLiteral("Property value: 23000")) << "a debt without a figure: the value alone";
    EXPECT_FALSE(answers.tooltipForBarGroup(-1));

    EXPECT_EQ(ORVPrimaryAccountAssetChartAnswers::colorNameForSection(0, false), QStringLiteral("chart-cash-asset-color"));
    // The second argument changes the colour of the value section; a section past the debt gets an
    // empty name.
    EXPECT_EQ(ORVPrimaryAccountAssetChartAnswers::colorNameForSection(0, true), QStringLiteral("chart-real-estate-asset-color"));
    EXPECT_EQ(ORVPrimaryAccountAssetChartAnswers::colorNameForSection(1, true), QStringLiteral("chart-cash-liability-color"));
    EXPECT_TRUE(ORVPrimaryAccountAssetChartAnswers::colorNameForSection(2, false).isEmpty());
}
