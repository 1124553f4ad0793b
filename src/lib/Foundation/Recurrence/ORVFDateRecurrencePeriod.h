#pragma once
// A frequency (a calendar unit) and an interval: the compounding period of rates and loans.

#include "Foundation/ORVFoundationExport.h"
#include "platform/KeyedCoding.h"

#include <QtGlobal>

namespace orv {
class KeyedUnarchiver;
}

class ORV_FOUNDATION_EXPORT ORVFDateRecurrencePeriod : public orv::KeyedCoding {
public:
    ORVFDateRecurrencePeriod(qint64 frequency, qint64 interval) : m_frequency(frequency), m_interval(interval) {}

    qint64 frequency() const { return m_frequency; }
    void setFrequency(qint64 frequency) { m_frequency = frequency; }
    qint64 interval() const { return m_interval; }
    void setInterval(qint64 interval) { m_interval = interval; }

    bool isEqualToRecurrencePeriod(const ORVFDateRecurrencePeriod& other) const
    {
        return m_frequency == other.m_frequency && m_interval == other.m_interval;
    }
    friend bool operator==(const ORVFDateRecurrencePeriod& a, const ORVFDateRecurrencePeriod& b) { return a.isEqualToRecurrencePeriod(b); }
    size_t hash() const { return size_t((m_interval << 16) + m_frequency); }
    // Periods per year; 0 for a frequency other than year, quarter, month, week of year or day.
    double frequencyPerYear() const;

    QString archivedClassName() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);

private:
    qint64 m_frequency;
    qint64 m_interval;
};
