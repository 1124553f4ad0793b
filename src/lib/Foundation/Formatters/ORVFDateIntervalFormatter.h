#pragma once
// Titles a period of a report, budget or account view.
//
// Periods are usually half-open: the end is the first instant after the period. Unless the end
// is to be shown as given, it is pulled back one display unit (a day, or a minute or second when
// times are shown). The compact form names whole years ("2024", "2020 - 2022") and whole months
// ("MAR 2024", "JAN 2024 - MAR 2024") instead of two full dates.
//
// Years and month names follow the formatter's locale and its calendar's time zone.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"
#include "platform/format/DateIntervalFormatter.h"

#include <QString>

#include <optional>

class ORV_FOUNDATION_EXPORT ORVFDateIntervalFormatter : public orv::DateIntervalFormatter {
public:
    bool useCompactFormat() const { return m_useCompactFormat; }
    void setUseCompactFormat(bool compact) { m_useCompactFormat = compact; }
    bool includeEndDateInRange() const { return m_includeEndDateInRange; }
    void setIncludeEndDateInRange(bool include) { m_includeEndDateInRange = include; }

    // The period's title; empty when a date is missing.
    QString stringFromDate(std::optional<orv::Date> start, std::optional<orv::Date> end) const;
    // The end as shown: the end itself, or one display unit earlier for an exclusive end.
    orv::Date shownEndDate(orv::Date end) const;

private:
    std::optional<QString> compactText(orv::Date start, orv::Date end, orv::Date shownEnd) const;

    bool m_useCompactFormat = false;
    bool m_includeEndDateInRange = false;
};
