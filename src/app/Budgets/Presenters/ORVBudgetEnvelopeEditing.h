#pragma once
// What the envelope popover works with: the envelope being filled (a category's or a goal's), the
// envelopes cash may come from (goals, expense and income envelopes of the page, the edited one left
// out), the amount proposed for an overdrawn envelope, the default source for an amount, and the
// move itself, written through the document's write bracket on the cash date. Main thread.
#include "Budgets/Presenters/ORVBudgetGoalSummary.h"
#include "Budgets/Presenters/ORVBudgetRows.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class ORVCalculationEnvironment;
class ORVDocument;
class ORVFNumberFormatter;

// The envelope being edited (the name is spelled so).
struct ORVBudgetAccountItemEnvelopeEditorDestionationSummary {
    QString title; // the category's full name or the goal's name
    QString amountDescription;
    std::optional<orv::Decimal> envelopeAmount;
    QString identifier; // the category's account id or the goal's id
    bool goal = false;

    bool isGoal() const { return goal; }
    bool isEmpty() const { return identifier.isEmpty(); }
    // The summary of a category row or a goal row; empty for anything else.
    static ORVBudgetAccountItemEnvelopeEditorDestionationSummary forRow(const ORVBudgetDestinationAccountSummaryRef& row);
    static ORVBudgetAccountItemEnvelopeEditorDestionationSummary forGoal(const ORVBudgetGoalSummaryRef& goal);
};

// One envelope cash may come from: a category's row or a goal's.
using ORVBudgetEnvelopeSource = std::variant<ORVBudgetDestinationAccountSummaryRef, ORVBudgetGoalSummaryRef>;

class ORVBudgetEnvelopeEditing {
public:
    using Rows = QList<ORVBudgetDestinationAccountSummaryRef>;
    using Goals = QList<ORVBudgetGoalSummaryRef>;

    ORVBudgetEnvelopeEditing(ORVBudgetAccountItemEnvelopeEditorDestionationSummary destination, Rows expenseSummaries, Rows incomeSummaries,
                             Goals goalSummaries, QString budgetID, orv::Date transactionDate);

    const ORVBudgetAccountItemEnvelopeEditorDestionationSummary& destinationSummary() const { return m_destination; }
    const Rows& expenseSummaries() const { return m_expense; }
    const Rows& incomeSummaries() const { return m_income; }
    const Goals& goalSummaries() const { return m_goals; }
    const QString& budgetID() const { return m_budgetID; }
    const orv::Date& transactionDate() const { return m_date; }

    // Enough to bring an overdrawn envelope back to zero; none when it is not below zero.
    std::optional<orv::Decimal> proposedAdjustmentAmount() const;
    // The adjustment plus the envelope's balance, each missing one as zero.
    orv::Decimal finalAmount(const std::optional<orv::Decimal>& adjustment) const;
    // The income envelope with the most cash that covers the amount (the first of equals); else
    // the expense envelope with the most cash that covers it, else the first expense envelope with
    // cash; none when no envelope has cash. Goals are never proposed. A missing amount is zero.
    ORVBudgetDestinationAccountSummaryRef bestDefaultSourceAccountSummaryForAmount(const std::optional<orv::Decimal>& amount) const;

    // Moves the adjustment from the source into the edited envelope on the transaction date, each
    // envelope made when missing, in one undo step "Move Cash" (or, outside a document's window, in
    // the environment's context committed to the store). Without a source, an envelope to fill or a
    // non-zero amount nothing is moved. Null on success, else the error in words.
    [[nodiscard]] orv::Error save(ORVDocument* document, ORVCalculationEnvironment* environment, const ORVBudgetEnvelopeSource& source,
                                  const std::optional<orv::Decimal>& adjustment) const;

private:
    ORVBudgetAccountItemEnvelopeEditorDestionationSummary m_destination;
    Rows m_expense, m_income;
    Goals m_goals;
    QString m_budgetID;
    orv::Date m_date;
};
