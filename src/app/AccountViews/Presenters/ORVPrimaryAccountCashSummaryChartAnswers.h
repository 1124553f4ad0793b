#pragma once
// What the charts of a bank or card summary show, answered from the results of the last finished
// run: the month chart (one bar per month; the bank draws the balance, the card the debt that
// stayed all month and the extra debt up to the month's peak), its goal graph, tool tips, month
// labels and year breaks; and the two spending charts (categories and tags, at most five rows,
// each with its amount and its share of the rows shown). Colours are answered by name; an empty
// name stands for the system grey. Main thread.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryRun.h"

#include "platform/Calendar.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

namespace orv {
class NumberFormatter;
}

enum class ORVPrimaryAccountCashSummaryChartKind {
    Bank,
    CreditCard
};
enum class ORVPrimaryAccountSpendingChart {
    Categories,
    Tags
};

class ORVPrimaryAccountCashSummaryChartAnswers {
public:
    explicit ORVPrimaryAccountCashSummaryChartAnswers(
        ORVPrimaryAccountCashSummaryChartKind kind = ORVPrimaryAccountCashSummaryChartKind::Bank);

    ORVPrimaryAccountCashSummaryChartKind kind() const { return m_kind; }
    const ORVPrimaryAccountCashSummaryResults& results() const { return m_results; }
    void setResults(const ORVPrimaryAccountCashSummaryResults& results) { m_results = results; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    void setCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) { m_currency = currency; }
    // The calendar of the document and the day its fiscal months start on (1 by default): only
    // bars starting on that day are labelled.
    void setCalendar(const orv::Calendar& calendar) { m_calendar = calendar; }
    void setFiscalMonthStartDay(qint64 day) { m_fiscalMonthStartDay = day; }

    // The percent style the shares are shown in (at most three fraction digits), made once.
    static const orv::NumberFormatter& percentFormatter();
    // The upper-case short month names of the user's locale, made once.
    static const QStringList& shortMonthSymbols();

    // ---- Month chart ----
    qint64 numberOfBarGroups() const;
    qint64 numberOfSections() const { return m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank ? 1 : 2; }
    double valueForBarGroup(qint64 group, qint64 section) const;
    std::optional<double> backgroundGraphValueForBarGroup(qint64 group) const;
    static QString colorNameForSection(ORVPrimaryAccountCashSummaryChartKind kind, qint64 section);
    QString colorNameForSection(qint64 section) const { return colorNameForSection(m_kind, section); }
    QString tooltipForBarGroup(qint64 group) const;
    QString xAxisLabelForBarGroup(qint64 group) const;
    QSet<qint64> indicesForBackgroundSectionsBreaks() const;
    QString labelForBackgroundSectionIndex(qint64 index) const;
    // The end date of a bar (the month a click reports on); none outside the bars.
    std::optional<orv::Date> endDateForBarGroup(qint64 group) const;

    // ---- Spending charts ----
    const QList<ORVPrimaryAccountBankAspectSpendingSummary>& rows(ORVPrimaryAccountSpendingChart chart) const;
    qint64 numberOfBars(ORVPrimaryAccountSpendingChart chart) const { return rows(chart).size(); }
    double valueForBar(ORVPrimaryAccountSpendingChart chart, qint64 bar) const;
    QString labelForBar(ORVPrimaryAccountSpendingChart chart, qint64 bar) const;
    // "amount (share)".
    QString detailLabelForBar(ORVPrimaryAccountSpendingChart chart, qint64 bar) const;
    static QString colorNameForSpendingChart(ORVPrimaryAccountSpendingChart chart);

    QString formattedAmount(const std::optional<orv::Decimal>& amount) const;

private:
    orv::Date lastDayOfBar(qint64 group) const;
    orv::Date startDateOfBar(qint64 group) const;

    ORVPrimaryAccountCashSummaryChartKind m_kind;
    ORVPrimaryAccountCashSummaryResults m_results;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    orv::Calendar m_calendar;
    qint64 m_fiscalMonthStartDay = 1;
};
