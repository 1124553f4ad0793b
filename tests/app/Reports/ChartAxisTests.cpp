/*
 * Checks the arithmetic of a chart's value axis and the text and pixel positions drawn from it,
 * mostly by running tables of cases through one loop each. An axis is built from two limits and a
 * requested number of steps, and then answers for its rounded limits, step size, step count and
 * scaled positions from 0 to 1. Its results are also held against the Foundation axis, which has
 * to give the same numbers. The label tests depend on the default locale, so they pin it for their
 * own duration.
 */
#include "Reports/Charts/ORVChartAxis.h"
#include "Reports/Charts/ORVChartSupport.h"

#include "Foundation/Axis/ORVFMathematicalAxis.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double ChartAxisTestsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double ChartAxisTestsInfinity = std::numeric_limits<double>::infinity();

// Pins the number formats of the labels to one locale for the test.
class ChartAxisLocale {
public:
    // The member is initialised before the body runs, so it holds the old default locale and not
    // the one set here.
    ChartAxisLocale() : m_saved(QLocale()) { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs on every way out of the test's scope, so later tests in the same process get their own
    // locale back.
    ~ChartAxisLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

// Limits are widened to whole steps where needed: -130 to 870 with 6 steps requested becomes -200
// to 1000 in steps of 200. Limits that already fit stay, as 3 to 7 does with a step of 1. Swapped
// limits give the same axis as ordered ones, and the empty range 0 to 0 becomes 0 to 10.
TEST(ChartAxisTests, LimitsStepAndOriginTickFollowTheRange)
{
    const struct {
        double min, max;
        unsigned requested;
        double axisMin, axisMax, step;
        quint64 count;
        // The index of the tick that lies on zero, or none if the axis does not reach zero. From
        // -200 in steps of 200 it is tick 1.
        std::optional<quint64> originTick;
    } cases[] = {
        {0, 0, 6, 0, 10, 2, 5, 0},
        {-130, 870, 6, -200, 1000, 200, 6, 1},
        {3, 7, 6, 3, 7, 1, 4, std::nullopt},
        {5, 25, 6, 5, 25, 5, 4, std::nullopt},
        {25, 5, 6, 5, 25, 5, 4, std::nullopt},
        // Fewer than two steps cannot be met: both count as two, so one step spans the range.
        {0, 100, 0, 0, 100, 100, 1, 0},
        {0, 100, 1, 0, 100, 100, 1, 0},
        {-50, 0, 6, -50, 0, 10, 5, 5},
    };
    for (const auto& test : cases) {
        const ORVChartAxis axis(test.min, test.max, test.requested);
        const std::string label = std::to_string(test.min) + " … " + std::to_string(test.max) + " / " + std::to_string(test.requested);
        EXPECT_DOUBLE_EQ(axis.axisMin(), test.axisMin) << label;
        EXPECT_DOUBLE_EQ(axis.axisMax(), test.axisMax) << label;
        EXPECT_DOUBLE_EQ(axis.stepSize(), test.step) << label;
        EXPECT_EQ(axis.stepCount(), test.count) << label;
        std::optional<quint64> origin;
        // The upper bound is included, since an axis of n steps has n + 1 ticks. In the case -50
        // to 0 the origin is the last one, tick 5.
        for (quint64 tick = 0; tick <= axis.stepCount(); ++tick)
            if (axis.isOriginStepIndex(tick))
                origin = tick;
        EXPECT_EQ(origin, test.originTick) << label;
        EXPECT_DOUBLE_EQ(axis.scaledValueForStepIndex(0), 0) << label;
        EXPECT_DOUBLE_EQ(axis.scaledValueForStepIndex(axis.stepCount()), 1) << label;
    }
}

TEST(ChartAxisTests, LimitsThatAreNoNumbersLeaveTheAxisAllZeroWithScaledValuesOfZero)
{
    const struct {
        double min, max;
    } cases[] = {{ChartAxisTestsNaN, 10},
                 {0, ChartAxisTestsNaN},
                 {0, ChartAxisTestsInfinity},
                 {-ChartAxisTestsInfinity, 5},
                 {-ChartAxisTestsInfinity, ChartAxisTestsInfinity}};
    for (const auto& test : cases) {
        const ORVChartAxis axis(test.min, test.max, 6);
        EXPECT_EQ(axis.axisMin(), 0);
        EXPECT_EQ(axis.axisMax(), 0);
        EXPECT_EQ(axis.stepSize(), 0);
        EXPECT_EQ(axis.stepCount(), 0u);
        // A range of zero offers nothing to divide by, so any value, 42 as an example, has to
        // scale to 0 and not to NaN.
        EXPECT_EQ(axis.scaledValue(42), 0);
        EXPECT_EQ(axis.scaledValueForStepIndex(0), 0);
    }
}

TEST(ChartAxisTests, AHugeRangeEndsWithAFiniteAxis)
{
    const ORVChartAxis axis(0, 1e300, 6);
    EXPECT_EQ(axis.axisMin(), 0);
    EXPECT_DOUBLE_EQ(axis.stepSize(), 2e299);
    EXPECT_TRUE(std::isfinite(axis.axisMax()));
    EXPECT_GE(axis.axisMax(), 1e300);
    // 1e300 divided by 2e299 is 5 steps, but rounding at this size may call for one more to cover
    // the limit. Both counts are accepted, as long as the axis ends at or above 1e300.
    EXPECT_GE(axis.stepCount(), 5u);
    EXPECT_LE(axis.stepCount(), 6u);
}

TEST(ChartAxisTests, AgreesWithTheFoundationAxis)
{
    // The ranges cover equal limits, both signs, fractions and very uneven limits. With four
    // requested counts each, that makes 44 pairs of axes.
    const double ranges[][2] = {{0, 0},   {-130, 870}, {3, 7},      {5, 25},         {0.001, 0.0042}, {-1e6, -3},
                                {17, 17}, {-2.5, 2.5}, {0, 999999}, {123.45, 678.9}, {-7e12, 3e9}};
    for (const auto& range : ranges)
        for (const unsigned requested : {2u, 4u, 6u, 10u}) {
            const ORVChartAxis chart(range[0], range[1], requested);
            const ORVFMathematicalAxis foundation(range[0], range[1], requested);
            // The comparison is exact, with no tolerance for rounding. A change to the order of
            // the arithmetic in just one of the two classes can break it.
            EXPECT_EQ(chart.axisMin(), foundation.axisMin()) << range[0] << " " << range[1] << " / " << requested;
            EXPECT_EQ(chart.axisMax(), foundation.axisMax()) << range[0] << " " << range[1] << " / " << requested;
            EXPECT_EQ(chart.stepSize(), foundation.stepSize()) << range[0] << " " << range[1] << " / " << requested;
            EXPECT_EQ(chart.stepCount(), foundation.stepCount()) << range[0] << " " << range[1] << " / " << requested;
        }
}

TEST(ChartAxisTests, AmountLabelsReadInThousandsWithEachChartsSuffixes)
{
    // The grouping commas and decimal points expected below are those of US English, so the test
    // would depend on the machine without this.
    ChartAxisLocale locale;
    const struct {
        double value;
        // This column has suffixes up to T, while the other stops at M and groups the digits
        // instead: 2000000000 reads "2B" in one and "2,000M" in the other.
        const char* bar;
        const char* thousandsAndMillions;
    } cases[] = {
        {0, "0", "0"},
        {500, "500", "500"},
        {999, "999", "999"},
        {-250, "-250", "-250"},
        {2500, "2.5K", "2.5K"},
        {-5000, "-5K", "-5K"},
        {1500000, "1.5M", "1.5M"},
        {2000000000, "2B", "2,000M"},
        {-3000000000, "-3B", "-3,000M"},
        {4000000000000, "4T", "4,000,000M"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(orvchart::axisAmountLabel(test.value, orvchart::AmountLabelRange::upToTrillions), QString::fromUtf8(test.bar))
            << test.value;
        EXPECT_EQ(orvchart::axisAmountLabel(test.value, orvchart::AmountLabelRange::thousandsAndMillions),
                  QString::fromUtf8(test.thousandsAndMillions))
            << test.value;
    }
}

TEST(ChartAxisTests, PixelSnappingRoundsEveryEdgeToTheDevicesPixels)
{
    // The edges are rounded, not the size. Left 10.3 and right 30.7 go to 10 and 31, so the width
    // is 21, where rounding 20.4 itself would give 20.
    EXPECT_EQ(orvchart::pixelAlignedRect(QRectF(10.3, 4.6, 20.4, 9.8), 1), QRectF(10, 5, 21, 9));
    // At a ratio of 2 the edges snap to halves: 10.3 is 20.6 device pixels, rounds to 21 and comes
    // back as 10.5.
    EXPECT_EQ(orvchart::pixelAlignedRect(QRectF(10.3, 4.6, 20.4, 9.8), 2), QRectF(10.5, 4.5, 20, 10));
    EXPECT_EQ(orvchart::pixelAlignedPoint(QPointF(3.74, 1.2), 2), QPointF(3.5, 1));
}

// The step, seen in the label's unit, sets the number of decimals. A step of 250 is 0.25K and
// allows two, so 1250 reads "1.25K"; a step of 10000 is 10K and allows none, so 88108 reads "88K".
TEST(ChartAxisTests, AmountLabelsShowOnlyTheDecimalsTheirStepNeeds)
{
    ChartAxisLocale locale;
    const struct {
        double value;
        // Zero stands for a step that is not known.
        double step;
        const char* label;
    } cases[] = {
        {88108, 10000, "88K"}, // a limit that is no step of its own
        {88108, 0, "88.1K"}, // no step known: one decimal at most
        {7500, 2500, "7.5K"}, // the step's own decimal
        {12500, 2500, "12.5K"}, {20000, 2500, "20K"}, // trailing zeros dropped
        {1250, 250, "1.25K"},   {1234.5678, 100, "1.2K"},   {333.333, 100, "333"}, // whole units below a thousand
        {1.5, 0.5, "1.5"},      {2750000, 250000, "2.75M"}, {93521000, 10000000, "94M"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(orvchart::axisAmountLabel(test.value, orvchart::AmountLabelRange::thousandsAndMillions, test.step),
                  QString::fromUtf8(test.label))
            << test.value << " by " << test.step;
}
