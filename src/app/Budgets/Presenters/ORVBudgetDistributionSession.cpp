/*
 * Connects the distribution step with the accounting data of its session. A caller looks up the
 * budget once and passes the result to the operation, the priority read and the write. The run is
 * made before the operation, which reports into it; the priorities are read once the figures have
 * arrived, and the write comes last. Stored objects are reached through performBlockAndWait, so
 * results are ready when a function returns.
 */
#include "Budgets/Presenters/ORVBudgetDistributionSession.h"

#include "Budgets/Presenters/ORVBudgetCashDistributionWrites.h"
#include "Budgets/Presenters/ORVBudgetDistributionRun.h"
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

namespace Data = ORVBudgetAssistantSessionData;

// Comes back with its fields empty when there is no context, id or matching budget, so a caller
// has to check them; the envelope budget can be missing even when the currency is found.
ORVBudgetDistributionSession::Budget ORVBudgetDistributionSession::budget(const ORVMAssistantSession& session)
{
    Budget found;
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    if (!context || budgetID.isEmpty())
        return found;
    context->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*context);
        const auto budget = budgets ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
        if (!budget)
            return;
        // Passing false asks for a lookup without creation, so the pointer stays null for a budget
        // that has no envelopes.
        found.cashFlowBudget = budget->findOrCreateCashFlowBudget(false);
        found.currencyID = budget->currencyID();
        if (const auto currency = budget->currency())
            if (const auto info = currency->currencyInfo())
                found.formatter = info->formatter();
    });
    return found;
}

std::shared_ptr<ORVBudgetDistributionRun> ORVBudgetDistributionSession::makeRun(Finished finished)
{
    auto run = std::make_shared<ORVBudgetDistributionRun>();
    run->setFinished(std::move(finished));
    return run;
}

void ORVBudgetDistributionSession::retire(const std::shared_ptr<ORVBudgetDistributionRun>& run)
{
    if (run)
        run->retire();
}

std::shared_ptr<orv::Operation> ORVBudgetDistributionSession::operation(const ORVMAssistantSession& session, const Budget& budget,
                                                                        const std::shared_ptr<ORVBudgetDistributionRun>& run)
{
    const auto context = orvSessionAccountingContext(session);
    const auto effective = Data::effectiveDate(session);
    if (!context || !effective)
        return nullptr;
    // An effective date of 1 March gives an end of 1 April; if the calendar cannot add the month,
    // the range collapses to the start date.
    const orv::Date end = orvfDateByAddingInterval(context->contextCalendar(), 1, orv::CalendarUnitMonth, *effective).value_or(*effective);
    auto made =
        std::make_shared<ORVBudgetedCategoriesOperation>(Data::budgetID(session), QString(), *effective, end, budget.currencyID, run);
    // One run serves as both consumers, so budget figures and envelope balances meet in the same
    // infos.
    made->setCashFlowConsumer(run);
    return made;
}

void ORVBudgetDistributionSession::readFillPriorities(const ORVMAssistantSession& session, const Budget& budget,
                                                      const QList<ORVDistributeCashFlowInfoRef>& categories)
{
    if (const auto context = orvSessionAccountingContext(session))
        context->performBlockAndWait([&] { orvReadDistributionFillPriorities(budget.cashFlowBudget, categories); });
}

bool ORVBudgetDistributionSession::write(const ORVMAssistantSession& session, const Budget& budget,
                                         const ORVBudgetCashDistribution& distribution, const orv::Date& now, orv::Error* error)
{
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return false;
    bool written = false;
    context->performBlockAndWait([&] {
        // Drops the time of day, so distributions at 9:00 and 15:40 ask for lines of the same
        // date.
        const orv::Date day = orvfDateByRoundingDateDownToCalendarUnit(context->contextCalendar(), now, orv::CalendarUnitDay).value_or(now);
        // The destinations go over in table order, so an envelope dragged above another gets the
        // higher priority.
        written = orvWriteCashDistribution(budget.cashFlowBudget, distribution.destinationsInTableOrder(), distribution.sources(),
                                           distribution.totalCashDistributed(), day, error);
    });
    return written;
}
