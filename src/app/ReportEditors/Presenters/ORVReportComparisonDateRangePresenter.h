#pragma once
// What the comparison half of a report's dates editor shows and does, without its widgets: the
// comparison on or off, the previous period or one a chosen number of periods ago, and that
// period's dates as text, following the report's date range and period index as the range editor
// changes them. It keeps its choices to itself until its commit, which stores the count as the
// negative comparison period index. Main thread.
#include "platform/Calendar.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ORVCAccountingReportDateRangeConfiguration;
class ORVCAccountingReportDatePeriodIndexConfiguration;

class ORVReportComparisonDateRangePresenter {
public:
    enum PeriodOption : qint64 {
        PreviousPeriod = 0,
        PeriodsAgo = 1
    };

    ORVReportComparisonDateRangePresenter(std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> dateRange,
                                          std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> periodIndex,
                                          const orv::Calendar& calendar);

    // What showing the editor does: a report of the next period always compares with the
    // previous one.
    void load();

    // How many periods back the comparison lies (at least 1).
    qint64 comparisonIndex() const { return m_comparisonIndex; }
    // A value a field hands back: a number of at least 1 (nil is 1); anything else is refused with
    // the error and changes nothing.
    [[nodiscard]] bool setComparisonIndexValue(const QVariant& value, orv::Error* error);
    // The stepper: moves the count, never below 1.
    void stepComparisonIndex(qint64 delta);
    bool calculateComparisonData() const { return m_calculateComparisonData; }
    void setCalculateComparisonData(bool calculate);
    qint64 comparisonPeriodOption() const { return m_comparisonPeriodOption; }
    // Back to the previous period sets the count to 1.
    void setComparisonPeriodOption(qint64 option);

    // The comparison period as text ("Invalid date range" when it cannot be computed) and the unit
    // after the count ("months ago").
    QString currentRange() const;
    QString frequencySuffix() const;

    bool edited() const { return m_edited; }
    void setEditedObserver(std::function<void()> observer) { m_editedObserver = std::move(observer); }

    // Stores the comparison: never refuses.
    bool applyEdits(orv::Error* error);

private:
    void markEdited();

    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> m_dateRange;
    std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> m_periodIndex;
    orv::Calendar m_calendar;
    qint64 m_comparisonIndex = 1;
    bool m_calculateComparisonData = false;
    qint64 m_comparisonPeriodOption = PreviousPeriod;
    bool m_edited = false;
    std::function<void()> m_editedObserver;
};
