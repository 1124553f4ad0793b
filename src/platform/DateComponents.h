#pragma once
// orv::DateComponents: one optional integer per calendar unit. An unset field holds Undefined
// (the largest signed integer), as stored patterns expect.

#include "platform/CalendarUnit.h"
#include "platform/ORVPlatformExport.h"

#include <QtGlobal>

#include <limits>

namespace orv {

class ORV_PLATFORM_EXPORT DateComponents {
public:
    static constexpr qint64 Undefined = std::numeric_limits<qint64>::max();

    // The field of a single unit (the older week unit reads and writes week of year);
    // Undefined for a unit without a field.
    qint64 value(CalendarUnit unit) const;
    void setValue(CalendarUnit unit, qint64 value);
    bool isDefined(CalendarUnit unit) const { return value(unit) != Undefined; }

    qint64 era = Undefined;
    qint64 year = Undefined;
    qint64 month = Undefined;
    qint64 day = Undefined;
    qint64 hour = Undefined;
    qint64 minute = Undefined;
    qint64 second = Undefined;
    qint64 weekday = Undefined;
    qint64 weekdayOrdinal = Undefined;
    qint64 quarter = Undefined;
    qint64 weekOfMonth = Undefined;
    qint64 weekOfYear = Undefined;
    qint64 yearForWeekOfYear = Undefined;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;

private:
    qint64* field(CalendarUnit unit);
};

} // namespace orv
