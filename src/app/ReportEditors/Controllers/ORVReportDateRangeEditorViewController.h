#pragma once
// The "Dates" pane of a report editor, always its first segment: the date range editor and, for
// reports that compare periods, the comparison editor under it. The pane forwards their edits as
// its own `edited`, and commits them in that order (the comparison last, so its index replaces the
// one a custom interval set). For reports that can be shown over all their data the report
// editor turns on the switch through the forwarders right after making the pane. Main thread.
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

#include "platform/Calendar.h"

#include <memory>

class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportConfiguration;
class ORVCAccountingReportDateRangeConfiguration;
class ORVReportComparisonDateRangeEditorViewController;
class ORVReportDateRangeConfigurationEditorViewController;
class QVBoxLayout;

class ORVReportDateRangeEditorViewController : public ORVReportEditorPaneViewController {
    Q_OBJECT
public:
    // The configuration's date range and period index are edited in place (a configuration without
    // them gives an editor of fresh ones, which nothing reads); the bar configuration is null for
    // a report without a bar chart.
    ORVReportDateRangeEditorViewController(const std::shared_ptr<ORVCAccountingReportConfiguration>& dateConfiguration,
                                           const std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>& barDateRangeConfiguration,
                                           bool allowComparison, const orv::Calendar& calendar,
                                           const ORVCAccountingFiscalBoundary& fiscalBoundary, QObject* parent = nullptr);
    ~ORVReportDateRangeEditorViewController() override;

    bool allowComparison() const { return m_comparisonEditor != nullptr; }
    ORVReportDateRangeConfigurationEditorViewController* dateRangeConfigurationEditorController() const { return m_rangeEditor; }
    // Null when the report has no comparison.
    ORVReportComparisonDateRangeEditorViewController* comparisonDateRangeEditorController() const { return m_comparisonEditor; }

    // Forwarded to the date range editor.
    bool reportAcrossEntireDateRange() const;
    void setReportAcrossEntireDateRange(bool across);
    bool allowHidingDateConfiguration() const;
    void setAllowHidingDateConfiguration(bool allow);

    // ---- Pane ----
    QString displayTitle() const override;
    // The pane edits no account configuration.
    bool applyEdits(orv::Error* error) override;
    bool answersCancelChanges() const override { return true; }
    void cancelChanges() override;

protected:
    QWidget* loadView() override;

private:
    void innerEditorDidEdit();

    ORVReportDateRangeConfigurationEditorViewController* m_rangeEditor = nullptr;
    ORVReportComparisonDateRangeEditorViewController* m_comparisonEditor = nullptr;
};
