#pragma once
// What the investment summary's charts show, read from the published lists only (one pass, no
// reads of the document). Main thread.
//
// The value chart: one bar per bar period of four stacked sections (cash, securities, cash
// liabilities, security liabilities), x-axis labels in the unit that suits the report (the span's
// best unit for a report over every date, the bar frequency otherwise), a tool tip of the four
// amounts, background sections that begin at each month under daily bars and at each year under
// monthly bars, and shaded labels under the weekend days.
//
// The charts by security type and by risk type: one bar per group (close value), upper-case
// names, each group's share of the list's total as the detail label, and a tool tip of the name,
// the close value in the report currency and the share.
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"

#include "platform/Calendar.h"

#include <QSet>

#include <functional>
#include <optional>

class ORVCAccountingReportDefinition;
class ORVFNumberFormatter;

class ORVInvestmentSummaryReportValueChartAnswers {
public:
    using BarList = QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref>;
    static constexpr qint64 sectionCount = 4;

    // The x-axis label of one bar period (start inclusive, end exclusive) in a calendar unit.
    using PeriodLabel = std::function<QString(const orv::Date& startDate, const orv::Date& endDate, qint64 calendarUnit)>;

    struct Setting {
        std::shared_ptr<ORVFNumberFormatter> money;
        orv::Calendar calendar;
        // The page's labelling of bar periods (the report timeline's); no labels without one.
        PeriodLabel periodLabel;
        // The calendar unit of the report's bar rule; none without one.
        std::optional<qint64> barFrequency;
        // The unit of the x-axis labels (see xAxisUnitForReport).
        std::optional<qint64> xAxisUnit;
    };

    ORVInvestmentSummaryReportValueChartAnswers(BarList bars, Setting setting);

    // The x-axis unit of a report: over every date with both ends known, the unit best suited to
    // the span; otherwise the bar rule's frequency (none without a rule).
    static std::optional<qint64> xAxisUnitForReport(const std::shared_ptr<ORVCAccountingReportDefinition>& definition,
                                                    const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                    const orv::Calendar& calendar);
    static std::optional<qint64> barFrequencyOfReport(const std::shared_ptr<ORVCAccountingReportDefinition>& definition);

    qint64 numberOfBarGroups() const { return m_bars.size(); }
    // Section 0 cash, 1 securities, 2 cash liabilities, 3 security liabilities; 0 elsewhere.
    double valueForBar(qint64 group, qint64 section) const;
    // The named colour of a section; empty past the four (drawn in light grey).
    static QString colorNameForSection(qint64 section);
    QString xAxisLabelForBarGroup(qint64 group) const;
    // "Market value: …\nCash: …\nSecurity liability: …\nCash liability: …"; none outside the bars.
    std::optional<QString> tooltipForBarGroup(qint64 group) const;
    // Daily bars: those whose last day is the first of a month; monthly bars: those whose last
    // day is in January; no breaks otherwise.
    QSet<qint64> indicesForBackgroundSectionsBreaks() const;
    // "DEC 2026" under daily bars, "2026" under monthly bars, empty otherwise or past the bars.
    QString labelForBackgroundSectionIndex(qint64 index) const;
    // With day labels, the bars whose last day is a Saturday or a Sunday.
    QSet<qint64> indicesForXLabelsBackgrounds() const;

private:
    orv::Date lastDayOfBar(qint64 group) const;

    BarList m_bars;
    Setting m_setting;
};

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
