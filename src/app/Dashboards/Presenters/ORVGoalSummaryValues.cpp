#include "Dashboards/Presenters/ORVGoalSummaryValues.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

#include <QVariantMap>

namespace {

QList<ORVCAccountingGoalRef> goalSummaryGoals(ORVCAccountingContext& context)
{
    const auto goals = goalContextExtension(context);
    return goals ? goals->orderedAllGoals() : QList<ORVCAccountingGoalRef>();
}

std::optional<orv::Date> goalSummaryEarlier(const std::optional<orv::Date>& kept, const std::optional<orv::Date>& date)
{
    return !kept || (date && *date < *kept) ? date : kept;
}

std::optional<orv::Date> goalSummaryLater(const std::optional<orv::Date>& kept, const std::optional<orv::Date>& date)
{
    return !kept || (date && *date > *kept) ? date : kept;
}

} // namespace

void ORVGoalSummaryValues::refresh(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QVariantList goals;
    if (context)
        context->performBlockAndWait([&] {
            for (const auto& goal : goalSummaryGoals(*context))
                goals.append(QVariantMap{{QStringLiteral("name"), goal->name()}, {QStringLiteral("uniqueID"), goal->uniqueID()}});
        });
    m_goals = goals;
    m_refreshed = true;
    m_context = context;
    m_values.reset();
}

void ORVGoalSummaryValues::updateGraphDataIfNeeded()
{
    if (m_values)
        return;
    m_startDate.reset();
    m_endDate.reset();
    m_dates.clear();
    if (!m_context)
        return;
    m_context->performBlockAndWait([&] {
        const QList<ORVCAccountingGoalRef> goals = goalSummaryGoals(*m_context);
        std::optional<orv::Date> start;
        std::optional<orv::Date> latestEnd;
        std::optional<orv::Date> latestOfInterest;
        for (const auto& goal : goals) {
            start = goalSummaryEarlier(start, goal->startDate());
            latestEnd = goalSummaryLater(latestEnd, goal->endDate());
            latestOfInterest = goalSummaryLater(latestOfInterest, goal->lastIntrestingDate());
        }
        const std::optional<orv::Date> end = goalSummaryLater(latestEnd, latestOfInterest);
        if (!start || !end)
            return; // no goals, or none with a span: nothing is plotted and the values stay unknown
        m_dates = orvfDatesAtInterval(m_context->contextCalendar(), 1, false, orv::CalendarUnitMonth, *start, *end, true, true);
        QList<QList<std::optional<double>>> values;
        for (const auto& goal : goals) {
            QList<std::optional<double>> row;
            const ORVCAccountingGoalBalanceSeries balances = goal->plannedAssetBalancesOnDates(m_dates);
            for (qsizetype column = 0; column < m_dates.size(); ++column) {
                const std::optional<orv::Decimal> balance = balances && column < balances->size() ? balances->at(column) : std::nullopt;
                row.append(balance ? std::optional<double>(balance->toDouble()) : std::nullopt);
            }
            values.append(row);
        }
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
    return m_values && !m_values->isEmpty() ? m_values->first().size() : 0;
}

double ORVGoalSummaryValues::valueForGoal(qint64 goal, qint64 column)
{
    updateGraphDataIfNeeded();
    if (!m_values || goal < 0 || goal >= m_values->size())
        return 0;
    const auto& row = m_values->at(goal);
    return column >= 0 && column < row.size() ? row.at(column).value_or(0) : 0;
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

const QList<orv::Date>& ORVGoalSummaryValues::plottedDates()
{
    updateGraphDataIfNeeded();
    return m_dates;
}
