#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"

#include "platform/Calendar.h"

#include <cmath>

qint64 orvcIndexForPriceDate(const orv::Calendar& calendar, orv::Date date)
{
    const double local = date.timeIntervalSince1970() + calendar.secondsFromGMT(date);
    return qint64(std::floor(local / 86400.0));
}

orv::Date orvcPriceDateForIndex(const orv::Calendar& calendar, qint64 index)
{
    const orv::Date utcMidnight = orv::Date::fromSecondsSince1970(double(index) * 86400.0);
    return utcMidnight.addingTimeInterval(-double(calendar.secondsFromGMT(utcMidnight)));
}
