/*
 * Computes the complete list of boundary dates first and then treats each two neighbours as one
 * piece. The count and the walk use the same helper, so they agree for equal arguments.
 */
#include "Finance/Quotes/NSCalendar_ORVSSecuritiesPriceUpdateOperation.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

namespace {

QList<orv::Date> priceUpdateBoundaries(const orv::Calendar& calendar, const ORVSDateInterval& dateInterval, bool ascending, bool aligned,
                                       orv::CalendarUnit unit, quint64 interval)
{
    return orvfDatesAtInterval(calendar, qint64(interval), aligned, unit, dateInterval.startDate(), dateInterval.endDate(), ascending,
                               ascending);
}

} // namespace

qint64 orvsNumberIterationsWithDateInterval(const orv::Calendar& calendar, const ORVSDateInterval& dateInterval, bool ascending,
                                            bool aligned, orv::CalendarUnit unit, quint64 interval)
{
    const QList<orv::Date> boundaries = priceUpdateBoundaries(calendar, dateInterval, ascending, aligned, unit, interval);
    // Four boundaries enclose three pieces. The test for an empty list keeps the answer from being
    // -1.
    return boundaries.isEmpty() ? 0 : boundaries.size() - 1;
}

void orvsEnumerateDateInterval(const orv::Calendar& calendar, const ORVSDateInterval& dateInterval, bool ascending, bool aligned,
                               orv::CalendarUnit unit, quint64 interval, const ORVSDateIntervalBlock& block)
{
    const QList<orv::Date> boundaries = priceUpdateBoundaries(calendar, dateInterval, ascending, aligned, unit, interval);
    // With one boundary or none there is no piece, and the block is not called.
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        if (!block)
            continue;
        bool stop = false;
        // When descending, the list runs from late to early, so the neighbours are swapped:
        // boundaries 31, 24, 17 give the pieces 24 to 31 and 17 to 24.
        const ORVSDateInterval piece =
            ascending ? ORVSDateInterval(boundaries.at(i), boundaries.at(i + 1)) : ORVSDateInterval(boundaries.at(i + 1), boundaries.at(i));
        block(piece, stop);
        if (stop)
            return;
    }
}
