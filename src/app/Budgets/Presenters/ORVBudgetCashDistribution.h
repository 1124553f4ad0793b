#pragma once
// Pouring the income envelopes' cash into the goals and expense envelopes of a budget: the rows of
// the distribution (the heading "GOALS", the goals and the heading "ENVELOPES" when there are goals,
// then the expense envelopes in the order they are served), the two fill passes (first what each
// envelope lacks of its budget, then each budget in full, while cash lasts), the reordering of the
// envelopes by a drag, and the totals. Plain values, main thread; the writes sit in
// `ORVBudgetEnvelopePresenter`.
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

// One goal, expense envelope or income envelope of the distribution.
class ORVDistributeCashFlowInfo {
public:
    QString title; // the category's full name or the goal's name
    QString identifier; // the category's account id or the goal's id
    QString parentIdentifier; // the parent category's id; empty at the top
    bool expenseAccount = false;
    bool goal = false;
    // The month's expected amount negated: negative for a budgeted expense.
    std::optional<orv::Decimal> expectedAmount;
    std::optional<orv::Decimal> envelopeAmount;
    std::optional<orv::Decimal> actualAmount;
    // Cash added in this distribution; none until something is.
    std::optional<orv::Decimal> adjustmentAmount;
    qint64 fillPriority = 0;

    bool isExpenseAccount() const { return expenseAccount; }
    bool isGoal() const { return goal; }
    // The envelope's balance after the adjustment (each missing one as zero).
    orv::Decimal finalAmount() const;
    // The budgeted amount as a positive figure; none without one.
    std::optional<orv::Decimal> displayExpectedAmount() const;
};

using ORVDistributeCashFlowInfoRef = std::shared_ptr<ORVDistributeCashFlowInfo>;

class ORVBudgetCashDistribution {
public:
    // A row of the table: a heading or an info.
    using Row = std::variant<QString, ORVDistributeCashFlowInfoRef>;

    ORVBudgetCashDistribution() = default;
    // The infos a calculation collected: categories (by their parents sorted into sources and
    // destinations by their top ancestor's expense flag; those with expected, envelope and actual
    // amounts all zero left out) and goals (taken in name order, before the envelopes). The
    // destinations are served by fill priority, highest first, then by title; the sources are taken
    // in title order.
    static ORVBudgetCashDistribution assemble(const QList<ORVDistributeCashFlowInfoRef>& categories,
                                              QList<ORVDistributeCashFlowInfoRef> goals);

    const QList<Row>& rows() const { return m_rows; }
    const QList<ORVDistributeCashFlowInfoRef>& sources() const { return m_sources; }
    qsizetype countOfGoals() const { return m_countOfGoals; }
    static ORVDistributeCashFlowInfoRef infoAt(const QList<Row>& rows, qsizetype index);
    // The goals and envelopes in the order the table shows them now (after any drags).
    QList<ORVDistributeCashFlowInfoRef> destinationsInTableOrder() const;

    orv::Decimal totalCashAvailable() const;
    orv::Decimal totalCashDistributed() const;
    orv::Decimal remainingCashAvailable() const;

    // One fill pass over the rows in table order while cash remains: the shortfall pass offers
    // each row what it lacks of its budget (budget less envelope less adjustment, not below zero),
    // the complete pass its budget less its adjustment (the full budget when that is negative); a
    // row gets all the cash left when that is no more than the offer. Adds to the adjustments; the
    // rows visited, in order (each gets a coin).
    QList<ORVDistributeCashFlowInfoRef> fillPass(bool completely);
    // The shortfall pass, then the complete pass; every row visited by either.
    QList<ORVDistributeCashFlowInfoRef> distributeCash();

    // ---- Reordering by a drag ----
    // Whether the row can start a drag: envelope rows only, not goals or headings.
    bool canDragRow(qsizetype row) const;
    // The rows of a drag that may move (envelope rows among them, in range), in order.
    QList<qsizetype> draggableRows(const QList<qsizetype>& rows) const;
    // Where dragged rows may go: between rows only (`onRow` refuses), never among the goals or
    // above "ENVELOPES", never just above or below a dragged row. The row the drop lands before
    // (the end of the list for one past the last row), or none when refused.
    std::optional<qsizetype> validateDrop(const QList<qsizetype>& dragged, qsizetype proposedRow, bool onRow) const;
    // Moves the dragged rows together, in their order, to the drop point; false when refused.
    bool acceptDrop(const QList<qsizetype>& dragged, qsizetype row);

private:
    QList<Row> m_rows;
    QList<ORVDistributeCashFlowInfoRef> m_sources;
    qsizetype m_countOfGoals = 0;
};
