/*
 * Edits a report's date range, period index and bar interval, either through a named period or
 * through a custom interval with its own summary object. Setters update the summary, offset or
 * custom dates, then refreshDateRange writes a custom choice into the shared configuration and
 * recomputes the shown dates, and rebuildBarChartInterval finds the bar units that fit them. The
 * range and index thus change while the user edits, whereas the bar rule waits for applyEdits.
 * Period boundaries are half-open throughout: the last one is the day after the last day shown.
 * load has to run first, as it derives the working state from the configuration.
 */
#include "ReportEditors/Presenters/ORVReportDateRangeConfigurationEditorPresenter.h"

#include "ReportEditors/Presenters/ORVReportSemanticDateRanges.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"

#include <QCoreApplication>

namespace {

using Presenter = ORVReportDateRangeConfigurationEditorPresenter;
using Summary = ORVReportDateRangeCustomIntervalSummary;
using Rule = ORVFDateRecurrenceRule;
namespace Editing = ORVReportDateRangeEditing;
// Also serves as the highest type that chooseSemanticDateType accepts.
constexpr qint64 customType = ORVReportSemanticDateType::CustomInterval;

// The reason is the source text for the translation, and the translated text is stored both as the
// description and as the failure reason.
orv::Error refusedCommit(const char* reason)
{
    const QString text = QCoreApplication::translate("text", reason);
    orv::Error error(Editing::errorDomain, Editing::refusedCommitCode);
    error.setUserInfoValue(orv::NSLocalizedDescriptionKey, text);
    error.setUserInfoValue(orv::NSLocalizedFailureReasonErrorKey, text);
    return error;
}

// The cast yields null for a null configuration as well as for one without date periods, so
// callers need a single test.
const ORVCAccountingReportDatePeriodConfigurationProtocol*
datePeriods(const std::shared_ptr<ORVCAccountingReportConfiguration>& configuration)
{
    return dynamic_cast<const ORVCAccountingReportDatePeriodConfigurationProtocol*>(configuration.get());
}

// The bar interval a bar configuration's rule stands for.
qint64 barIndexOfRule(const std::optional<Rule>& rule)
{
    // No rule and a unit without a bar interval both end up as 0, which load then checks against
    // the allowed list.
    const qint64 index = rule ? Editing::frequencyFromDateRecurranceFrequency(rule->frequency()) : 0;
    return index < 0 ? 0 : index;
}

} // namespace

// Range and index are shared with the caller, so edits show there at once; null ones are replaced
// by defaults. The bar range may stay null, which hides its section and skips its commit. The
// fiscal boundary is copied.
Presenter::ORVReportDateRangeConfigurationEditorPresenter(DateRangeRef dateRange, PeriodIndexRef periodIndex, DateRangeRef barDateRange,
                                                          const orv::Calendar& calendar, const ORVCAccountingFiscalBoundary& fiscalBoundary)
    : m_dateRange(dateRange ? std::move(dateRange) : std::make_shared<ORVCAccountingReportDateRangeConfiguration>()),
      m_periodIndex(periodIndex ? std::move(periodIndex) : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>()),
      m_barDateRange(std::move(barDateRange)), m_calendar(calendar),
      m_fiscalBoundary(std::make_unique<ORVCAccountingFiscalBoundary>(fiscalBoundary))
{
}

// Defined here because destroying the unique_ptr needs the complete fiscal boundary type.
Presenter::~ORVReportDateRangeConfigurationEditorPresenter() = default;

Presenter::DateRangeRef Presenter::reportDateRangeOf(const std::shared_ptr<ORVCAccountingReportConfiguration>& configuration)
{
    const auto* periods = datePeriods(configuration);
    return periods ? periods->reportDateRange() : nullptr;
}

Presenter::PeriodIndexRef Presenter::periodIndexOf(const std::shared_ptr<ORVCAccountingReportConfiguration>& configuration)
{
    const auto* periods = datePeriods(configuration);
    return periods ? periods->datePeriodIndexConfiguration() : nullptr;
}

void Presenter::setReportAcrossEntireDateRange(bool across)
{
    // Before load this is a starting value and not an edit. load uses it to choose the first bar
    // interval, so it should be set by then.
    m_reportAcrossEntireDateRange = across;
    if (m_loaded)
        markEdited();
}

