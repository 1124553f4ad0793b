#pragma once
// What the budget assistant's envelope cash step reads and writes: one row per goal, expense and
// income envelope with the month's expected and spent amounts and the envelope's cash, the cash
// summary of the budget's source accounts for a new envelope budget, and the writing of the typed
// cash into the budget's envelope budget (or its removal). The rows are built by an operation
// that works only on the values taken on the main thread; everything else runs on the main thread
// in the session's context.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVMAssistantSession;
namespace orv {
class Operation;
}

// One row of the envelope cash step: a heading, a goal's envelope or an account's.
struct ORVCashFlowInfo {
    QString title; // the goal's name, the account's full name, or the heading
    QString accountId; // the goal's or the account's unique id
    std::optional<orv::Decimal> expectedAmount;
    std::optional<orv::Decimal> spentAmount;
    std::optional<orv::Decimal> envelopeAmount; // shown and typed
    std::optional<orv::Decimal> originalEnvelopeAmount; // the balance when the row was made
    bool debit = false;
    bool separatorRow = false;
    bool goal = false;
    // An income envelope: its spent amount is money received, in the report's sign (negative).
    bool income = false;

    bool isSeparatorRow() const { return separatorRow; }
    bool isGoal() const { return goal; }
};

namespace ORVBudgetEnvelopePresenter {

// What the step works from, taken when the screen loads.
struct Setup {
    bool found = false; // the session's budget and its currency exist
    QString budgetID;
    QString currencyCode;
    // The budget had a saved envelope budget before the assistant.
    bool editingExistingCashFlow = false;
    orv::Date effectiveDate; // D
    orv::Date monthEnd; // M: D plus a month
    orv::Date now; // N
    orv::Date start; // S: the envelope start, else D
};
Setup setup(ORVMAssistantSession& session, orv::Date now);

// What the budget's source accounts hold at N in the budget's currency, under the reports' rule:
// an account of a currency without a stored rate makes the three figures unavailable.
struct CashSummary {
    std::optional<orv::Decimal> allCash;
    std::optional<orv::Decimal> allDebt;
    std::optional<orv::Decimal> totalCashAvailable;
    QStringList missingPairs; // "EUR → USD"
};
CashSummary cashSummary(ORVMAssistantSession& session, const Setup& setup);

struct Rows {
    QList<ORVCashFlowInfo> rows; // goals, expenses, income, each under its heading
};
// The operation building the rows, for the session's queue (its parent context the session's).
std::shared_ptr<orv::Operation> rowsOperation(ORVMAssistantSession& session, const Setup& setup);
// The finished operation's rows, sorted and headed; every non-zero amount of `previous` comes back
// on the row of the same account or goal.
Rows rowsFromOperation(const std::shared_ptr<orv::Operation>& operation, const QList<ORVCashFlowInfo>& previous);

orv::Decimal amountToDistribute(const QList<ORVCashFlowInfo>& rows);
// "Expected for March"
QString expectedLabelTitle(ORVMAssistantSession& session, const Setup& setup);
QString formattedAmount(const Setup& setup, const std::optional<orv::Decimal>& amount);
// None for text that is not an amount.
std::optional<orv::Decimal> amountFromText(const Setup& setup, const QString& text);

// Writes the typed cash on one transaction (the start of D's day for a new envelope budget, of
// N's when editing), or with `deleteCashFlow` removes the envelope budget and writes nothing else.
[[nodiscard]] bool doneWithEnvelopes(ORVMAssistantSession& session, const Setup& setup, const Rows& rows, bool deleteCashFlow,
                                     orv::Error* error);

} // namespace ORVBudgetEnvelopePresenter
