#pragma once
// One calculation of the envelope distribution: the budgeted-categories calculation's consumer,
// which the operation reaches weakly and the step holds strongly. It collects each category's and
// goal's figures under its own lock on the calculation thread and, when the run finished without
// being cancelled, hands them to the main thread, where the fill priorities are read and the rows
// assembled (the session's context is a main-queue context).
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"
#include "Budgets/Public/ORVBudgetedCategoriesOperationConsumers.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>

#include <functional>

class ORVCAccountingCashFlowBudget;

struct ORVBudgetDistributionCollected {
    QHash<QString, ORVDistributeCashFlowInfoRef> categories;
    // The categories in the order the calculation named them.
    QStringList categoryOrder;
    QHash<QString, ORVDistributeCashFlowInfoRef> goals;
};

class ORVBudgetDistributionRun : public ORVReportRunCollector<ORVBudgetDistributionCollected>,
                                 public ORVBudgetedCategoriesOperationConsumer,
                                 public ORVBudgetedCategoriesCashFlowOperationConsumer {
public:
    using Finished =
        std::function<void(const QList<ORVDistributeCashFlowInfoRef>& categories, const QList<ORVDistributeCashFlowInfoRef>& goals)>;
    // Main thread, before the run starts: what takes the figures of a finished run.
    void setFinished(Finished finished) { m_finished = std::move(finished); }

    void willStartWithDate(ORVBudgetedCategoriesOperation*, orv::Date, orv::Date,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
    }
    void beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation* operation, const QString& accountID, const QString& name,
                                          const QString& fullName, bool expense) override;
    void processDestinationAccountIDTotalExpectedScheduled(
        ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
        const std::optional<orv::Decimal>& totalChildrenExpectedScheduled, const ORVBudgetScheduledEvents& scheduledEvents,
        const ORVBudgetScheduledEvents& childrenScheduledEvents, const std::optional<orv::Decimal>& unmatchedAmount,
        const std::optional<orv::Decimal>& childrenUnmatchedAmount, const QString& parentAccountID, bool expense) override;
    void processDestinationAccountIDTotalExpectedUnscheduled(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                             const std::optional<orv::Decimal>& totalExpectedUnscheduled,
                                                             const std::optional<orv::Decimal>& totalChildrenExpectedUnscheduled,
                                                             const std::optional<orv::Decimal>& actualAmount,
                                                             const std::optional<orv::Decimal>& childrenActualAmount,
                                                             const QString& parentAccountID, bool expense) override;
    void processDestinationAccountIDExpectedFutureUnscheduled(ORVBudgetedCategoriesOperation*, const QString&,
                                                              const std::optional<orv::Decimal>&,
                                                              const std::optional<ORVBudgetScheduledEvents>&,
                                                              const std::optional<orv::Date>&, const std::optional<orv::Decimal>&,
                                                              const ORVBudgetScheduledEvents&, const std::optional<orv::Date>&,
                                                              const QString&, bool) override
    {
    }
    void didFinshProcessing(ORVBudgetedCategoriesOperation* operation, bool finished) override;

    void processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                    const std::optional<orv::Decimal>& cashFlowBalance,
                                                    const std::optional<orv::Decimal>& childrenCashFlowBalance,
                                                    const QString& parentAccountID, orv::Date onDate, bool expense) override;
    void processCashFlowLineItem(ORVBudgetedCategoriesOperation*, const ORVCAccountingCashFlowLineItemRef&, const QString&,
                                 const QString&) override
    {
    }
    void processDestinationAccountIDExpectedCashFlowTargetAmount(ORVBudgetedCategoriesOperation*, const QString&,
                                                                 const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                                 const QString&, bool) override
    {
    }
    void processGoalID(ORVBudgetedCategoriesOperation* operation, const QString& goalID, const QString& goalName,
                       const std::optional<orv::Decimal>& plannedAmount, const std::optional<orv::Decimal>& requiredEnvelopeBalance,
                       const orv::Decimal& actualEnvelopeAmount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) override;

private:
    // Runs the change on the info of the category (none when the category was never begun).
    void toCategory(const QString& accountID, const std::function<void(ORVDistributeCashFlowInfo&)>& change);

    Finished m_finished;
};

// Main thread, in the envelope budget's context: each category's stored fill priority (0 without
// an envelope or a priority). Without an envelope budget every priority is 0.
void orvReadDistributionFillPriorities(const std::shared_ptr<ORVCAccountingCashFlowBudget>& cashFlowBudget,
                                       const QList<ORVDistributeCashFlowInfoRef>& categories);
