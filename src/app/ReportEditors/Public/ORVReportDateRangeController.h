#pragma once
// The report period stepper: holds a report page's own working copy of a report configuration
// that has a date period, and moves that copy's period and comparison indexes. Period index 0 is
// the period containing today; the comparison index is relative to the period index, negative
// meaning earlier. The saved report is never changed by stepping, and the copy is not the
// configuration a report editor edits. Main thread.
#include "MacOSSupport/Actions/ORVMResponder.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"

#include <functional>

class QObject;

class ORVReportDateRangeController : public ORVMResponder {
public:
    ORVReportDateRangeController();

    // Whether the configuration has a date period the stepper can move.
    static bool configurationHasDatePeriod(const ORVCAccountingReportConfigurationRef& configuration);

    // The working copy; null until a configuration with a date period was given.
    const ORVCAccountingReportConfigurationRef& datePeriodIndexObject() const { return m_datePeriodIndexObject; }
    // Keeps a copy of the configuration (discarding any stepping); a configuration without a date
    // period is refused and the previous copy stays. Answers whether it was taken.
    bool setDatePeriodIndexObject(const ORVCAccountingReportConfigurationRef& configuration);
    // The copy's period and date range; null without a copy.
    ORVCAccountingReportDatePeriodIndexConfigurationRef datePeriodIndexConfiguration() const;
    ORVCAccountingReportDateRangeConfigurationRef reportDateRange() const;

    // Period index minus 1; a positive comparison index is lowered by 1 too.
    void decrementReportPeriod(QObject* sender = nullptr);
    // Period index plus 1; a comparison index of 0 or more becomes -1.
    void incrementReportPeriod(QObject* sender = nullptr);
    // Comparison index plus 1; when that gives 0 it becomes -1.
    void decrementComparisonReportPeriod(QObject* sender = nullptr);
    // Comparison index minus 1.
    void incrementComparisonReportPeriod(QObject* sender = nullptr);

private:
    // Applies the change to a copy of the period configuration and stores it back in the copy.
    void changePeriod(const std::function<void(ORVCAccountingReportDatePeriodIndexConfiguration&)>& change);

    ORVCAccountingReportConfigurationRef m_datePeriodIndexObject;
};
