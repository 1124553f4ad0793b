#pragma once

#include "Foundation/ORVFoundationExport.h"

#include <QtGlobal>

// A chart's value axis with round limits and a round step (1, 2, 2.5 or 5 times a power of ten),
// laid out from the range of the values shown and the number of steps the chart has room for.
class ORV_FOUNDATION_EXPORT ORVFMathematicalAxis {
public:
    ORVFMathematicalAxis(double min, double max, unsigned requestedStepCount);
    virtual ~ORVFMathematicalAxis();

    ORVFMathematicalAxis(const ORVFMathematicalAxis&) = default;
    ORVFMathematicalAxis& operator=(const ORVFMathematicalAxis&) = default;

    double axisMin() const { return m_axisMin; }
    double axisMax() const { return m_axisMax; }
    double stepSize() const { return m_stepSize; }
    quint64 stepCount() const { return m_stepCount; }

    // Lays the axis out again; the bounds may come in either order. A request below two steps is
    // treated as two. Not-a-number or infinite bounds leave the axis as it was. Answers the step count.
    quint64 rescaleWithMin(double min, double max, unsigned requestedStepCount);

    double valueForStepIndex(unsigned index) const;
    // Position of the value along the axis as a fraction of its length; 0 when that is not a number.
    double scaledValue(double value) const;
    double scaledValueForStepIndex(unsigned index) const;
    bool isOriginStepIndex(unsigned index) const;

    // Equal only to an axis of exactly this class with the same limits, step and step count.
    bool isEqual(const ORVFMathematicalAxis& other) const;
    friend bool operator==(const ORVFMathematicalAxis& a, const ORVFMathematicalAxis& b) { return a.isEqual(b); }

private:
    double m_axisMin = 0;
    double m_axisMax = 0;
    double m_stepSize = 0;
    quint64 m_stepCount = 0;
};
