#pragma once
// Shared helpers of the plan and schedule tests: a UTC calendar, dates from ISO text, amounts from
// text and the cent-rounding behaviour of amounts.

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QString>

#include <string>

#include "support/TestDates.h"
#include <gtest/gtest.h>

namespace amortizationtest {

inline const ORVFDateRecurrencePeriod Monthly(orv::CalendarUnitMonth, 1);

inline ORVFAmount amount(const char* text)
{
    return orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// "NaN", "absent" or the decimal's text, for readable comparisons.
inline std::string text(const ORVFAmount& value)
{
    return value ? value->toString().toStdString() : std::string("absent");
}

class CalendarTest : public ::testing::Test {
protected:
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    // Plain rounding to cents; errors keep the computed result.
    ORVFDecimalNumberHandler cents{0, 2, 1, 1, 1, 1};

    orv::Date day(const char* iso) const
    {
        const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
        return orvtest::dateFromFields(calendar, date.year(), date.month(), date.day());
    }

    std::string iso(const std::optional<orv::Date>& date) const
    {
        if (!date)
            return "absent";
        const orv::DateComponents c = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, *date);
        return QDate(int(c.year), int(c.month), int(c.day)).toString(Qt::ISODate).toStdString();
    }
};

} // namespace amortizationtest
