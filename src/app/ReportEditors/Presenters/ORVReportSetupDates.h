#pragma once
// What the report-setup assistant's period question decides without widgets: the first custom
// dates, the bars a period is drawn with, the checks of the custom dates and the writing of the
// chosen period into the working data. Named periods are built by the editors' builder, so a
// report made here covers the same days as the same choice made in its editor.
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"

#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <memory>
#include <optional>

class ORVCAccountingFiscalBoundary;
class ORVMAssistantSession;

namespace ORVReportSetupDates {

inline const QString errorDomain = QStringLiteral("ORVReportDateRangeErrorDomain");
enum ErrorCode : qint64 {
    StartNotBeforeEnd = 10,
    EndNotAfterStart = 11,
    MissingDate = 12,
};

// The pop-up's entry for the custom start and end dates, and the value before anything is chosen.
inline constexpr qint64 customDatesType = 17;
inline constexpr qint64 noTypeChosen = 18;

// The period a kind of report starts on: next year for the forecast (whose calculation starts
// today and runs to the period's end), last year for the US tax summary (a calendar year, see
// `reportsOnCalendarYears`), else the current year.
qint64 defaultDateTypeForReportType(const QString& reportType);

// Whether a kind of report counts its years, quarters and months from 1 January whatever the
// document's fiscal year: the US tax summary covers the calendar (tax) year its period names.
bool reportsOnCalendarYears(const QString& reportType);

struct CustomDates {
    orv::Date start;
    orv::Date end;
};
// The first and last day of the calendar's current year.
CustomDates currentCalendarYear(const orv::Calendar& calendar);

// Yearly for two whole years or more, monthly for one whole year or at least a whole month,
// daily for less.
qint64 bestFrequencyForSpecificStartEndDates(orv::Date start, orv::Date end, const orv::Calendar& calendar);

// A new start (null: cleared) against the end: valid when either is missing or the start is
// strictly before the end. The error names the fault and how to mend it.
std::optional<orv::Error> validateStartDate(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end);
std::optional<orv::Error> validateEndDate(const std::optional<orv::Date>& end, const std::optional<orv::Date>& start);

// The calendar and fiscal boundary the session's document reports by (the defaults without one).
struct DateSettings {
    orv::Calendar calendar;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary;
};
DateSettings dateSettings(const ORVMAssistantSession& session);
DateSettings defaultDateSettings();

// Writes the period of `type` into the working data: a named period (0 to 16) through the
// editors' builder plus its bars; the custom dates (17) as a daily rule spanning both dates,
// fixed, with daily, monthly or yearly bars. The custom dates need both dates; without them the
// error says so and nothing is written. Other values write nothing.
std::optional<orv::Error> writeDateType(qint64 type, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                        ORVReportConfigurationSessionData& data, const orv::Calendar& calendar,
                                        const ORVCAccountingFiscalBoundary& fiscalBoundary);
std::optional<orv::Error> writeDateType(qint64 type, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                        ORVReportConfigurationSessionData& data, const DateSettings& settings);

// The comparison question: whether the working data compares, and its answer written with the
// comparison always the period just before.
bool hasComparisonPeriod(const ORVReportConfigurationSessionData& data);
void writeComparisonPeriod(bool compare, ORVReportConfigurationSessionData& data);

} // namespace ORVReportSetupDates
