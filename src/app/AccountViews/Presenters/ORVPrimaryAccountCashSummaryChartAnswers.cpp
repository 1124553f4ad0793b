/*
 * Turns the month bars and spending rows of the stored results into the values, texts and colour
 * names a chart asks for by index. The chart kind picks the bank or the card bar list, so a group
 * index only has meaning for the kind and results it was counted from. Answers are worked out from
 * the results on each request, so a chart has to ask again once results, currency or calendar
 * change. Public methods taking a group or bar index answer zero, an empty text or none outside
 * the range, while the private date helpers rely on callers having checked it.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "Reports/Public/ORVValueChartSections.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

// Only debt is drawn: a balance above zero counts as none.
double cashSummaryDebt(const orv::Decimal& balance)
{
    return balance.sign() > 0 ? 0.0 : balance.toDouble();
}

// Flips a debt, held as a negative number, into the positive height of a bar: -200 is drawn as
// 200.
double cashSummaryDrawn(double value)
{
    return value > 0 ? 0.0 : -value;
}

} // namespace

ORVPrimaryAccountCashSummaryChartAnswers::ORVPrimaryAccountCashSummaryChartAnswers(ORVPrimaryAccountCashSummaryChartKind kind)
    : m_kind(kind)
{
}

const orv::NumberFormatter& ORVPrimaryAccountCashSummaryChartAnswers::percentFormatter()
{
    return ORVFPercentNumberFormatter::readingFormatter();
}

const QStringList& ORVPrimaryAccountCashSummaryChartAnswers::shortMonthSymbols()
{
    // Built on the first call and kept for the life of the process, so a locale changed later does
    // not alter the labels.
    static const QStringList symbols = [] {
        orv::DateFormatter formatter;
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        QStringList upper;
        for (const QString& symbol : formatter.shortMonthSymbols())
            upper.append(symbol.toUpper());
        return upper;
    }();
    return symbols;
}

qint64 ORVPrimaryAccountCashSummaryChartAnswers::numberOfBarGroups() const
{
    return m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank ? m_results.bankBars.size() : m_results.creditCardBars.size();
}

// The group must lie within the bars, as there is no range check here; xAxisLabelForBarGroup
// checks before it calls.
orv::Date ORVPrimaryAccountCashSummaryChartAnswers::startDateOfBar(qint64 group) const
{
    return m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank ? m_results.bankBars.at(group).startDate
                                                                 : m_results.creditCardBars.at(group).startDate;
}

std::optional<orv::Date> ORVPrimaryAccountCashSummaryChartAnswers::endDateForBarGroup(qint64 group) const
{
    if (group < 0 || group >= numberOfBarGroups())
        return std::nullopt;
    return m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank ? m_results.bankBars.at(group).endDate
                                                                 : m_results.creditCardBars.at(group).endDate;
}

// A bar's end date is the first day after it, so a bar from 1 January to 1 February answers 31
// January. The group must be valid, because the optional end date is dereferenced unchecked.
orv::Date ORVPrimaryAccountCashSummaryChartAnswers::lastDayOfBar(qint64 group) const
{
    const orv::Date end = *endDateForBarGroup(group);
    return m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, end).value_or(end);
}

double ORVPrimaryAccountCashSummaryChartAnswers::valueForBarGroup(qint64 group, qint64 section) const
{
    if (group < 0 || group >= numberOfBarGroups())
        return 0;
    if (m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank)
        return m_results.bankBars.at(group).balance.toDouble();
    // Section 0 is the debt that stayed all month, section 1 the extra debt up to the month's peak.
    const ORVPrimaryAccountCreditCardAspectBarItem& bar = m_results.creditCardBars.at(group);
    // With a low balance of -200 and a high balance of -500, section 0 draws 200 and section 1
    // draws 300, so the stack reaches the month's peak of 500. A low balance of 50 counts as no
    // debt, which leaves section 0 at zero and gives section 1 the whole 500.
    const double low = cashSummaryDebt(bar.lowBalance);
    const double high = cashSummaryDebt(bar.highBalance);
    return cashSummaryDrawn(section == 0 ? low : high - low);
}

std::optional<double> ORVPrimaryAccountCashSummaryChartAnswers::backgroundGraphValueForBarGroup(qint64 group) const
{
    if (group < 0 || group >= numberOfBarGroups())
        return std::nullopt;
    if (m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank) {
        const auto& goal = m_results.bankBars.at(group).goalReserve;
        return goal ? std::optional<double>(goal->toDouble()) : std::nullopt;
    }
    // A card's goal is a negative balance like its debts, so it is negated to share the bars'
    // upward scale: a goal of -300 is drawn at 300. The bank's goal above keeps its sign, as its
    // bars do.
    const auto& goal = m_results.creditCardBars.at(group).goalBalance;
    return goal ? std::optional<double>(goal->negated().toDouble()) : std::nullopt;
}

QString ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSection(ORVPrimaryAccountCashSummaryChartKind kind, qint64 section)
{
    if (kind == ORVPrimaryAccountCashSummaryChartKind::CreditCard) {
        switch (section) {
        case 0:
            return QStringLiteral("chart-cash-liability-color");
        case 1:
            return QStringLiteral("chart-cash-liability-secondary-color");
        default:
            return {};
        }
    }
    return ORVValueChartSections::colorName(section);
}

QString ORVPrimaryAccountCashSummaryChartAnswers::formattedAmount(const std::optional<orv::Decimal>& amount) const
{
    return orvAccountAmountText(m_currency ? m_currency->formatter() : nullptr, amount);
}

QString ORVPrimaryAccountCashSummaryChartAnswers::tooltipForBarGroup(qint64 group) const
{
    if (group < 0 || group >= numberOfBarGroups())
        return {};
    if (m_kind == ORVPrimaryAccountCashSummaryChartKind::Bank) {
        const ORVPrimaryAccountBankAspectBarItem& bar = m_results.bankBars.at(group);
        // The goal line appears only when a goal plans for this month; a planned amount of zero
        // still counts as a goal.
        if (bar.goalReserve)
            return QCoreApplication::translate("ORVPrimaryAccountSummary", "Balance:\t%1\nGoal:\t\t%2")
                .arg(formattedAmount(bar.balance), formattedAmount(bar.goalReserve));
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "Balance: %1").arg(formattedAmount(bar.balance));
    }
    // The texts show the balances with their own signs, not the flipped and clamped heights that
    // valueForBarGroup draws.
    const ORVPrimaryAccountCreditCardAspectBarItem& bar = m_results.creditCardBars.at(group);
    if (bar.goalBalance)
        return QCoreApplication::translate("ORVPrimaryAccountSummary", "High Balance:\t%1\nLow Balance:\t%2\nGoal Balance:\t%3")
            .arg(formattedAmount(bar.highBalance), formattedAmount(bar.lowBalance), formattedAmount(bar.goalBalance));
    return QCoreApplication::translate("ORVPrimaryAccountSummary", "High Balance:\t%1\nLow Balance:\t%2")
        .arg(formattedAmount(bar.highBalance), formattedAmount(bar.lowBalance));
}

QString ORVPrimaryAccountCashSummaryChartAnswers::xAxisLabelForBarGroup(qint64 group) const
{
    if (group < 0 || group >= numberOfBarGroups())
        return {};
    if (m_calendar.component(orv::CalendarUnitDay, startDateOfBar(group)) != m_fiscalMonthStartDay)
        return {};
    // The label names the month in which the bar ends. With fiscal months starting on day 15, the
    // bar from 15 January to 15 February has 14 February as its last day and is labelled as
    // February; starting on day 1, January's bar ends on 31 January and keeps January.
    const qint64 month = m_calendar.component(orv::CalendarUnitMonth, lastDayOfBar(group));
    // Calendar months count from 1 and the list from 0; value() answers an empty text should the
    // month fall outside the list.
    return shortMonthSymbols().value(month - 1);
}

QSet<qint64> ORVPrimaryAccountCashSummaryChartAnswers::indicesForBackgroundSectionsBreaks() const
{
    QSet<qint64> breaks;
    // A year starts at the bar whose last day is in January, the same last-day rule the month
    // labels use, so a fiscal month from 15 December to 15 January opens the new year.
    for (qint64 group = 0; group < numberOfBarGroups(); ++group)
        if (m_calendar.component(orv::CalendarUnitMonth, lastDayOfBar(group)) == 1)
            breaks.insert(group);
    return breaks;
}

QString ORVPrimaryAccountCashSummaryChartAnswers::labelForBackgroundSectionIndex(qint64 index) const
{
    const auto end = endDateForBarGroup(index);
    if (!end)
        return {};
    // Stepping back from the exclusive end keeps a December bar in its own year: an end of 1
    // January 2024 is labelled 2023.
    return QString::number(m_calendar.component(orv::CalendarUnitYear, end->addingTimeInterval(-1)));
}

const QList<ORVPrimaryAccountBankAspectSpendingSummary>&
ORVPrimaryAccountCashSummaryChartAnswers::rows(ORVPrimaryAccountSpendingChart chart) const
{
    return chart == ORVPrimaryAccountSpendingChart::Categories ? m_results.spendingSummaries : m_results.tagSpendingSummaries;
}

double ORVPrimaryAccountCashSummaryChartAnswers::valueForBar(ORVPrimaryAccountSpendingChart chart, qint64 bar) const
{
    const auto& shown = rows(chart);
    return bar >= 0 && bar < shown.size() ? shown.at(bar).amount.toDouble() : 0.0;
}

QString ORVPrimaryAccountCashSummaryChartAnswers::labelForBar(ORVPrimaryAccountSpendingChart chart, qint64 bar) const
{
    const auto& shown = rows(chart);
    return bar >= 0 && bar < shown.size() ? shown.at(bar).name : QString();
}

QString ORVPrimaryAccountCashSummaryChartAnswers::detailLabelForBar(ORVPrimaryAccountSpendingChart chart, qint64 bar) const
{
    const auto& shown = rows(chart);
    if (bar < 0 || bar >= shown.size())
        return {};
    // The shares are taken of the rows shown, not of all spending: with rows of 50, 30 and 20, the
    // second is 30 / 100, or 0.3. A sum of zero gives a share of zero instead of a division by
    // zero.
    double sum = 0;
    for (const auto& row : shown)
        sum += row.amount.toDouble();
    const double share = sum != 0 ? shown.at(bar).amount.toDouble() / sum : 0.0;
    // Both texts go in through one arg() call, so a percent sign in either of them is not taken
    // for a placeholder.
    return QCoreApplication::translate("ORVPrimaryAccountSummary", "%1 (%2)")
        .arg(formattedAmount(shown.at(bar).amount), percentFormatter().stringFromNumber(share));
}

QString ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSpendingChart(ORVPrimaryAccountSpendingChart chart)
{
    return chart == ORVPrimaryAccountSpendingChart::Categories ? QStringLiteral("chart-generic-value-color")
                                                               : QStringLiteral("chart-generic-value2-color");
}
