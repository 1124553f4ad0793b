/*
 * Records envelope cash as line items of dated cash-flow transactions, so a balance is changed by
 * adding to a line rather than by setting a total. Two free functions do the bookkeeping on model
 * objects they are handed, one for a transfer between two envelopes and one for a change to a
 * single envelope. The class below wraps them for the page: its write finds the budget by id in
 * the context the write access supplies, then runs the given work on its cash-flow budget. False
 * from the work, together with its error, goes back to that access.
 */
#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include <QCoreApplication>

namespace {

// Pairs a fixed headline with the particular reason as recovery suggestion. The reason is the
// English source text, used as the translation key and shown as it stands when there is no
// translation.
orv::Error envelopeCashError(const char* reason)
{
    return orv::Error(
        QStringLiteral("ORVBudgetEnvelopeCash"), 1,
        {{orv::NSLocalizedDescriptionKey, QCoreApplication::translate("ORVBudgetEnvelopeCashPresenter", "The cash could not be moved.")},
         {orv::NSLocalizedRecoverySuggestionErrorKey, QCoreApplication::translate("ORVBudgetEnvelopeCashPresenter", reason)}});
}

// Adds to what the line already holds, so repeated changes on one day accumulate: a line of 30
// given 20 becomes 50, and one without an amount becomes 20.
void addToLineItem(const std::shared_ptr<ORVCAccountingCashFlowLineItem>& lineItem, const orv::Decimal& amount)
{
    lineItem->setAmount(lineItem->amount().value_or(orv::Decimal()).adding(amount));
}

} // namespace

bool orvMoveAmountBetweenEnvelopes(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                   const std::optional<orv::Decimal>& amount,
                                   const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& sourceEnvelope,
                                   const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& destinationEnvelope, const orv::Date& date,
                                   orv::Error* error)
{
    // Callers may pass no error pointer, so it is checked before the reason is stored.
    const auto fail = [error](const char* reason) {
        if (error)
            *error = envelopeCashError(reason);
        return false;
    };
    if (!cashFlowBudget)
        return fail("The budget has no envelopes.");
    if (!sourceEnvelope || !destinationEnvelope)
        return fail("The envelopes to move cash between are missing.");
    // Asked for only once both envelopes are known, because this call may make a transaction, and
    // a refused move should not leave an empty one behind.
    const auto transaction = cashFlowBudget->cashFlowTransactionOnDate(date, true);
    if (!transaction)
        return fail("The day's envelope transaction could not be made.");
    const auto source = transaction->findCashFlowLineItemForCashFlowCategory(sourceEnvelope, true);
    const auto destination = transaction->findCashFlowLineItemForCashFlowCategory(destinationEnvelope, true);
    // Both lines must exist before either amount changes; otherwise cash could leave the source
    // without arriving anywhere.
    if (!source || !destination)
        return fail("The envelopes' lines could not be made.");
    // The two changes cancel out, so the transaction's sum stays as it was: moving 30 adds -30 to
    // the source's line and 30 to the destination's. A negative amount moves cash the other way.
    const orv::Decimal moved = amount.value_or(orv::Decimal());
    addToLineItem(source, moved.negated());
    addToLineItem(destination, moved);
    return true;
}

