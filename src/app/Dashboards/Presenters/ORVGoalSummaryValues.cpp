/*
 * Turns the context's goals into the page's list and the table behind its graph. refresh reads the
 * list at once but only drops the table; the first graph question afterwards builds it for all
 * goals in one pass on the context's queue. The goals share one monthly date axis, so a column
 * number means the same date in each row. Later questions are answered from the stored table with
 * their indexes checked. While no span can be found the table stays unset, and each question looks
 * again.
 */
#include "Dashboards/Presenters/ORVGoalSummaryValues.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace {

// A context without the goal extension gives an empty list, so callers need no null test. It has
// to be called on the context's queue, as both callers do.
QList<ORVCAccountingGoalRef> goalSummaryGoals(ORVCAccountingContext& context)
{
    const auto goals = goalContextExtension(context);
    return goals ? goals->orderedAllGoals() : QList<ORVCAccountingGoalRef>();
}

std::optional<orv::Date> goalSummaryEarlier(const std::optional<orv::Date>& kept, const std::optional<orv::Date>& date)
{
    // With nothing kept yet the new date is taken, even if it is none; after that a missing date
    // never replaces a kept one. None, then March, then January gives January.
    return !kept || (date && *date < *kept) ? date : kept;
}

std::optional<orv::Date> goalSummaryLater(const std::optional<orv::Date>& kept, const std::optional<orv::Date>& date)
{
    // The mirror of the function above: a missing date cannot push out a kept one, and equal dates
    // keep the first.
    return !kept || (date && *date > *kept) ? date : kept;
}

QString goalSummaryText(const char* text)
{
    return QCoreApplication::translate("ORVGoalSummaryValues", text);
}

// The plan's balance on each date, the plan's start date included: a goal begins with its start
// balance, not with nothing.
ORVCAccountingGoalBalances goalSummaryPlanBalances(const ORVCAccountingGoal& goal, const QList<orv::Date>& dates,
                                                   const orv::Calendar& calendar)
{
    // The entries start out empty, one for each date, so a goal without a plan still gives a list
    // of the full length with no balance in it.
    ORVCAccountingGoalBalances balances(dates.size());
    const auto plan = goal.copyAmortizationPlan();
    if (!plan)
        return balances;
    // Held in a local for the whole loop, because the plan is only handed the raw pointer.
    const auto rounding = orvcRoundingBehavior(goal.goalCurrency());
    for (qsizetype i = 0; i < dates.size(); ++i)
        balances[i] = plan->plannedBalanceOnDate(dates.at(i), true, calendar, rounding.get());
    return balances;
}

// What the graph draws of a goal on each date. A savings goal: its planned asset balance, with the
// start balance on the plan's start date. A debt goal: the plan runs from the debt (negative) up to
// nothing, so what is still owed is the plan's balance with its sign turned, never below nothing.
ORVCAccountingGoalBalances goalSummaryDrawnBalances(const ORVCAccountingGoal& goal, bool debt, const QList<orv::Date>& dates,
                                                    const orv::Calendar& calendar)
{
    const ORVCAccountingGoalBalances plan = goalSummaryPlanBalances(goal, dates, calendar);
    if (debt) {
        ORVCAccountingGoalBalances owed(dates.size());
        // A plan balance of -3,000 becomes 3,000 owed, while 0 or 50 becomes 0. A date without a
        // balance stays empty, which keeps "not started" apart from "paid off".
        for (qsizetype i = 0; i < plan.size(); ++i)
            if (plan.at(i))
                owed[i] = plan.at(i)->isNegative() ? plan.at(i)->negated() : orv::Decimal();
        return owed;
    }
    // Whatever the goal answers, none at all or a list of another length, is brought to one entry
    // per date, so the loop below can index it by date.
    ORVCAccountingGoalBalances balances = goal.plannedAssetBalancesOnDates(dates).value_or(ORVCAccountingGoalBalances(dates.size()));
    balances.resize(dates.size());
    const std::optional<orv::Date> start = goal.startDate();
    // Fills a gap only on the exact start date and never overwrites a balance the goal gave. Gaps
    // on other dates stay empty and read as not started.
    for (qsizetype i = 0; i < dates.size(); ++i)
        if (!balances.at(i) && start && dates.at(i) == *start)
            balances[i] = plan.at(i);
    return balances;
}

