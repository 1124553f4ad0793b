/*
 * Checks the class-level shortcut that writes a date in a given date style and time style, partly
 * against a platform formatter set to the same styles.
 */
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include "support/TestDates.h"

#include <gtest/gtest.h>

namespace {

using Style = orv::DateFormatter::Style;

TEST(ORVFDateFormatterClass, WritesADateInTheGivenStyles)
{
    // Noon UTC, so a local zone a few hours off still shows the same day.
    const orv::Date date = orvtest::utcDay(2021, 3, 4).addingTimeInterval(12 * 3600);
    const QString medium = ORVFDateFormatter::localizedStringFromDate(date, Style::Medium, Style::None);
    EXPECT_TRUE(medium.contains(QStringLiteral("2021"))) << medium.toStdString();
    // A time would bring a colon; Style::None must leave it out.
    EXPECT_FALSE(medium.contains(QLatin1Char(':'))) << medium.toStdString();

    orv::DateFormatter platform;
    platform.setDateStyle(Style::Medium);
    platform.setTimeStyle(Style::Short);
    EXPECT_EQ(ORVFDateFormatter::localizedStringFromDate(date, Style::Medium, Style::Short), platform.stringFromDate(date));
    EXPECT_NE(ORVFDateFormatter::localizedStringFromDate(date, Style::Short, Style::None), medium);
    EXPECT_TRUE(ORVFDateFormatter::localizedStringFromDate(date, Style::None, Style::None).isEmpty());
}

} // namespace