void Presenter::load()
{
    m_semanticDateType =
        ORVReportSemanticDateRanges::semanticDateTypeForDateRangeConfiguration(*m_dateRange, *m_periodIndex, *m_fiscalBoundary);
    // Fixed dates have no named entry of their own; they are shown as the custom type. The flag is
    // set before the summary is built, because the summary takes its fixed-dates option from it.
    if (m_semanticDateType == ORVReportSemanticDateType::FixedDates) {
        m_dateRange->setUseFixedStartEndDates(true);
        m_semanticDateType = customType;
    }
    m_summary = newCustomIntervalSummary();
    const QList<orv::Date> boundaries = currentPeriodBoundaries();
    if (boundaries.size() >= 2) {
        m_customStartDate = boundaries.constFirst();
        // Boundaries of 1 January and 1 February show as 1 to 31 January.
        m_customEndDate = m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, boundaries.constLast());
    }
    if (m_semanticDateType == customType && !m_dateRange->useFixedStartEndDates())
        m_offsetIndex = offsetFromConfiguration();

    // Read before the rebuild, which assigns m_barChartFrequency itself; the stored interval would
    // otherwise not be what the choice below starts from.
    qint64 initialBar = barIndexOfRule(m_barDateRange ? m_barDateRange->recurrenceRule() : std::nullopt);
    rebuildBarChartInterval();
    if (m_reportAcrossEntireDateRange && !m_barChartFrequencies.isEmpty())
        initialBar = m_barChartFrequencies.constLast();
    if (m_barChartFrequencies.contains(initialBar) || m_barChartFrequencies.isEmpty())
        m_barChartFrequency = m_originalBarChartFrequency = initialBar;
    else
        m_barChartFrequency = m_originalBarChartFrequency = m_barChartFrequencies.constLast();

    m_loaded = true;
    // Unless a custom interval has been edited, this only computes and shows the dates; the stored
    // rule is not rewritten.
    refreshDateRange();
    markEdited();
}

unsigned Presenter::visibleSections() const
{
    // Reporting on all data makes the other settings pointless, so only its own switch stays, but
    // just where hiding is allowed.
    if (m_allowHidingDateConfiguration && m_reportAcrossEntireDateRange)
        return ReportOnAllDataSection;
    unsigned sections = SemanticDateSection | ActualReportDateRangeSection;
    if (m_allowHidingDateConfiguration)
        sections |= ReportOnAllDataSection;
    if (m_barDateRange)
        sections |= BarChartIntervalSection;
    // The custom parts depend on one another: fixed dates show the two date fields, while an
    // interval shows its length plus either an end date or an offset, according to the anchor.
    if (m_semanticDateType == customType && m_summary) {
        sections |= CustomRangeOptionsSection;
        if (m_summary->customOption() == Summary::FixedStartAndEndDates)
            sections |= StartEndDatesSection;
        else
            sections |=
                CustomDateIntervalSection | (m_summary->anchorOption() == Summary::EndingOnDate ? FixedEndDateSection : AnchorIndexSection);
    }
    return sections;
}

// ---- Named period ----

void Presenter::chooseSemanticDateType(qint64 type)
{
    if (type < 0 || type > customType)
        return;
    // Applied first, since the summary and offset below are read back from the configuration. The
    // summary is rebuilt only when coming from another type, so choosing custom twice keeps what
    // was entered.
    ORVReportSemanticDateRanges::applySemanticDateType(type, *m_dateRange, *m_periodIndex, *m_fiscalBoundary);
    if (type == customType) {
        // From a named period the custom interval starts as the period just shown.
        if (m_semanticDateType != customType || !m_summary) {
            m_summary = newCustomIntervalSummary();
            m_offsetIndex = offsetFromConfiguration();
        }
        m_customIntervalEdited = true;
    } else if (m_semanticDateType == customType && m_summary && m_summary->customOption() == Summary::CustomInterval) {
        m_summary.reset();
    }
    // Has to be stored before the refresh, which writes the custom interval only while the type is
    // custom. With the old type still set, leaving a custom interval would overwrite the named
    // period just applied.
    m_semanticDateType = type;
    rebuildBarChartInterval();
    refreshDateRange();
    markEdited();
}

// ---- Custom interval ----

void Presenter::setCustomOption(qint64 option)
{
    if (!m_summary)
        return;
    m_customIntervalEdited = true;
    m_summary->setCustomOption(option == Summary::FixedStartAndEndDates ? Summary::FixedStartAndEndDates : Summary::CustomInterval);
    // Fixed dates start as the period shown so far.
    if (option == Summary::FixedStartAndEndDates && m_reportDates.size() >= 2) {
        // Taken from the dates on display before the refresh below replaces them: boundaries of 1
        // March and 1 April become 1 March to 31 March.
        m_customStartDate = m_reportDates.constFirst();
        m_customEndDate = m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, m_reportDates.constLast());
    }
    // In the custom setters the refresh comes before the rebuild, because the allowed bar units
    // are worked out from the rule and the period that the refresh has just written.
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
}

