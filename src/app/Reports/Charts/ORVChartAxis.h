#pragma once
// The value axis of the report charts: round limits and a round step for the smallest and
// largest value a chart shows and the number of grid lines it has room for. The step is the
// foundation axis's choice (one home for the algorithm); this class keeps the chart's own
// read-only interface. A request below two steps counts as two; limits that are not numbers or
// infinite leave the axis all zero, and its scaled values are then 0.
#include <QtGlobal>

class ORVChartAxis {
public:
    ORVChartAxis(double min, double max, unsigned requestedStepCount);

    double axisMin() const { return m_axisMin; }
    double axisMax() const { return m_axisMax; }
    double stepSize() const { return m_stepSize; }
    // The axis has stepCount() + 1 ticks.
    quint64 stepCount() const { return m_stepCount; }

    double valueForStepIndex(quint64 index) const;
    // Where the value lies along the axis, 0 at axisMin and 1 at axisMax (0 on an all-zero axis).
    double scaledValue(double value) const;
    double scaledValueForStepIndex(quint64 index) const;
    bool isOriginStepIndex(quint64 index) const;

private:
    double m_axisMin = 0;
    double m_axisMax = 0;
    double m_stepSize = 0;
    quint64 m_stepCount = 0;
};
