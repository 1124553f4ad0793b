#pragma once
// The periods the budget page shows: a week, month, quarter or year aligned to the budget's fiscal
// boundary, each exactly one unit of the fiscal year long. A period runs from its start to the
// start of the following fiscal period (exclusive end); stepping moves to the neighbouring fiscal
// period, so a boundary on the 31st never makes a period span two months or lose a short one.
// Also the period menu's titles, the rule the page keeps in its item (and hands to reports), and
// the position of a date within the period for the bars' markers.
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"

#include <QString>
#include <QStringList>

#include <optional>

class ORVBudgetPeriods {
public:
    // The page's period menu, in index order.
    enum Index : qint64 {
        Week = 0,
        Month = 1,
        Quarter = 2,
        Year = 3
    };

    struct Span {
        orv::Date start;
        orv::Date end;
        orv::Date reference;
        friend bool operator==(const Span&, const Span&) = default;
    };

    // 0 week of year, 1 month, 2 quarter, 3 year; any other index is a month.
    static orv::CalendarUnit unitForIndex(qint64 index);
    // The index a kept rule's frequency stands for: year 3, quarter 2, week 0, anything else 1.
    static qint64 indexForRuleFrequency(qint64 frequency);

    // The rule whose occurrences are the period starts: the boundary's day (and month for
    // quarters and years), or for weeks the calendar's first weekday.
    static ORVFDateRecurrenceRule ruleForUnit(orv::CalendarUnit unit, const ORVCAccountingFiscalBoundary& boundary,
                                              const orv::Calendar& calendar);

    // The period of the unit holding the date, keeping the date as its reference.
    static Span spanHoldingDate(const orv::Calendar& calendar, orv::Date date, orv::CalendarUnit unit,
                                const ORVCAccountingFiscalBoundary& boundary);
    // The period that starts on `start` (a period start) ends where the next one begins.
    static orv::Date endOfPeriod(const orv::Calendar& calendar, orv::Date start, orv::CalendarUnit unit,
                                 const ORVCAccountingFiscalBoundary& boundary);
    // The next (direction > 0) or previous period. The reference date moves by one unit and is set
    // to the new start when that leaves it outside the new period.
    static Span stepped(const orv::Calendar& calendar, const Span& span, orv::CalendarUnit unit,
                        const ORVCAccountingFiscalBoundary& boundary, int direction);

    // The menu title of the period of the unit holding the date; "Nil Date" without one.
    static QString displayTitle(const orv::Calendar& calendar, std::optional<orv::Date> date, orv::CalendarUnit unit,
                                const ORVCAccountingFiscalBoundary& boundary);

    // The period menu's titles for the reference date: week, month, quarter and year, in index order.
    static QStringList menuTitles(const orv::Calendar& calendar, orv::Date reference, const ORVCAccountingFiscalBoundary& boundary);

    // Whether the date lies before the end of today (the current time rounded up to the day): a
    // period starting so may have its envelopes adjusted; a period ending so lies wholly behind.
    static bool isBeforeEndOfToday(const orv::Calendar& calendar, orv::Date date);

    // Where the date lies between the start and the first instant of the period's last day (0 at
    // the start, 1 on the last day); -1 for a period of one day or less.
    static double fractionCompleteForDate(orv::Date start, orv::Date end, orv::Date date);
};