void Presenter::setFrequency(qint64 frequency)
{
    if (!m_summary)
        return;
    m_customIntervalEdited = true;
    // The offset is not converted; from now on it counts the new unit.
    m_summary->setFrequency(frequency);
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
}

bool Presenter::setIntervalValue(const QVariant& value, orv::Error* error)
{
    if (!m_summary)
        return true;
    // "Last N units" counts back: a longer or shorter interval keeps the day it ends on (today,
    // or the end of the unit shown) and moves its start, so the last three years end where the
    // last year did instead of starting there.
    const qint64 end = m_offsetIndex + m_summary->interval();
    if (!m_summary->setIntervalValue(value, error))
        return false;
    // An offset of -1 with an interval of 1 ends at 0; changing the interval to 3 moves the offset
    // to -3, and the end is still 0. The end had to be computed before the summary took the new
    // length.
    m_offsetIndex = end - m_summary->interval();
    m_customIntervalEdited = true;
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
    return true;
}

void Presenter::setAnchorOption(qint64 option)
{
    if (!m_summary)
        return;
    m_customIntervalEdited = true;
    // Ending on a date gets a default only if none was chosen before. Counting back from today
    // resets the offset, for example to -3 for an interval of 3, while aligning on the unit's
    // start keeps the present offset.
    m_summary->setAnchorOption(option);
    if (option == Summary::EndingOnDate && !m_summary->displayReferenceDate() && !m_reportDates.isEmpty())
        // Ending on the last day of the period shown so far (the boundary is its exclusive end).
        m_summary->setReferenceDate(m_reportDates.constLast());
    else if (option == Summary::CountedBackFromToday)
        // Ending today: the interval starts its length before.
        m_offsetIndex = -m_summary->interval();
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
}

void Presenter::setOffsetIndex(std::optional<qint64> offset)
{
    // An emptied field counts as an offset of 0.
    m_offsetIndex = offset.value_or(0);
    m_customIntervalEdited = true;
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
}

void Presenter::setDisplayReferenceDate(const std::optional<orv::Date>& date)
{
    if (!m_summary)
        return;
    m_customIntervalEdited = true;
    // The time of day is dropped so that the interval ends on a whole day; no date clears the
    // reference.
    m_summary->setDisplayReferenceDate(date ? std::optional(m_calendar.startOfDay(*date)) : std::nullopt);
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
}

QString Presenter::offsetSuffix() const
{
    return m_summary ? Editing::offsetSuffix(m_summary->frequency(), m_offsetIndex) : QString();
}

QString Presenter::anchorItemTitle() const
{
    return m_summary ? Editing::anchorItemTitle(m_summary->frequency()) : QString();
}

// ---- Fixed dates ----

bool Presenter::setCustomStartDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    const auto start = date ? std::optional(m_calendar.startOfDay(*date)) : std::nullopt;
    // Checked against the other date before anything is stored, so a refused date changes neither
    // the field nor the range.
    if (!Editing::validateCustomStartDate(start, m_customEndDate, error))
        return false;
    m_customStartDate = start;
    m_customIntervalEdited = true;
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
    return true;
}

bool Presenter::setCustomEndDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    const auto end = date ? std::optional(m_calendar.startOfDay(*date)) : std::nullopt;
    if (!Editing::validateCustomEndDate(end, m_customStartDate, error))
        return false;
    // This is the last day included; the exclusive end is derived when the range is written.
    m_customEndDate = end;
    m_customIntervalEdited = true;
    refreshDateRange();
    rebuildBarChartInterval();
    markEdited();
    return true;
}

// ---- Result and bar interval ----

void Presenter::chooseBarChartFrequency(qint64 frequency)
{
    m_barChartFrequency = frequency;
    // Remembered as the user's wish. If a later range does not allow it, the rebuild falls back to
    // another interval but returns to this one once it is allowed again.
    m_originalBarChartFrequency = frequency;
    markEdited();
}

QString Presenter::fiscalYearStartMonthName() const
{
    return Editing::fiscalYearStartMonthName(m_fiscalBoundary->month(), m_fiscalBoundary->day(), m_calendar);
}

