#pragma once
// The numbers of the named report periods a dates editor offers, as its pop-up items' tags, and
// their titles. What each builds is ORVReportSemanticDateRanges'.
#include <QString>

namespace ORVReportSemanticDateType {
enum : qint64 {
    PreviousWeek = 0,
    SevenDaysToToday = 1,
    CurrentWeek = 2,
    NextWeek = 3,
    PreviousMonth = 4,
    MonthToToday = 5,
    CurrentMonth = 6,
    NextMonth = 7,
    SixMonthsBeforeCurrentMonth = 8,
    PreviousQuarter = 9,
    ThreeMonthsToToday = 10,
    CurrentQuarter = 11,
    NextQuarter = 12,
    PreviousYear = 13,
    YearToToday = 14,
    CurrentYear = 15,
    NextYear = 16,
    CustomInterval = 17,
    FixedDates = 18,
};
// The last type a builder writes.
inline constexpr qint64 lastBuiltType = NextYear;
} // namespace ORVReportSemanticDateType

namespace ORVReportSemanticDateRanges {
// The pop-up titles, by type 0 to 17; empty for any other number.
QString titleForSemanticDateType(qint64 type);
} // namespace ORVReportSemanticDateRanges
