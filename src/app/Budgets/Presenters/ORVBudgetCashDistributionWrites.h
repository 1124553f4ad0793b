#pragma once
// The model writes of the envelope distribution: the fill priorities of the goals and envelopes in
// the order they are served, and one cash-flow transaction that moves the distributed cash out of
// the income envelopes into the others. Runs on the queue of the envelope budget's context.
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <memory>

class ORVCAccountingCashFlowBudget;

// Writes the distribution on the day: the destinations (in the order given, the first gets the
// highest priority, one for the last) get their fill priorities and, for a non-zero adjustment, a
// line of it in the day's transaction (the first one's envelope line of that day, then new lines
// in its transaction); when a transaction was written, the sources are drawn in order for the
// total distributed, each for at most its envelope's cash, until it is met or a source without
// cash is reached (its line, and its adjustment, the negated amount taken). Envelopes are made when
// missing. False with the error in words, and nothing written, without an envelope budget or
// when it was deleted meanwhile.
[[nodiscard]] bool orvWriteCashDistribution(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                            const QList<ORVDistributeCashFlowInfoRef>& destinations,
                                            const QList<ORVDistributeCashFlowInfoRef>& sources, const orv::Decimal& totalDistributed,
                                            const orv::Date& day, orv::Error* error);