void Presenter::refreshDateRange()
{
    if (m_semanticDateType == customType && m_customIntervalEdited) {
        // Fixed dates that miss a date keep the range as it was until the commit says so.
        orv::Error ignored;
        (void)updateDateRangeConfigurationFromCustomIntervalSummary(&ignored);
    }
    // Read after the write above, so dates and text describe the new range. When the write was
    // refused, they still show the old one.
    m_reportDates = currentPeriodBoundaries();
    m_currentRange = Editing::rangeText(m_reportDates, m_calendar);
    dateRangeDidChange();
}

void Presenter::rebuildBarChartInterval()
{
    const auto& rule = m_dateRange->recurrenceRule();
    // Without a rule the frequency passed is 0.
    m_barChartFrequencies = Editing::allowedFrequencies(rule ? rule->frequency() : 0, currentPeriodBoundaries(), m_calendar);
    if (m_barChartFrequencies.contains(m_originalBarChartFrequency))
        m_barChartFrequency = m_originalBarChartFrequency;
    else if (!m_barChartFrequencies.isEmpty())
        m_barChartFrequency = m_barChartFrequencies.constFirst();
}

bool Presenter::applyEdits(orv::Error* error)
{
    // The same write that refreshDateRange does, but here its error reaches the caller and stops
    // the commit before the bar rule is touched.
    if (m_semanticDateType == customType && m_customIntervalEdited && !updateDateRangeConfigurationFromCustomIntervalSummary(error))
        return false;
    const QList<orv::Date> boundaries = currentPeriodBoundaries();
    if (boundaries.size() >= 2 && boundaries.constFirst() > boundaries.constLast()) {
        if (error)
            *error = refusedCommit("The start date must be before the end date.");
        return false;
    }
    // With no bar interval allowed (a report rule of another unit) the bar rule stays as it was:
    // every bar computation of the report reads it.
    if (m_barDateRange && !m_barChartFrequencies.isEmpty()) {
        // A unit from day to year becomes a rule of one such unit per bar; any other value removes
        // the rule, so the bars have no interval of their own.
        if (m_barChartFrequency >= Summary::Day && m_barChartFrequency <= Summary::Year)
            m_barDateRange->setRecurrenceRule(Rule(Editing::dateRecurranceFrequencyFromFrequency(m_barChartFrequency), 1));
        else
            m_barDateRange->setRecurrenceRule(std::nullopt);
    }
    return true;
}

bool Presenter::updateDateRangeConfigurationFromCustomIntervalSummary(orv::Error* error)
{
    if (!m_summary)
        return true;
    // Both checks come before the first setter, so a refused pair of dates leaves the
    // configuration whole.
    if (m_summary->customOption() == Summary::FixedStartAndEndDates) {
        if (!m_customStartDate || !m_customEndDate) {
            if (error)
                *error = refusedCommit("Choose a start and an end date.");
            return false;
        }
        const auto end = m_calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *m_customEndDate);
        // The end was moved one day on, so the difference counts both days: 10 to 12 March gives
        // 13 March and 3 days, and a single day gives 1. A failed date addition gives 0 and is
        // refused below.
        const qint64 days = end ? m_calendar.components(orv::CalendarUnitDay, *m_customStartDate, *end).day : 0;
        if (days < 1) {
            if (error)
                *error = refusedCommit("The start date must be before the end date.");
            return false;
        }
        // The fixed span is stored as a repeating period: for 10 to 12 March a rule of 3 days, the
        // reference date 13 March, and index -1 for the period that ends there.
        m_dateRange->setRecurrenceRule(Rule(orv::CalendarUnitDay, days));
        m_periodIndex->setPeriodIndex(-1);
        m_dateRange->setUseFixedStartEndDates(true);
        m_dateRange->setReferenceDate(end);
        m_dateRange->setRoundReferenceDateToNextDay(false);
        return true;
    }
    // The summary counts in its own units, while the rule wants a calendar unit.
    writeCustomInterval(Editing::dateRecurranceFrequencyFromFrequency(m_summary->frequency()));
    return true;
}

