#pragma once
// What the goals page shows of the model: the document's goals by rank and name (each a
// dictionary of "name" and "uniqueID", as the layout binds them) and, once a graph first asks,
// every goal's balance month by month over the span of all goals: a savings goal's planned asset
// balance, a debt goal's (one with liability accounts) planned debt still owed, falling towards
// nothing as the plan pays it. A plan's start date counts with its start balance. Beside the
// values, the words of the graph: the goals' names, the columns' dates (the locale's short month
// and year) and each amount in the goal's currency. The values are read from the read-only
// main-queue context of the latest refresh and kept until the next one; a document without goals
// plots nothing. Main thread.
#include "platform/Date.h"

#include <QList>
#include <QStringList>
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
    // The goal's balance in the column (a debt goal's amount still owed); 0 where its plan gives
    // none or outside the values.
    double valueForGoal(qint64 goal, qint64 column);
    // The goal's name; empty outside the values.
    QString nameForGoal(qint64 goal);
    bool isDebtGoal(qint64 goal);
    // The column's date as "Mar 2027" reads in the locale; empty outside the values.
    QString dateLabelForColumn(qint64 column);
    // The amount in the goal's currency ("$1,250.00", a debt's "$3,000.00 still owed", "Not
    // started" before its plan starts); empty outside the values.
    QString amountTextForGoal(qint64 goal, qint64 column);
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
    struct GoalRow {
        QString name;
        bool debt = false;
        QList<std::optional<double>> values;
        QStringList amountTexts;
    };
    std::optional<QList<GoalRow>> m_values;
    QList<orv::Date> m_dates;
    QStringList m_dateLabels;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
};
