#pragma once
// The net worth report's chart answers: the stacked bars of every bar period (the comparison
// period's bar first when the report compares), their colours, tooltips and drill-down into a
// narrower report; and the pie slices' tooltips and drill-down into a report of their accounts.
// A merged slice ("other") stands for every item it merges: its tooltip sums their amounts,
// shares and accounts, and its drill-down opens a report of all their accounts.
#include "Reports/Presenters/ORVAccountValueReportValues.h"

#include "platform/Calendar.h"

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportAccountValueConfiguration;

class ORVAccountValueReportChartData {
public:
    static constexpr int sectionCount = 5;
    // Opacity of the comparison bar.
    static constexpr double comparisonAlpha = 0.5;

    QList<ORVAccountValueReportTimelineItem> timelineItems;
    QList<ORVAccountValueReportTimelineItem> comparisonTimelineItems;
    bool calculateComparisonAmounts = false;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    std::optional<orv::Calendar> calendar; // the tooltip dates' calendar (the system's without one)

    // ---- Bars ----
    int numberOfBarGroups() const { return int(timelineItems.size()); }
    int numberOfBarsPerGroup() const;
    // The item of a bar: bar 0 of a comparing report is the comparison period's (none past its end).
    std::optional<ORVAccountValueReportTimelineItem> itemForBar(int group, int bar) const;
    // Sections bottom-up: real estate, security assets, cash assets, cash liabilities, security
    // liabilities; 0 for a bar without an item.
    double valueForBar(int group, int bar, int section) const;
    static QString colorNameForSection(int section);
    // 1, or half opacity for the comparison bar.
    double alphaForBar(int bar) const;
    // The period, the five totals and the net, one a line; none for a bar without an item.
    std::optional<QString> tooltipForBar(int group, int bar) const;
    static orv::Decimal netValue(const ORVAccountValueReportTimelineItem& item);

    // The report of one bar period with finer bars (monthly from yearly or quarterly bars, daily
    // otherwise); none when that is the shown report already (one daily bar), which beeps.
    static std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
    configurationForBarItem(const ORVCAccountingReportAccountValueConfiguration& shown, const ORVAccountValueReportTimelineItem& item);

    // ---- Slices ----
    // "name\namount (share)\nN accounts" over the items at the indexes (one index: that item);
    // names joined by ", ".
    QString tooltipForSlice(const QList<ORVAccountValueReportPieChartItem>& ring, const QList<int>& indexes) const;
    // The shown report limited to the accounts of the items at the indexes.
    static std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
    configurationForSlice(const ORVCAccountingReportAccountValueConfiguration& shown, const QList<ORVAccountValueReportPieChartItem>& ring,
                          const QList<int>& indexes);

private:
    QString formattedAmount(const orv::Decimal& amount) const;
};
