/*
 * Decides the assistant's report period and writes it into three parts of the working data that
 * must agree: the report's date range, the range its bars are drawn with and the period index.
 * Named periods go through the shared builder, while custom dates are checked first and then
 * turned into one fixed period of whole days. The session supplies the calendar and fiscal
 * boundary, except that the US tax summary is given a default boundary. The report type therefore
 * has to be in the working data before the period is written.
 */
#include "ReportEditors/Presenters/ORVReportSetupDates.h"

#include "ReportEditors/Presenters/ORVReportSemanticDateRanges.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/CalendarUnit.h"

#include <QCoreApplication>

namespace ORVReportSetupDates {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// Weeks and months are drawn day by day, longer periods month by month.
qint64 barFrequencyForDateType(qint64 type)
{
    // This leans on the order of the type numbers: NextMonth is 7 and gets daily bars, while 8,
    // the six months before the current one, is the first to get monthly bars.
    return type <= ORVReportSemanticDateType::NextMonth ? orv::CalendarUnitDay : orv::CalendarUnitMonth;
}

// The two errors describe the same wrong order of dates; which one is given depends on the date
// being edited, so the advice fits that field.
orv::Error startError()
{
    return orv::Error::make(errorDomain, StartNotBeforeEnd, tr("The start date must be before the end date."),
                            tr("Please choose an earlier date. I mean really, how can I report on that?"));
}

orv::Error endError()
{
    return orv::Error::make(errorDomain, EndNotAfterStart, tr("The end date must be after the start date."),
                            tr("Please choose a later date. I have no idea how to go about reporting on that date range."));
}

} // namespace

qint64 defaultDateTypeForReportType(const QString& reportType)
{
    if (reportType == ORVCAccountingForecastReportType)
        return ORVReportSemanticDateType::NextYear;
    if (reportType == ORVCAccountingTaxUSSummaryReportType)
        return ORVReportSemanticDateType::PreviousYear;
    return ORVReportSemanticDateType::CurrentYear;
}

bool reportsOnCalendarYears(const QString& reportType)
{
    return reportType == ORVCAccountingTaxUSSummaryReportType;
}

CustomDates currentCalendarYear(const orv::Calendar& calendar)
{
    orv::DateComponents firstDay;
    // In 2024 this gives 1 January 2024 as the start. The year is then raised to 2025, and one day
    // before 1 January 2025 gives 31 December 2024 as the end.
    firstDay.year = calendar.component(orv::CalendarUnitYear, calendar.now());
    firstDay.month = 1;
    firstDay.day = 1;
    const orv::Date start = calendar.dateFromComponents(firstDay).value_or(calendar.now());
    firstDay.year += 1;
    const std::optional<orv::Date> nextYear = calendar.dateFromComponents(firstDay);
    // If next year's first day can't be made, the end falls back to the start, so the pair is
    // never in reverse order.
    const orv::Date end = nextYear ? calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, *nextYear).value_or(start) : start;
    return {start, end};
}

qint64 bestFrequencyForSpecificStartEndDates(orv::Date start, orv::Date end, const orv::Calendar& calendar)
{
    const orv::DateComponents span = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, start, end);
    // The units are split from the largest down and the end day itself is not counted. From 1
    // January 2023 to 31 December 2024 is one year, 11 months and 30 days, so it gets monthly
    // bars; ending on 1 January 2025 makes it two years and yearly.
    if (span.year >= 2)
        return orv::CalendarUnitYear;
    // The months are what is left after whole years, so exactly one year has a month count of 0
    // and needs the test on the year.
    if (span.year == 1 || span.month >= 1)
        return orv::CalendarUnitMonth;
    return orv::CalendarUnitDay;
}

std::optional<orv::Error> validateStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end)
{
    // Equal dates fail too, so a custom period of a single day is refused.
    if (!start || !end || *start < *end)
        return std::nullopt;
    return startError();
}

std::optional<orv::Error> validateEndDate(const std::optional<orv::Date>& end, const std::optional<orv::Date>& start)
{
    // The same test as for the start, but with the parameters swapped: the date being edited comes
    // first.
    if (!end || !start || *start < *end)
        return std::nullopt;
    return endError();
}

