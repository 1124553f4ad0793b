#pragma once
// What the charts of an investment summary show, answered from the last finished run: the month
// chart (four sections per bar: security assets, cash assets, security liabilities, cash
// liabilities; the goal reserve drawn behind; month labels only on bars that start on the fiscal
// month's first day; a break before each January labelled with its year; a tool tip of the bar's
// values) and the two group charts (the holdings by security type and by risk, cash last; each row
// with its share of the chart's total). Colours are answered by name; an empty name stands for
// the system grey. Main thread.
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryFindings.h"

#include "platform/Calendar.h"

#include <QColor>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

namespace orv {
class NumberFormatter;
}

class ORVPrimaryAccountInvestmentSummaryChartAnswers {
public:
    enum class GroupChart {
        ByType,
        ByRisk
    };

    QList<ORVPrimaryAccountInvestmentBarItem> bars;
    QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary> securityItemsByType;
    QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary> securityItemsByRisk;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    orv::Calendar calendar;
    // The day the document's fiscal months start on (1 by default).
    qint64 fiscalMonthStartDay = 1;

    // Percent with at most one fraction digit (the shares of the group charts and of a holding's
    // gain), made once.
    static const orv::NumberFormatter& lowPrecisionPercentFormatter();

    // ---- Month chart ----
    qint64 numberOfBarGroups() const { return bars.size(); }
    static double valueForSection(const ORVPrimaryAccountInvestmentBarItem& bar, qint64 section);
    double valueForBarGroup(qint64 group, qint64 section) const;
    static QString colorNameForSection(qint64 section);
    // The bar's sum of its four amounts (liabilities are negative).
    static orv::Decimal netValue(const ORVPrimaryAccountInvestmentBarItem& bar);
    std::optional<double> backgroundGraphValueForBarGroup(qint64 group) const;
    static QColor backgroundGraphColor() { return QColor::fromRgbF(0.5, 0.5, 0.5, 1.0); }
    // The upper-case short month of the bar, only when the bar starts on the fiscal month's first day.
    QString xAxisLabelForBarGroup(qint64 group) const;
    // The bar's values, one line each: cash, market value, security liability, cash liability,
    // total value and, when there is one, the goal reserve.
    QString tooltipForBarGroup(qint64 group) const;
    // The bars whose last day is in January.
    QSet<qint64> indicesForBackgroundSectionsBreaks() const;
    QString labelForBackgroundSectionIndex(qint64 index) const;
    // The end date of a bar (the month a click reports on); none outside the bars.
    std::optional<orv::Date> endDateForBarGroup(qint64 group) const;

    // ---- Group charts ----
    const QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>& groups(GroupChart chart) const;
    qint64 numberOfBars(GroupChart chart) const { return groups(chart).size(); }
    double valueForBar(GroupChart chart, qint64 bar) const;
    static QString colorNameForGroupChart(GroupChart chart);
    // The group's name, upper-cased.
    QString labelForBar(GroupChart chart, qint64 bar) const;
    // The group's share of the chart's total.
    QString detailLabelForBar(GroupChart chart, qint64 bar) const;
    // Name, amount and share, one line each.
    QString toolTipForBar(GroupChart chart, qint64 bar) const;

    QString formattedAmount(const std::optional<orv::Decimal>& amount) const;

private:
    orv::Date lastDayOfBar(qint64 group) const;
};
