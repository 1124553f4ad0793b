#pragma once
// What the investment summary's charts by security type and by risk type show, read from the
// published chart lists only: one bar per group (close value), upper-case names, each group's
// share of the list's total as the detail label, and a tool tip of the name, the close value in
// the report currency and the share. Main thread.
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"

#include <optional>

class ORVFNumberFormatter;

class ORVInvestmentSummaryReportGroupChartAnswers {
public:
    using GroupList = QList<ORVInvestmentSummaryReportROIContainer::Ref>;
    ORVInvestmentSummaryReportGroupChartAnswers(GroupList groups, std::shared_ptr<ORVFNumberFormatter> money, bool byRisk);

    qint64 numberOfBars() const { return m_groups.size(); }
    double valueForBar(qint64 bar) const;
    // "chart-generic-value-color" by type, "chart-generic-value2-color" by risk.
    QString colorName() const;
    std::optional<QString> labelForBar(qint64 bar) const;
    // The share in percent with one fraction digit ("10.2%"), from single-precision values.
    std::optional<QString> detailLabelForBar(qint64 bar) const;
    // "Stock\n$280.00\n10.2%".
    std::optional<QString> toolTipForBar(qint64 bar) const;

private:
    std::optional<float> share(qint64 bar) const;

    GroupList m_groups;
    std::shared_ptr<ORVFNumberFormatter> m_money;
    bool m_byRisk = false;
};
