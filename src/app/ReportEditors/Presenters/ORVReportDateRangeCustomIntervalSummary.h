#pragma once
// The custom interval a report's dates editor shows: a unit (day, week, month, quarter, year), a
// number of units, whether it is an interval or fixed start and end dates, and where the interval
// is anchored (counted back from today, ending on a chosen day, or aligned on the start of its
// unit). The chosen end day is shown inclusive (`displayReferenceDate`) and stored exclusive
// (`referenceDate`, one day later).
//
// Beside it, `ORVReportDateRangeEditing` holds the arithmetic and texts of the dates editors: the
// unit indexes, the offset a custom interval is moved by, the bar intervals that suit a period,
// the texts of the period and the refusals of the fields.
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class ORVReportDateRangeCustomIntervalSummary {
public:
    // Unit indexes of `frequency`; -1 for a rule of another unit.
    enum Frequency : qint64 {
        Day = 0,
        Week = 1,
        Month = 2,
        Quarter = 3,
        Year = 4,
        OtherUnit = -1
    };
    enum CustomOption : qint64 {
        FixedStartAndEndDates = 0,
        CustomInterval = 1
    };
    enum AnchorOption : qint64 {
        CountedBackFromToday = 0,
        EndingOnDate = 1,
        AlignedOnUnitStart = 2
    };

    explicit ORVReportDateRangeCustomIntervalSummary(const orv::Calendar& calendar) : m_calendar(calendar) {}

    const orv::Calendar& calendar() const { return m_calendar; }

    qint64 interval() const { return m_interval; }
    // A value a field hands back: a number of at least 1 (text is read as a number), nil as 1.
    // Anything else is refused with the field's error and leaves the interval as it was.
    [[nodiscard]] bool setIntervalValue(const QVariant& value, orv::Error* error);
    // What the field's validation says of a value (nil is accepted; it stands for 1).
    [[nodiscard]] static bool validateInterval(const QVariant& value, orv::Error* error);

    qint64 frequency() const { return m_frequency; }
    void setFrequency(qint64 frequency) { m_frequency = frequency; }
    qint64 customOption() const { return m_customOption; }
    void setCustomOption(qint64 option) { m_customOption = option; }
    qint64 anchorOption() const { return m_anchorOption; }
    void setAnchorOption(qint64 option) { m_anchorOption = option; }
    bool referenceDateEditable() const { return m_anchorOption == EndingOnDate; }

    const std::optional<orv::Date>& referenceDate() const { return m_referenceDate; }
    // Also sets the display date, a day earlier.
    void setReferenceDate(const std::optional<orv::Date>& date);
    const std::optional<orv::Date>& displayReferenceDate() const { return m_displayReferenceDate; }
    // Also sets the reference date, a day later.
    void setDisplayReferenceDate(const std::optional<orv::Date>& date);

private:
    orv::Calendar m_calendar;
    qint64 m_interval = 1;
    qint64 m_frequency = Month;
    qint64 m_customOption = CustomInterval;
    qint64 m_anchorOption = CountedBackFromToday;
    std::optional<orv::Date> m_referenceDate;
    std::optional<orv::Date> m_displayReferenceDate;
};

namespace ORVReportDateRangeEditing {

// The error domain and code of a refused commit of the dates editor.
inline const QString errorDomain = QStringLiteral("ORVDateRangeEditorErrorDomain");
inline constexpr qint64 refusedCommitCode = 400;
// The platform's validation codes the fields refuse with.
inline constexpr qint64 valueTooSmallCode = 1024;
inline constexpr qint64 valueTooLargeCode = 2047;

// Calendar units of recurrence rules and the editor's unit indexes: day, week of year, month,
// quarter and year are 0 to 4, any other unit -1; back again, anything but 0 to 4 is a month.
qint64 frequencyFromDateRecurranceFrequency(qint64 calendarUnit);
qint64 dateRecurranceFrequencyFromFrequency(qint64 frequency);

// A custom interval of `interval` units whose start lies `offset` units from today (negative:
// in the past) is the rule's period `periodIndex` with the rule's anchor index `anchorIndex`.
struct PeriodAndAnchor {
    qint64 periodIndex = 0;
    qint64 anchorIndex = 1;
    friend bool operator==(const PeriodAndAnchor&, const PeriodAndAnchor&) = default;
};
PeriodAndAnchor periodAndAnchorForOffset(qint64 offset, qint64 interval);
// The offset a stored rule and period index stand for (the inverse of the above).
qint64 offsetForPeriod(qint64 anchorIndex, qint64 interval, qint64 periodIndex);

// The bar intervals (unit indexes) that suit a period of a rule of that calendar unit, between the
// first and last of its boundaries; none for a rule of another unit or without boundaries.
QList<qint64> allowedFrequencies(qint64 ruleCalendarUnit, const QList<orv::Date>& boundaries, const orv::Calendar& calendar);
QString barIntervalTitle(qint64 frequency);

// The anchor menu's "aligned" item for the unit, and the text after the offset field (singular for
// 1 and -1).
QString anchorItemTitle(qint64 frequency);
QString offsetSuffix(qint64 frequency, qint64 offset);
// The text after the comparison count for a rule of that calendar unit.
QString comparisonSuffix(qint64 ruleCalendarUnit);
QString unitTitle(qint64 frequency);

// The period between the first and last boundary (the last not included), short dates; "Invalid
// date range" when either is missing.
QString rangeText(const QList<orv::Date>& boundaries, const orv::Calendar& calendar);
QString invalidRangeText();
// The fiscal year's first day as day and month name ("15 April").
QString fiscalYearStartMonthName(unsigned month, unsigned day, const orv::Calendar& calendar);

// The fixed-dates fields: a start after the current end, and an end before the current start, are
// refused; a missing date on either side is accepted.
[[nodiscard]] bool validateCustomStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end, orv::Error* error);
[[nodiscard]] bool validateCustomEndDate(const std::optional<orv::Date>& end, const std::optional<orv::Date>& start, orv::Error* error);
// The comparison count: a number of at least 1.
[[nodiscard]] bool validateComparisonCount(const QVariant& value, qint64* count, orv::Error* error);

// An integer a field hands back (a number, or text read as one); empty for nil, false for
// anything else.
bool integerFromFieldValue(const QVariant& value, std::optional<qint64>* result);

} // namespace ORVReportDateRangeEditing
