/*
 * Keeps the comparison choices as a positive count of periods and translates them to and from the
 * negative index in the shared configuration. Setters change the presenter and call the edited
 * observer; the configuration is written by applyEdits alone. The date text is computed anew from
 * the shared range and period index on each request, so it follows changes made to them elsewhere.
 */
#include "ReportEditors/Presenters/ORVReportComparisonDateRangePresenter.h"

#include "ReportEditors/Presenters/ORVReportDateRangeCustomIntervalSummary.h"

#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"

// A null range or index is replaced by a new default object, so the methods use both without
// checking.
ORVReportComparisonDateRangePresenter::ORVReportComparisonDateRangePresenter(
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> dateRange,
    std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> periodIndex, const orv::Calendar& calendar)
    : m_dateRange(dateRange ? std::move(dateRange) : std::make_shared<ORVCAccountingReportDateRangeConfiguration>()),
      m_periodIndex(periodIndex ? std::move(periodIndex) : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>()),
      m_calendar(calendar)
{
    // A stored index of 0 or a later period (which the text could not show as "ago") opens as the
    // previous period.
    m_comparisonIndex = std::max<qint64>(-m_periodIndex->comparisonPeriodIndex(), 1);
    m_calculateComparisonData = m_periodIndex->hasComparisonPeriod();
    // Relies on the clamped count above: a stored -3 gives 3 and opens as periods ago, while -1 or
    // 0 gives 1 and opens as the previous period.
    m_comparisonPeriodOption = m_comparisonIndex > 1 ? PeriodsAgo : PreviousPeriod;
}

void ORVReportComparisonDateRangePresenter::load()
{
    if (m_periodIndex->periodIndex() == 1) {
        m_comparisonPeriodOption = PreviousPeriod;
        m_comparisonIndex = 1;
    }
}

bool ORVReportComparisonDateRangePresenter::setComparisonIndexValue(const QVariant& value, orv::Error* error)
{
    qint64 count = 1;
    // The checked value goes into a local first, so a refused one leaves the count as it was.
    if (!ORVReportDateRangeEditing::validateComparisonCount(value, &count, error))
        return false;
    m_comparisonIndex = count;
    markEdited();
    return true;
}

void ORVReportComparisonDateRangePresenter::stepComparisonIndex(qint64 delta)
{
    m_comparisonIndex = std::max<qint64>(m_comparisonIndex + delta, 1);
    markEdited();
}

void ORVReportComparisonDateRangePresenter::setCalculateComparisonData(bool calculate)
{
    m_calculateComparisonData = calculate;
    markEdited();
}

void ORVReportComparisonDateRangePresenter::setComparisonPeriodOption(qint64 option)
{
    m_comparisonPeriodOption = option == PeriodsAgo ? PeriodsAgo : PreviousPeriod;
    if (m_comparisonPeriodOption == PreviousPeriod)
        m_comparisonIndex = 1;
    markEdited();
}

QString ORVReportComparisonDateRangePresenter::currentRange() const
{
    // The comparison counts back from the report's own period, not from today: period -1 with a
    // count of 2 shows period -3.
    const qint64 index = m_periodIndex->periodIndex() - std::abs(m_comparisonIndex);
    return ORVReportDateRangeEditing::rangeText(m_dateRange->reportDatesForStartIndex(index, 1, m_calendar), m_calendar);
}

QString ORVReportComparisonDateRangePresenter::frequencySuffix() const
{
    const auto& rule = m_dateRange->recurrenceRule();
    return rule ? ORVReportDateRangeEditing::comparisonSuffix(rule->frequency()) : QString();
}

bool ORVReportComparisonDateRangePresenter::applyEdits(orv::Error*)
{
    // Undoes the negation made in the constructor: a count of 3 is stored as -3. The count is
    // stored even when the comparison is switched off, so it is there on the next opening.
    m_periodIndex->setComparisonPeriodIndex(-m_comparisonIndex);
    m_periodIndex->setHasComparisonPeriod(m_calculateComparisonData);
    return true;
}

void ORVReportComparisonDateRangePresenter::markEdited()
{
    // The flag is set before the call, so an observer that asks edited() gets true.
    m_edited = true;
    if (m_editedObserver)
        m_editedObserver();
}
