#include "Accounting/Planning/Budgets/NSCalendar_ORVCAccountingSecurityPrice.h"

#include <cmath>

namespace {
constexpr double securityPriceSecondsPerDay = 86400.0;
}

qint64 indexForEffectiveDate(const orv::Calendar& calendar, orv::Date date)
{
    const double local = date.timeIntervalSince1970() + calendar.secondsFromGMT(date);
    return qint64(std::floor(local / securityPriceSecondsPerDay));
}

orv::Date effectiveDateForIndex(const orv::Calendar& calendar, qint64 index)
{
    const double midnight = double(index) * securityPriceSecondsPerDay;
    // The offset is taken at the local midnight itself, not at the GMT instant of the same clock
    // reading: on a day whose offset changes between the two, the latter lands an hour off.
    orv::Date guess = orv::Date::fromSecondsSince1970(midnight - calendar.secondsFromGMT(orv::Date::fromSecondsSince1970(midnight)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const orv::Date refined = orv::Date::fromSecondsSince1970(midnight - calendar.secondsFromGMT(guess));
        if (refined.timeIntervalSinceReferenceDate() == guess.timeIntervalSinceReferenceDate())
            break;
        guess = refined;
    }
    // A zone that skips midnight (the change happens at 00:00) starts the day at the first instant
    // that reads as that day.
    if (indexForEffectiveDate(calendar, guess) < index)
        guess = orv::Date::fromSecondsSince1970(midnight - calendar.secondsFromGMT(guess.addingTimeInterval(3600)));
    return guess;
}