bool orvAdjustEnvelopeCash(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget, const std::optional<orv::Decimal>& amount,
                           const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& envelope, const orv::Date& date, orv::Error* error)
{
    const auto fail = [error](const char* reason) {
        if (error)
            *error = envelopeCashError(reason);
        return false;
    };
    if (!cashFlowBudget)
        return fail("The budget has no envelopes.");
    if (!envelope)
        return fail("The envelope to adjust is missing.");
    std::shared_ptr<ORVCAccountingCashFlowLineItem> lineItem;
    // Only looks the transaction up (false), since a day without one gets its own below.
    if (const auto existing = cashFlowBudget->cashFlowTransactionOnDate(date, false)) {
        const auto lines = existing->orderedCashFlowLineItems();
        // A transaction with more lines may be a transfer, whose lines balance. With lines of -40
        // and 40 on the day, adjusting the second envelope by 10 leaves both alone and makes a new
        // transaction of 10; a lone line of 10 for this envelope would instead become 20.
        if (lines.size() == 1 && lines.first()->cashFlowCategory() == envelope)
            lineItem = lines.first();
    }
    if (!lineItem) {
        // Inserted into the cash-flow budget's own context, so that the new transaction and the
        // budget it belongs to are saved together.
        const auto transaction = ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(
            cashFlowBudget, QString(), cashFlowBudget->managedObjectContext());
        if (!transaction)
            return fail("The day's envelope transaction could not be made.");
        transaction->setDate(date);
        lineItem = transaction->insertCashFlowLineItemInCashFlowCategory(envelope, QString());
        if (!lineItem)
            return fail("The envelope's line could not be made.");
    }
    addToLineItem(lineItem, amount.value_or(orv::Decimal()));
    return true;
}

// ---- The page's writes ----

namespace {

QString envelopeCashText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetEnvelopeCashPresenter", text);
}

// Unlike envelopeCashError, gives a single sentence without headline or suggestion, for refusals
// that come before the work starts.
orv::Error envelopeCashWriteError(const char* words)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError, envelopeCashText(words));
}

} // namespace

ORVBudgetEnvelopeCashWrites::ORVBudgetEnvelopeCashWrites(const ORVPageWriteAccess& access, QString budgetID)
    : m_access(access), m_budgetID(std::move(budgetID))
{
}

orv::Error ORVBudgetEnvelopeCashWrites::write(const Work& work, const QString& actionName) const
{
    const QString budgetID = m_budgetID;
    // The work is held by reference, which relies on the write access running this function before
    // its write returns.
    const auto inContext = [&work, budgetID](ORVCAccountingContext& context, orv::Error* error) {
        const auto budgets = budgetContextExtension(context);
        const auto budget =
            budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
        // Looked up inside the write, so a budget deleted while the sheet was open is noticed
        // here.
        if (!budget) {
            orv::setError(error, envelopeCashWriteError("The budget is no longer in the document."));
            return false;
        }
        // False asks for an existing cash-flow budget only; making one here would bring envelopes
        // back to a budget that had lost them.
        const auto cashFlowBudget = budget->findOrCreateCashFlowBudget(false);
        if (!cashFlowBudget) {
            orv::setError(error, envelopeCashWriteError("The budget no longer has envelopes, so no cash was moved."));
            return false;
        }
        return work(cashFlowBudget, error);
    };
    return m_access.write(inContext, actionName);
}

orv::Error ORVBudgetEnvelopeCashWrites::moveCash(const QString& sourceAccountID, const QString& destinationAccountID,
                                                 const std::optional<orv::Decimal>& amount, const orv::Date& date) const
{
    return write(
        [&](const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget, orv::Error* error) {
            // The envelopes are found or made inside the work, from the cash-flow budget of the
            // context being written, so envelopes made for the move belong to the same write as
            // the move.
            return orvMoveAmountBetweenEnvelopes(cashFlowBudget, amount,
                                                 cashFlowBudget->findOrCreateCashFlowCategory(sourceAccountID, true),
                                                 cashFlowBudget->findOrCreateCashFlowCategory(destinationAccountID, true), date, error);
        },
        envelopeCashText("Move Cash"));
}

orv::Error ORVBudgetEnvelopeCashWrites::adjustCash(const QString& accountID, const std::optional<orv::Decimal>& amount,
                                                   const orv::Date& date) const
{
    return write(
        [&](const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget, orv::Error* error) {
            // An account id that yields no envelope reaches orvAdjustEnvelopeCash as null and is
            // refused there.
            return orvAdjustEnvelopeCash(cashFlowBudget, amount, cashFlowBudget->findOrCreateCashFlowCategory(accountID, true), date,
                                         error);
        },
        envelopeCashText("Adjust Cash"));
}
