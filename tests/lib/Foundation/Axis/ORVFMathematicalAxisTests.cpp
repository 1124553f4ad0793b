/*
 * Pins down how ORVFMathematicalAxis turns two bounds and a requested step count into rounded
 * limits, a step size and a step count. Table rows go through the parameterized
 * MathematicalAxisLayout suite, which builds an axis and compares its layout with the row. The
 * remaining tests cover unusable bounds, zero width, value mapping and equality.
 */
#include "Foundation/Axis/ORVFMathematicalAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The first three fields are constructor arguments and the last four the expected layout, so the
// order matters in the brace-initialized rows below.
struct LayoutCase {
    double min, max;
    unsigned requested;
    double axisMin, axisMax, stepSize;
    quint64 stepCount;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.min << ".." << c.max << " in " << c.requested << " steps";
}

class MathematicalAxisLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(MathematicalAxisLayout, ChoosesRoundLimitsAndStep)
{
    const LayoutCase& c = GetParam();
    ORVFMathematicalAxis axis(c.min, c.max, c.requested);
    EXPECT_DOUBLE_EQ(axis.axisMin(), c.axisMin);
    EXPECT_DOUBLE_EQ(axis.axisMax(), c.axisMax);
    EXPECT_DOUBLE_EQ(axis.stepSize(), c.stepSize);
    EXPECT_EQ(axis.stepCount(), c.stepCount);
    // Rows may give the bounds in reverse, as 100, 0 does, so the enclosing check sorts them
    // first.
    EXPECT_LE(axis.axisMin(), std::fmin(c.min, c.max));
    EXPECT_GE(axis.axisMax(), std::fmax(c.min, c.max));
}

// The requested count is no promise: 0 to 100 in 10 gives 5 steps of 20. For -3 to 7 the limits
// move out to multiples of the step 2, giving -4 to 8 and 12 / 2 = 6 steps.
INSTANTIATE_TEST_SUITE_P(Examples, MathematicalAxisLayout,
                         testing::Values(LayoutCase{0, 100, 10, 0, 100, 20, 5}, LayoutCase{100, 0, 10, 0, 100, 20, 5},
                                         LayoutCase{0, 100, 5, 0, 100, 25, 4}, LayoutCase{0, 100, 2, 0, 100, 100, 1},
                                         LayoutCase{0, 0, 5, 0, 10, 2.5, 4}, LayoutCase{-3, 7, 10, -4, 8, 2, 6},
                                         LayoutCase{0.5, 9.5, 10, 0, 10, 1, 10}, LayoutCase{0, 0.3, 10, 0, 0.5, 0.25, 2},
                                         LayoutCase{12, 1234, 8, 0, 1400, 200, 7}));

// With equal bounds the expected layout fits an upper bound raised by 10: 3, 3 is laid out like 3
// to 13, giving 2 to 14.
INSTANTIATE_TEST_SUITE_P(Magnitudes, MathematicalAxisLayout,
                         testing::Values(LayoutCase{0, 0.0003, 10, 0, 1, 1, 1}, // below one the trial range rounds up to one
                                         LayoutCase{0, 1e6, 10, 0, 1e6, 2e5, 5}, LayoutCase{0, 7.3e9, 10, 0, 8e9, 1e9, 8},
                                         LayoutCase{-1e6, 0, 10, -1e6, 0, 2e5, 5}, LayoutCase{-250, -20, 6, -250, 0, 50, 5},
                                         LayoutCase{-5, -5, 5, -5, 5, 2.5, 4}, LayoutCase{-0.4, 0.7, 10, -0.4, 0.8, 0.2, 6},
                                         LayoutCase{0, 99, 5, 0, 100, 25, 4}, LayoutCase{3, 3, 10, 2, 14, 2, 6}));

TEST(MathematicalAxis, ARequestBelowTwoStepsIsTreatedAsTwo)
{
    for (unsigned requested : {0u, 1u, 2u}) {
        ORVFMathematicalAxis axis(0, 100, requested);
        EXPECT_DOUBLE_EQ(axis.stepSize(), 100) << requested;
        EXPECT_EQ(axis.stepCount(), 1u) << requested;
    }
}

