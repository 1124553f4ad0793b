#pragma once
// The model writes of the budget page's envelope sheets and editors: moving cash from one envelope
// to another in the day's cash-flow transaction. Runs on the queue of the objects' context.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingCashFlowBudget;
class ORVCAccountingCashFlowEnvelope;
class ORVCalculationEnvironment;
class ORVDocument;

// Moves the amount on the date: the day's cash-flow transaction (made when missing), the source's
// line item less the amount and the destination's plus it (each made when missing; a missing
// amount counts as nothing). Any amount is taken, zero, negative or more than the source holds.
// False, with the error in words, only without a budget, envelopes or transaction to write in.
[[nodiscard]] bool orvMoveAmountBetweenEnvelopes(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                                 const std::optional<orv::Decimal>& amount,
                                                 const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& sourceEnvelope,
                                                 const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& destinationEnvelope,
                                                 const orv::Date& date, orv::Error* error);

// Adds the amount to the envelope on the date: into the day's transaction when it holds this
// envelope's line alone, else into a new transaction on that date with one line (a missing amount
// counts as nothing). False, with the error in words, only without a budget or envelope.
[[nodiscard]] bool orvAdjustEnvelopeCash(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                         const std::optional<orv::Decimal>& amount,
                                         const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope, const orv::Date& date,
                                         orv::Error* error);

// Where the page's cash sheets write: the document's write bracket (one undo step named by the
// action), or, for a page outside a document's window, a writable context of its environment
// committed to the store. The work gets the budget's envelope budget, never made here: a budget
// that lost its envelope budget meanwhile (another window, sync) is refused in words and nothing
// is written. Main thread; null on success.
class ORVBudgetEnvelopeCashWrites {
public:
    using Work = std::function<bool(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget, orv::Error* error)>;

    ORVBudgetEnvelopeCashWrites(const ORVPageWriteAccess& access, QString budgetID);

    [[nodiscard]] orv::Error write(const Work& work, const QString& actionName) const;
    // Moves the amount between the envelopes of the two accounts (each made when missing).
    [[nodiscard]] orv::Error moveCash(const QString& sourceAccountID, const QString& destinationAccountID,
                                      const std::optional<orv::Decimal>& amount, const orv::Date& date) const;
    // Adds the amount to the envelope of the account (made when missing).
    [[nodiscard]] orv::Error adjustCash(const QString& accountID, const std::optional<orv::Decimal>& amount, const orv::Date& date) const;

private:
    ORVPageWriteAccess m_access;
    QString m_budgetID;
};
