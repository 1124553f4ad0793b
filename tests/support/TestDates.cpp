/*
 * Builds dates through the calendar's own conversion and gives GoogleTest a printer for them; the
 * UTC helper is the general one with a fixed calendar and the time left at zero.
 */
#include "support/TestDates.h"

#include <QDateTime>

#include "platform/DateComponents.h"

#include <gtest/gtest.h>

namespace orvtest {

orv::Date dateFromFields(const orv::Calendar& calendar, int year, int month, int day, int hour, int minute, int second)
{
    orv::DateComponents fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    const auto date = calendar.dateFromComponents(fields);
    EXPECT_TRUE(date.has_value()) << "no such date: " << year << '-' << month << '-' << day;
    // EXPECT_TRUE records the failure and carries on, so an empty result becomes a default date
    // here.
    return date.value_or(orv::Date());
}

orv::Date utcDay(int year, int month, int day)
{
    return dateFromFields(orv::Calendar(QStringLiteral("UTC")), year, month, day);
}

} // namespace orvtest

namespace orv {
void PrintTo(const Date& date, std::ostream* out)
{
    *out << date.toQDateTime().toString(Qt::ISODateWithMs).toStdString();
}
} // namespace orv