std::optional<orv::Error> writeDateType(qint64 type, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                        ORVReportConfigurationSessionData& data, const orv::Calendar& calendar,
                                        const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    // The three parts are used without a null check, so the caller must pass working data that has
    // them all, as its constructor makes it.
    auto& range = *data.reportDateRange;
    auto& bars = *data.barReportDateRange;
    auto& periodIndex = *data.datePeriodIndexConfiguration;
    if (type >= 0 && type <= ORVReportSemanticDateType::lastBuiltType) {
        ORVReportSemanticDateRanges::applySemanticDateType(type, range, periodIndex, fiscalBoundary);
        bars.setRecurrenceRule(ORVFDateRecurrenceRule(barFrequencyForDateType(type), 1));
        return std::nullopt;
    }
    // Other numbers, such as 18 for nothing chosen, return no error although nothing was written,
    // so a caller can't take the missing error as proof of a chosen period.
    if (type != customDatesType)
        return std::nullopt;
    // Both checks come before the first write, so a refused pair of dates leaves the earlier
    // period whole.
    if (!start || !end)
        return orv::Error::make(errorDomain, MissingDate, tr("Choose a start and an end date."),
                                tr("Both dates are needed to know which days the report covers."));
    if (const auto invalid = validateStartDate(start, end))
        return invalid;
    // The day after the end closes the period, so both chosen days are inside it.
    const orv::Date after = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *end).value_or(*end);
    // For 1 to 31 March the closing day is 1 April and the count is 31, which makes the whole span
    // one period of the daily rule.
    const qint64 days = calendar.components(orv::CalendarUnitDay, *start, after).day;
    range.setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, days));
    range.setReferenceDate(after);
    // A named period chosen before may have asked for rounding, which would move these days by one.
    range.setRoundReferenceDateToNextDay(false);
    range.setUseFixedStartEndDates(true);
    // Counted from the closing day, index -1 is the period that ends there, which is the chosen
    // span.
    periodIndex.setPeriodIndex(-1);
    // The bars are chosen from the dates as picked, not from the closing day: 1 to 31 January
    // stays daily, whereas measuring to 1 February would make a whole month and give monthly bars.
    bars.setRecurrenceRule(ORVFDateRecurrenceRule(bestFrequencyForSpecificStartEndDates(*start, *end, calendar), 1));
    return std::nullopt;
}

DateSettings defaultDateSettings()
{
    return {orv::Calendar(), std::make_shared<const ORVCAccountingFiscalBoundary>()};
}

DateSettings dateSettings(const ORVMAssistantSession& session)
{
    DateSettings settings = defaultDateSettings();
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return settings;
    context->performBlockAndWait([&] {
        settings.calendar = context->contextCalendar();
        // The boundary is copied into an object of its own, so the settings can be kept after the
        // block.
        settings.fiscalBoundary =
            std::make_shared<const ORVCAccountingFiscalBoundary>(ORVAccountingContextUIState::fiscalBoundary(*context));
    });
    return settings;
}

std::optional<orv::Error> writeDateType(qint64 type, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                        ORVReportConfigurationSessionData& data, const DateSettings& settings)
{
    // Stands in when the settings have no boundary or the report counts calendar years. It is a
    // local, so the other overload may use it during the call but must not keep it.
    const ORVCAccountingFiscalBoundary fallback;
    return writeDateType(type, start, end, data, settings.calendar,
                         settings.fiscalBoundary && !reportsOnCalendarYears(data.reportType) ? *settings.fiscalBoundary : fallback);
}

bool hasComparisonPeriod(const ORVReportConfigurationSessionData& data)
{
    return data.datePeriodIndexConfiguration && data.datePeriodIndexConfiguration->hasComparisonPeriod();
}

void writeComparisonPeriod(bool compare, ORVReportConfigurationSessionData& data)
{
    if (!data.datePeriodIndexConfiguration)
        return;
    data.datePeriodIndexConfiguration->setHasComparisonPeriod(compare);
    // The index is written even when the comparison is turned off, so turning it on later starts
    // from the period just before.
    data.datePeriodIndexConfiguration->setComparisonPeriodIndex(-1);
}

} // namespace ORVReportSetupDates
