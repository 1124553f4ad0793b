#pragma once
// What the envelope distribution step reads and writes of its session: the budget's envelope
// budget and currency formatter, the month's calculation, the stored fill priorities and the write
// of the distribution dated on the day. Main thread; each runs in the session's context.
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <functional>
#include <memory>

class ORVBudgetDistributionRun;
class ORVCAccountingCashFlowBudget;
class ORVFNumberFormatter;
class ORVMAssistantSession;
namespace orv {
class Operation;
}

namespace ORVBudgetDistributionSession {
struct Budget {
    std::shared_ptr<ORVCAccountingCashFlowBudget> cashFlowBudget; // none without envelopes
    std::shared_ptr<ORVFNumberFormatter> formatter;
    QString currencyID;
};
Budget budget(const ORVMAssistantSession& session);
// A run for one calculation; `finished` takes its figures on the main thread unless the run is
// retired first.
using Finished =
    std::function<void(const QList<ORVDistributeCashFlowInfoRef>& categories, const QList<ORVDistributeCashFlowInfoRef>& goals)>;
std::shared_ptr<ORVBudgetDistributionRun> makeRun(Finished finished);
void retire(const std::shared_ptr<ORVBudgetDistributionRun>& run);
// The calculation of the month from the session's effective date with envelope balances, feeding
// the run; none without an effective date or context.
std::shared_ptr<orv::Operation> operation(const ORVMAssistantSession& session, const Budget& budget,
                                          const std::shared_ptr<ORVBudgetDistributionRun>& run);
void readFillPriorities(const ORVMAssistantSession& session, const Budget& budget, const QList<ORVDistributeCashFlowInfoRef>& categories);
// Writes the distribution on the day holding `now`; false with the error in words.
bool write(const ORVMAssistantSession& session, const Budget& budget, const ORVBudgetCashDistribution& distribution, const orv::Date& now,
           orv::Error* error);
} // namespace ORVBudgetDistributionSession