std::shared_ptr<ORVFNumberFormatter> goalSummaryMoneyFormatter(const ORVCAccountingGoal& goal)
{
    const auto currency = goal.goalCurrency();
    const auto info = currency ? currency->currencyInfo() : nullptr;
    // Falls through when the currency, its info or its formatter is missing. The plain currency
    // formatter below means the result is never null, and the caller dereferences it unchecked.
    if (auto formatter = info ? info->formatter() : nullptr)
        return formatter;
    auto formatter = std::make_shared<ORVFNumberFormatter>();
    formatter->setNumberStyle(orv::NumberFormatter::Style::Currency);
    return formatter;
}

QString goalSummaryAmountText(const std::optional<orv::Decimal>& amount, bool debt, const ORVFNumberFormatter& formatter)
{
    if (!amount)
        return goalSummaryText("Not started");
    const QString money = formatter.stringFromNumber(*amount);
    // The whole phrase is translated with the amount as a placeholder, so a language can put the
    // amount where it belongs.
    return debt ? goalSummaryText("%1 still owed").arg(money) : money;
}

QStringList goalSummaryDateLabels(const QList<orv::Date>& dates, const orv::Calendar& calendar)
{
    orv::DateFormatter formatter;
    formatter.setCalendar(calendar);
    // The template names only the parts wanted, year and short month; the locale decides their
    // order and punctuation.
    formatter.setLocalizedDateFormatFromTemplate(QStringLiteral("yMMM"));
    QStringList labels;
    for (const orv::Date& date : dates)
        labels.append(formatter.stringFromDate(date));
    return labels;
}

} // namespace

void ORVGoalSummaryValues::refresh(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QVariantList goals;
    // Without a context the list becomes empty, and the graph's questions then find nothing to
    // plot.
    if (context)
        context->performBlockAndWait([&] {
            for (const auto& goal : goalSummaryGoals(*context))
                goals.append(QVariantMap{{QStringLiteral("name"), goal->name()}, {QStringLiteral("uniqueID"), goal->uniqueID()}});
        });
    m_goals = goals;
    m_refreshed = true;
    m_context = context;
    // Dropping the table is enough to make everything stale: the dates, labels and span are
    // cleared by the next graph question before any of them is answered.
    m_values.reset();
}

void ORVGoalSummaryValues::updateGraphDataIfNeeded()
{
    if (m_values)
        return;
    // Cleared before the early returns, so a run that finds nothing to plot leaves no dates or
    // span from the previous context.
    m_startDate.reset();
    m_endDate.reset();
    m_dates.clear();
    m_dateLabels.clear();
    if (!m_context)
        return;
    m_context->performBlockAndWait([&] {
        const QList<ORVCAccountingGoalRef> goals = goalSummaryGoals(*m_context);
        std::optional<orv::Date> start;
        std::optional<orv::Date> latestEnd;
        std::optional<orv::Date> latestOfInterest;
        // The first pass only finds the common span, which has to be known before any goal's
        // balances can be asked for on the shared dates.
        for (const auto& goal : goals) {
            start = goalSummaryEarlier(start, goal->startDate());
            latestEnd = goalSummaryLater(latestEnd, goal->endDate());
            latestOfInterest = goalSummaryLater(latestOfInterest, goal->lastIntrestingDate());
        }
        // If the latest end is June 2030 and the latest date of interest September 2031, the axis
        // runs to September 2031. One of the two is enough.
        const std::optional<orv::Date> end = goalSummaryLater(latestEnd, latestOfInterest);
        if (!start || !end)
            return; // no goals, or none with a span: nothing is plotted and the values stay unknown
        const orv::Calendar calendar = m_context->contextCalendar();
        // One axis for all goals, counted from the earliest start, so a goal that begins later has
        // empty columns in front.
        m_dates = orvfDatesAtInterval(calendar, 1, false, orv::CalendarUnitMonth, *start, *end, true, true);
        m_dateLabels = goalSummaryDateLabels(m_dates, calendar);
        QList<GoalRow> values;
        for (const auto& goal : goals) {
            GoalRow row;
            row.name = goal->name();
            // A single liability account makes the goal a debt, even if it has holding accounts
            // too.
            row.debt = !goal->orederedLiabilityAccountIDs().isEmpty();
            const ORVCAccountingGoalBalances balances = goalSummaryDrawnBalances(*goal, row.debt, m_dates, calendar);
            const auto formatter = goalSummaryMoneyFormatter(*goal);
            // Runs over the dates rather than the balances, so each row gets exactly one value and
            // one text per column even if balances were fewer.
            for (qsizetype column = 0; column < m_dates.size(); ++column) {
                const std::optional<orv::Decimal> balance = column < balances.size() ? balances.at(column) : std::nullopt;
                row.values.append(balance ? std::optional<double>(balance->toDouble()) : std::nullopt);
                row.amountTexts.append(goalSummaryAmountText(balance, row.debt, *formatter));
            }
            values.append(row);
        }
        // Stored only after all rows are built. A set table therefore means the dates and labels
        // belong to it, and it also stops the next question from computing again.
        m_values = values;
        m_startDate = start;
        m_endDate = end;
    });
}