TEST(MathematicalAxis, NotANumberOrInfiniteBoundsLeaveTheAxisAsItWas)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ORVFMathematicalAxis axis(0, 100, 10);
    // A refused rescale answers the count of the layout still in place, here the 5 steps of 0 to
    // 100.
    EXPECT_EQ(axis.rescaleWithMin(nan, 5, 10), 5u);
    EXPECT_EQ(axis.rescaleWithMin(0, inf, 10), 5u);
    // Both bounds are finite, but their difference overflows to infinity.
    EXPECT_EQ(axis.rescaleWithMin(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 10), 5u);
    EXPECT_EQ(axis, ORVFMathematicalAxis(0, 100, 10));

    // With no earlier layout to keep, the axis has zero steps and scaling gives 0, not NaN.
    ORVFMathematicalAxis fresh(nan, nan, 10);
    EXPECT_EQ(fresh.stepCount(), 0u);
    EXPECT_EQ(fresh.scaledValue(0), 0);
}

TEST(MathematicalAxis, ZeroWidthFarFromZeroStillGetsARange)
{
    // Neighbouring doubles near 1e20 lie 16384 apart, so adding a small constant would leave the
    // width at zero.
    ORVFMathematicalAxis axis(1e20, 1e20, 5);
    EXPECT_LT(axis.axisMin(), axis.axisMax());
    EXPECT_LE(axis.axisMin(), 1e20);
    EXPECT_GE(axis.axisMax(), 1e20);
    EXPECT_GE(axis.stepCount(), 1u);
}

TEST(MathematicalAxis, RescaleAnswersTheNewStepCount)
{
    ORVFMathematicalAxis axis(0, 100, 10);
    EXPECT_EQ(axis.rescaleWithMin(-3, 7, 10), 6u);
    EXPECT_DOUBLE_EQ(axis.axisMin(), -4);
    EXPECT_DOUBLE_EQ(axis.axisMax(), 8);
}

TEST(MathematicalAxis, MapsValuesAndStepIndexes)
{
    ORVFMathematicalAxis axis(0, 100, 10);
    EXPECT_DOUBLE_EQ(axis.scaledValue(50), 0.5);
    // Values outside the axis are not clamped: -20 / 100 is -0.2.
    EXPECT_DOUBLE_EQ(axis.scaledValue(-20), -0.2);
    EXPECT_DOUBLE_EQ(axis.valueForStepIndex(3), 60);
    EXPECT_DOUBLE_EQ(axis.scaledValueForStepIndex(5), 1.0);
    EXPECT_TRUE(axis.isOriginStepIndex(0));
    for (unsigned i = 1; i <= 5; ++i)
        EXPECT_FALSE(axis.isOriginStepIndex(i)) << i;

    // The axis runs from -4 to 8 by 2, so index 2 is the origin: -4 + 2 * 2 = 0, at 4 / 12 of the
    // length.
    ORVFMathematicalAxis straddling(-3, 7, 10);
    EXPECT_FALSE(straddling.isOriginStepIndex(0));
    EXPECT_FALSE(straddling.isOriginStepIndex(1));
    EXPECT_TRUE(straddling.isOriginStepIndex(2));
    EXPECT_FALSE(straddling.isOriginStepIndex(3));
    EXPECT_DOUBLE_EQ(straddling.scaledValueForStepIndex(2), 1.0 / 3.0);
}

// Adds nothing but a distinct class, so a failed comparison with the base can only come from the
// type.
class LabelledAxis : public ORVFMathematicalAxis {
public:
    using ORVFMathematicalAxis::ORVFMathematicalAxis;
};

TEST(MathematicalAxis, EqualOnlyToTheSameLayoutOfTheSameClass)
{
    const ORVFMathematicalAxis a(0, 100, 10);
    EXPECT_EQ(a, ORVFMathematicalAxis(0, 100, 10));
    EXPECT_EQ(a, ORVFMathematicalAxis(100, 0, 10));
    // The limits agree here; only the step differs, 25 against 20.
    EXPECT_FALSE(a == ORVFMathematicalAxis(0, 100, 5));
    EXPECT_FALSE(a == ORVFMathematicalAxis(0, 120, 10));

    const LabelledAxis sub(0, 100, 10);
    // Asked from both sides, because a check made only by the base class could be asymmetric.
    EXPECT_FALSE(a.isEqual(sub));
    EXPECT_FALSE(sub.isEqual(a));
    EXPECT_TRUE(sub.isEqual(LabelledAxis(0, 100, 10)));
}

} // namespace
