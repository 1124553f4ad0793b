#pragma once
// The model writes of the budget page's envelope sheets and editors: moving cash from one envelope
// to another in the day's cash-flow transaction. Runs on the queue of the objects' context.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <memory>
#include <optional>

class ORVCAccountingCashFlowBudget;
class ORVCAccountingCashFlowEnvelope;

// Moves the amount on the date: the day's cash-flow transaction (made when missing), the source's
// line item less the amount and the destination's plus it (each made when missing; a missing
// amount counts as nothing). Any amount is taken, zero, negative or more than the source holds.
// False, with the error in words, only without a budget, envelopes or transaction to write in.
[[nodiscard]] bool orvMoveAmountBetweenEnvelopes(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                                 const std::optional<orv::Decimal>& amount,
                                                 const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& sourceEnvelope,
                                                 const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& destinationEnvelope,
                                                 const orv::Date& date, orv::Error* error);