qint64 ORVGoalSummaryValues::numberOfGoals()
{
    updateGraphDataIfNeeded();
    return m_values ? m_values->size() : 0;
}

qint64 ORVGoalSummaryValues::numberOfColumns()
{
    updateGraphDataIfNeeded();
    // The first row can speak for all of them, since the rows are built to the same length.
    return m_values && !m_values->isEmpty() ? m_values->first().values.size() : 0;
}

double ORVGoalSummaryValues::valueForGoal(qint64 goal, qint64 column)
{
    updateGraphDataIfNeeded();
    if (!m_values || goal < 0 || goal >= m_values->size())
        return 0;
    const auto& row = m_values->at(goal).values;
    // A missing balance and a balance of zero both answer 0 here; amountTextForGoal tells them
    // apart, with "Not started" for the missing one.
    return column >= 0 && column < row.size() ? row.at(column).value_or(0) : 0;
}

QString ORVGoalSummaryValues::nameForGoal(qint64 goal)
{
    updateGraphDataIfNeeded();
    return m_values && goal >= 0 && goal < m_values->size() ? m_values->at(goal).name : QString();
}

bool ORVGoalSummaryValues::isDebtGoal(qint64 goal)
{
    updateGraphDataIfNeeded();
    return m_values && goal >= 0 && goal < m_values->size() && m_values->at(goal).debt;
}

QString ORVGoalSummaryValues::dateLabelForColumn(qint64 column)
{
    updateGraphDataIfNeeded();
    // value() answers an empty string for a column outside the list, negative ones included, so no
    // range test is needed.
    return m_values ? m_dateLabels.value(column) : QString();
}

QString ORVGoalSummaryValues::amountTextForGoal(qint64 goal, qint64 column)
{
    updateGraphDataIfNeeded();
    if (!m_values || goal < 0 || goal >= m_values->size())
        return {};
    // The goal index is checked above because at() requires a valid one; the column is left to
    // value(), which answers an empty string out of range.
    return m_values->at(goal).amountTexts.value(column);
}

std::optional<orv::Date> ORVGoalSummaryValues::startDate()
{
    updateGraphDataIfNeeded();
    return m_startDate;
}

std::optional<orv::Date> ORVGoalSummaryValues::endDate()
{
    updateGraphDataIfNeeded();
    return m_endDate;
}

// The reference is to the member itself, which the first graph question after a refresh clears and
// refills. Copy the list to keep it longer.
const QList<orv::Date>& ORVGoalSummaryValues::plottedDates()
{
    updateGraphDataIfNeeded();
    return m_dates;
}
