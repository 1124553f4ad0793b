#pragma once
// The period the spending reports' tests show: the year 2026 from its first day, a bar a month, in
// the currency given.
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>

namespace spendingtest {

inline void setYear2026ByMonth(ORVCAccountingReportCategorySpendingConfiguration& configuration, const QString& currencyID)
{
    auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    year->setReferenceDate(orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())));
    configuration.setReportDateRange(year);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration.setBarDateRange(bars);
    configuration.setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    configuration.setCurrencyID(currencyID);
}

} // namespace spendingtest