void Presenter::writeCustomInterval(qint64 unit)
{
    const qint64 interval = m_summary->interval();
    // Splits the single offset into a whole period and an anchor inside it;
    // offsetFromConfiguration puts the two together again.
    const Editing::PeriodAndAnchor period = Editing::periodAndAnchorForOffset(m_offsetIndex, interval);
    m_dateRange->setUseFixedStartEndDates(false);
    switch (m_summary->anchorOption()) {
    case Summary::EndingOnDate:
        m_dateRange->setRecurrenceRule(Rule(unit, interval));
        m_dateRange->setReferenceDate(m_summary->referenceDate());
        // The offset plays no part here: -1 is the period that ends on the reference date, and -2
        // the one before it, used for comparison.
        m_periodIndex->setPeriodIndex(-1);
        m_periodIndex->setComparisonPeriodIndex(-2);
        m_dateRange->setRoundReferenceDateToNextDay(false);
        return;
    case Summary::AlignedOnUnitStart: {
        const qint64 day = m_fiscalBoundary->day();
        const qint64 month = ORVReportSemanticDateRanges::quarterMonths(*m_fiscalBoundary).constFirst();
        Rule::DayList weekdays;
        Rule::NumberList days;
        Rule::NumberList months;
        // A week is aligned by its weekday, a month by the day of the fiscal boundary, and
        // quarters and years by that day plus the first quarter month. newCustomIntervalSummary
        // recognises this anchor by the day and weekday lists.
        if (unit == orv::CalendarUnitWeekOfYear)
            weekdays << ORVFDateRecurrenceDayOfWeek::dayOfWeek(ORVReportSemanticDateRanges::startOfWeek());
        if (unit == orv::CalendarUnitMonth || unit == orv::CalendarUnitQuarter || unit == orv::CalendarUnitYear)
            days << day;
        if (unit == orv::CalendarUnitQuarter || unit == orv::CalendarUnitYear)
            months << month;
        // An old reference date must go: on the next opening it would be read as an interval
        // ending on that date, ahead of the lists.
        m_dateRange->setReferenceDate(std::nullopt);
        m_periodIndex->setPeriodIndex(period.periodIndex);
        m_periodIndex->setComparisonPeriodIndex(period.periodIndex - 1);
        m_dateRange->setRoundReferenceDateToNextDay(false);
        m_dateRange->setRecurrenceRule(Rule(unit, interval, period.anchorIndex, false, weekdays, days, months, {}, {}, {}));
        return;
    }
    default:
        // No lists are written, so that with the reference date cleared the interval reopens as
        // counted back from today. Only this anchor turns the rounding on; the others switch it
        // off.
        m_dateRange->setRecurrenceRule(Rule(unit, interval, period.anchorIndex, false, {}, {}, {}, {}, {}, {}));
        m_dateRange->setReferenceDate(std::nullopt);
        m_periodIndex->setPeriodIndex(period.periodIndex);
        m_dateRange->setRoundReferenceDateToNextDay(true);
        return;
    }
}

// ---- Helpers ----

Summary Presenter::newCustomIntervalSummary() const
{
    Summary summary(m_calendar);
    const auto& rule = m_dateRange->recurrenceRule();
    summary.setFrequency(rule ? Editing::frequencyFromDateRecurranceFrequency(rule->frequency()) : Summary::Month);
    // A rule with an interval below 1 is passed over, and the summary keeps the interval it was
    // created with.
    if (rule && rule->interval() >= 1)
        (void)summary.setIntervalValue(QVariant::fromValue<qint64>(rule->interval()), nullptr);
    summary.setReferenceDate(m_dateRange->referenceDate());
    const bool hasLists = rule && (rule->daysOfTheMonth() || rule->daysOfTheWeek());
    // The order matters: a reference date wins over lists, and a rule with neither counts back
    // from today.
    summary.setAnchorOption(m_dateRange->referenceDate() ? Summary::EndingOnDate
                                : hasLists               ? Summary::AlignedOnUnitStart
                                                         : Summary::CountedBackFromToday);
    summary.setCustomOption(m_dateRange->useFixedStartEndDates() ? Summary::FixedStartAndEndDates : Summary::CustomInterval);
    return summary;
}

QList<orv::Date> Presenter::currentPeriodBoundaries() const
{
    // Asks for one period, whose first boundary is its start and whose last is its exclusive end.
    // Callers check the size, since fewer than two dates do not describe a period.
    return m_dateRange->reportDatesForStartIndex(m_periodIndex->periodIndex(), 1, m_calendar);
}

qint64 Presenter::offsetFromConfiguration() const
{
    const auto& rule = m_dateRange->recurrenceRule();
    // Without a rule there is no unit to count in, so the offset is 0.
    return rule ? Editing::offsetForPeriod(rule->anchorIndex(), rule->interval(), m_periodIndex->periodIndex()) : 0;
}

void Presenter::markEdited()
{
    // Set before the observer runs, and the observer is optional.
    m_edited = true;
    if (m_editedObserver)
        m_editedObserver();
}

void Presenter::dateRangeDidChange()
{
    if (m_dateRangeChangedObserver)
        m_dateRangeChangedObserver();
}
