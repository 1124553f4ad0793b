/*
 * Takes its limits and step once, in the constructor, from the foundation axis, and answers tick
 * and position questions from those stored numbers alone.
 */
#include "Reports/Charts/ORVChartAxis.h"

#include "Foundation/Axis/ORVFMathematicalAxis.h"

#include <cmath>

ORVChartAxis::ORVChartAxis(double min, double max, unsigned requestedStepCount)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    const ORVFMathematicalAxis axis(min, max, requestedStepCount);
    m_axisMin = axis.axisMin();
    m_axisMax = axis.axisMax();
    m_stepSize = axis.stepSize();
    m_stepCount = axis.stepCount();
}

double ORVChartAxis::valueForStepIndex(quint64 index) const
{
    return m_axisMin + double(index) * m_stepSize;
}

double ORVChartAxis::scaledValue(double value) const
{
    const double scaled = (value - m_axisMin) / (m_axisMax - m_axisMin);
    // Equal limits make the division infinite or not a number, and 0 goes out instead. On an axis
    // from -50 to 150, the value 0 gives 50 / 200 = 0.25.
    return std::isfinite(scaled) ? scaled : 0;
}

double ORVChartAxis::scaledValueForStepIndex(quint64 index) const
{
    return scaledValue(valueForStepIndex(index));
}

bool ORVChartAxis::isOriginStepIndex(quint64 index) const
{
    return valueForStepIndex(index) == 0.0;
}
