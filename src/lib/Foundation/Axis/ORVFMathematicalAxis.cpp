/*
 * Turns a range of values and a wanted number of steps into round axis limits and a round step.
 * rescaleWithMin orders the bounds, lets chooseStep pick the step, then widens the limits outward
 * to multiples of it. The other methods only read the four stored numbers, which change together
 * or not at all.
 */
#include "Foundation/Axis/ORVFMathematicalAxis.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Each coarsening multiplies the trial range by ten; a finite double spans fewer than 700 decades.
constexpr int MaximumCoarsenings = 700;
constexpr double StepDivisors[] = {1, 2, 4, 5};

struct StepChoice {
    double size = 0;
    quint64 count = 0;
};

// The step with the most whole steps below the requested count, the first divisor winning ties.
StepChoice chooseStep(double range, unsigned requestedStepCount)
{
    double trialRange = range;
    for (int attempt = 0; attempt < MaximumCoarsenings && std::isfinite(trialRange); ++attempt) {
        // Rounding up first keeps the logarithm at zero or above, so the decade is at least 1 and
        // the smallest step is 0.2, even for a range of 0.01.
        const double decade = std::pow(10.0, std::floor(std::log10(std::ceil(trialRange))));
        StepChoice best;
        for (const double divisor : StepDivisors) {
            const double size = decade / divisor;
            const quint64 count = static_cast<quint64>(std::ceil(range / size));
            // For a range of 37 and a request of 5, steps of 10, 5, 2.5 and 2 give counts of 4, 8,
            // 15 and 19, so 10 is taken. The strict comparison keeps the larger step on a tie.
            if (count < requestedStepCount && count > best.count)
                best = {size, count};
        }
        if (best.count > 0)
            return best;
        trialRange *= 10;
    }
    return {};
}

} // namespace

ORVFMathematicalAxis::ORVFMathematicalAxis(double min, double max, unsigned requestedStepCount)
{
    rescaleWithMin(min, max, requestedStepCount);
}

ORVFMathematicalAxis::~ORVFMathematicalAxis() = default;

quint64 ORVFMathematicalAxis::rescaleWithMin(double min, double max, unsigned requestedStepCount)
{
    const double lo = std::fmin(min, max);
    double hi = std::fmax(min, max);
    // The original bounds are tested for not-a-number because fmin and fmax return the other
    // operand and would hide it.
    if (std::isnan(min) || std::isnan(max) || !std::isfinite(lo) || !std::isfinite(hi))
        return m_stepCount;
    if (hi == lo) {
        hi = lo + 10;
        // Far from zero, ten is lost in the rounding; widen by the value's own order of magnitude.
        if (hi == lo)
            hi = lo + std::pow(10.0, std::floor(std::log10(std::fabs(lo))));
    }
    // Two finite bounds of opposite sign can still be too far apart for a double, making the
    // difference infinite.
    if (!(hi > lo) || !std::isfinite(hi - lo))
        return m_stepCount;

    const StepChoice step = chooseStep(hi - lo, std::max(requestedStepCount, 2u));
    if (step.count == 0)
        return m_stepCount;
    m_stepSize = step.size;
    // Widening can add a step to the chosen count: 8 to 45 with step 10 becomes 0 to 50, five
    // steps rather than four. The count is therefore taken again from the limits.
    m_axisMin = std::floor(lo / step.size) * step.size;
    m_axisMax = std::ceil(hi / step.size) * step.size;
    m_stepCount = static_cast<quint64>((m_axisMax - m_axisMin) / step.size);
    return m_stepCount;
}

double ORVFMathematicalAxis::valueForStepIndex(unsigned index) const
{
    return m_axisMin + index * m_stepSize;
}

double ORVFMathematicalAxis::scaledValue(double value) const
{
    // Values outside the limits give fractions below 0 or above 1; nothing is clamped. An axis
    // never laid out has zero length, and 0 / 0 becomes 0 below.
    const double scaled = (value - m_axisMin) / (m_axisMax - m_axisMin);
    return std::isnan(scaled) ? 0 : scaled;
}

double ORVFMathematicalAxis::scaledValueForStepIndex(unsigned index) const
{
    return scaledValue(valueForStepIndex(index));
}

bool ORVFMathematicalAxis::isOriginStepIndex(unsigned index) const
{
    return valueForStepIndex(index) == 0.0;
}

bool ORVFMathematicalAxis::isEqual(const ORVFMathematicalAxis& other) const
{
    return typeid(*this) == typeid(other) && m_axisMax == other.m_axisMax && m_axisMin == other.m_axisMin && m_stepSize == other.m_stepSize
        && m_stepCount == other.m_stepCount;
}
