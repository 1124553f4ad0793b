#pragma once
// Shared helpers of the goal configuration tests: a UTC calendar, cent rounding, dates from ISO
// text and amounts from text.

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QString>

#include <memory>
#include <string>

#include "support/TestDates.h"
#include <gtest/gtest.h>

namespace goaltest {

inline ORVFAmount amount(const char* text)
{
    return text ? orvfDecimalNumberWithString(QString::fromLatin1(text)) : std::nullopt;
}

// "absent" or the decimal's text, for readable comparisons.
inline std::string text(const ORVFAmount& value)
{
    return value ? value->toString().toStdString() : std::string("absent");
}

class GoalTest : public ::testing::Test {
protected:
    std::shared_ptr<const orv::Calendar> calendar = std::make_shared<const orv::Calendar>(QStringLiteral("UTC"), QStringLiteral("en_US"));
    // Plain rounding to cents; errors keep the computed result.
    std::shared_ptr<const orv::DecimalBehavior> cents = std::make_shared<ORVFDecimalNumberHandler>(0, 2, 1, 1, 1, 1);

    orv::Date day(const char* iso) const
    {
        const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
        return orvtest::dateFromFields(*calendar, date.year(), date.month(), date.day());
    }

    std::string iso(const std::optional<orv::Date>& date) const
    {
        if (!date)
            return "absent";
        const orv::DateComponents c = calendar->components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, *date);
        return QDate(int(c.year), int(c.month), int(c.day)).toString(Qt::ISODate).toStdString();
    }
};

} // namespace goaltest
