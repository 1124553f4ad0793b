// A calendar component round trip (date to year, month, day, hour and back) through orv::Calendar
// beside the same round trip on an ICU calendar called directly.

#include "RatioReporter.h"

#include "platform/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

constexpr double FirstDate = 700000000.0; // 2023
constexpr double Step = 86400.0 * 3.7;

void ComponentRoundTrip(benchmark::State& state)
{
    const orv::Calendar calendar(QStringLiteral("America/New_York"), QStringLiteral("en_US"));
    constexpr orv::CalendarUnits units =
        orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay | orv::CalendarUnitHour;
    double seconds = FirstDate;
    for (auto _ : state) {
        const orv::DateComponents components = calendar.components(units, orv::Date(seconds));
        benchmark::DoNotOptimize(calendar.dateFromComponents(components));
        seconds += Step;
    }
}

void ComponentRoundTrip_baseline(benchmark::State& state)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(u"America/New_York"), icu::Locale("en_US"), status);
    double seconds = FirstDate;
    for (auto _ : state) {
        calendar.setTime((seconds + 978307200.0) * 1000.0, status);
        const int32_t year = calendar.get(UCAL_YEAR, status);
        const int32_t month = calendar.get(UCAL_MONTH, status);
        const int32_t day = calendar.get(UCAL_DATE, status);
        const int32_t hour = calendar.get(UCAL_HOUR_OF_DAY, status);
        calendar.clear();
        calendar.set(year, month, day, hour, 0, 0);
        benchmark::DoNotOptimize(calendar.getTime(status));
        seconds += Step;
    }
}

} // namespace

BENCHMARK(ComponentRoundTrip);
BENCHMARK(ComponentRoundTrip_baseline);

int main(int argc, char** argv)
{
    return orvbench::runWithRatios(argc, argv);
}
