#pragma once
// What the goals page shows of the model: the document's goals by rank and name (each a
// dictionary of "name" and "uniqueID", as the layout binds them) and, once a graph first asks,
// every goal's planned asset balance month by month over the span of all goals. The values are
// read from the read-only main-queue context of the latest refresh and kept until the next one;
// a document without goals plots nothing. Main thread.
#include "platform/Date.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

class ORVCAccountingContext;

class ORVGoalSummaryValues {
public:
    // Takes the context's goals; the graph's values are read again on the next question.
    void refresh(const std::shared_ptr<ORVCAccountingContext>& context);

    const QVariantList& goals() const { return m_goals; }
    // Whether a refresh has run (the page offers new goals only from then on).
    bool canCreateGoals() const { return m_refreshed; }

    // ---- The graph (each answer computes the values first when they are missing) ----
    qint64 numberOfGoals();
    qint64 numberOfColumns();
    // The goal's balance in the column; 0 where its plan gives none or outside the values.
    double valueForGoal(qint64 goal, qint64 column);
    // The plotted span: the earliest goal start and the later of the latest end and the latest
    // date of interest; none while nothing is plotted.
    std::optional<orv::Date> startDate();
    std::optional<orv::Date> endDate();
    // The plotted dates: monthly from the span's start up to the first on or after its end.
    const QList<orv::Date>& plottedDates();

private:
    void updateGraphDataIfNeeded();

    std::shared_ptr<ORVCAccountingContext> m_context;
    bool m_refreshed = false;
    QVariantList m_goals;
    std::optional<QList<QList<std::optional<double>>>> m_values;
    QList<orv::Date> m_dates;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
};
