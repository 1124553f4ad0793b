#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include <QCoreApplication>

namespace {

orv::Error envelopeCashError(const char* reason)
{
    return orv::Error(
        QStringLiteral("ORVBudgetEnvelopeCash"), 1,
        {{orv::NSLocalizedDescriptionKey, QCoreApplication::translate("ORVBudgetEnvelopeCashPresenter", "The cash could not be moved.")},
         {orv::NSLocalizedRecoverySuggestionErrorKey, QCoreApplication::translate("ORVBudgetEnvelopeCashPresenter", reason)}});
}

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
    const auto fail = [error](const char* reason) {
        if (error)
            *error = envelopeCashError(reason);
        return false;
    };
    if (!cashFlowBudget)
        return fail("The budget has no envelopes.");
    if (!sourceEnvelope || !destinationEnvelope)
        return fail("The envelopes to move cash between are missing.");
    const auto transaction = cashFlowBudget->cashFlowTransactionOnDate(date, true);
    if (!transaction)
        return fail("The day's envelope transaction could not be made.");
    const auto source = transaction->findCashFlowLineItemForCashFlowCategory(sourceEnvelope, true);
    const auto destination = transaction->findCashFlowLineItemForCashFlowCategory(destinationEnvelope, true);
    if (!source || !destination)
        return fail("The envelopes' lines could not be made.");
    const orv::Decimal moved = amount.value_or(orv::Decimal());
    addToLineItem(source, moved.negated());
    addToLineItem(destination, moved);
    return true;
}
