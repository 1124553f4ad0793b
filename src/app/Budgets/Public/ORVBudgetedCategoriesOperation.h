#pragma once
// The calculation behind the budget page and the envelope steps: for one budget, period and
// display currency it loads the budget report once (from the start date to a year after the end
// date's month) and walks it, handing every category's figures to its consumers on the
// operation's thread, in this order:
//   willStartWithDate; then per top-level category (a cancellation stops before the next one):
//   beginProcessDestinationAccountID, the category's line items (line-item consumer), for a budget
//   with envelopes the balance on the start date, the envelope movements and the balance on the
//   end date and the target, then the scheduled figures, the budgeted and actual figures, the first
//   month ahead, then each child category the same way; then one call per interval of
//   `incrementalDates`; then one call per goal; then didFinshProcessing.
// Amounts of another currency follow the reports' rule (a line item's own rate or a stored one,
// never 1): what cannot be converted is none. The sums the operation forms start at zero and skip
// absent terms; figures of the report are passed on as the report gives them. A budget or currency
// the context does not hold is an empty budget: no category, no goal, a finished run.
// The result is true when the run was not cancelled; it never sets an error.
#include "Budgets/Public/ORVBudgetedCategoriesOperationConsumers.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"

class ORVCAccountingBudgetReport;
class ORVCAccountingBudgetReportDestinationAccount;
class ORVCAccountingContext;
class ORVCAccountingCurrency;

class ORVBudgetedCategoriesOperation : public ORVCAccountingOperation {
public:
    ORVBudgetedCategoriesOperation(QString budgetID, QString destinationAccountID, orv::Date startDate, orv::Date endDate,
                                   QString currencyID, std::weak_ptr<ORVBudgetedCategoriesOperationConsumer> consumer);
    ~ORVBudgetedCategoriesOperation() override;

    const QString& budgetID() const { return m_budgetID; }
    const QString& currencyID() const { return m_currencyID; }
    const orv::Date& startDate() const { return m_startDate; }
    const orv::Date& endDate() const { return m_endDate; }
    // The category the caller is focused on, kept for the caller: every category is computed.
    const QString& destinationAccountID() const { return m_destinationAccountID; }
    // Whether envelope figures are computed: set by the run itself (the budget has envelopes).
    bool calculateEnvelopeBalances() const { return m_calculateEnvelopeBalances; }

    // Set before the run starts; each consumer is held weakly and hears nothing once it is gone.
    void setCashFlowConsumer(std::weak_ptr<ORVBudgetedCategoriesCashFlowOperationConsumer> consumer)
    {
        m_cashFlowConsumer = std::move(consumer);
    }
    void setLineItemConsumer(std::weak_ptr<ORVBudgetedCategoriesLineItemConsumer> consumer) { m_lineItemConsumer = std::move(consumer); }
    void setIncrementalConsumer(std::weak_ptr<ORVBudgetedCategoriesIncrementalOperationConsumer> consumer)
    {
        m_incrementalConsumer = std::move(consumer);
    }
    // The boundaries of the graph's intervals; fewer than two dates give no interval call.
    QList<orv::Date> incrementalDates;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Run;
    using Node = ORVCAccountingBudgetReportDestinationAccount;
    struct Upcoming;

    void reportOnDestinationAccount(Run& run, const Node& node);
    void reportEnvelope(Run& run, const Node& node, const QString& accountID, const QString& parentID, bool expense,
                        const std::optional<orv::Decimal>& target);
    void sendLineItems(Run& run, const ORVCAccountingLineItemList& lineItems);
    Upcoming upcoming(const Run& run, const Node& node) const;
    // The category's envelope balance on the date; zero for a spending category without an
    // envelope of which nothing is expected now (or in `upcoming`).
    std::optional<orv::Decimal> envelopeBalance(const Run& run, const Node& node, orv::Date date, const Upcoming& upcoming) const;
    // The categories whose figures the graph draws: in details mode the category shown with its
    // sub-categories, else every top-level category budgeted in the period, with its
    // sub-categories (those the Budgeted Expenses section counts).
    QList<std::shared_ptr<Node>> graphedNodes(const Run& run, const ORVCAccountingBudgetReport& report) const;
    bool isBudgetedInPeriod(const Run& run, const Node& node) const;
    void sendIntervalTotals(Run& run, const ORVCAccountingBudgetReport& report);
    void sendGoals(Run& run, const ORVCAccountingBudgetReport& report);

    QString m_budgetID;
    QString m_destinationAccountID;
    orv::Date m_startDate;
    orv::Date m_endDate;
    QString m_currencyID;
    bool m_calculateEnvelopeBalances = false;
    std::weak_ptr<ORVBudgetedCategoriesOperationConsumer> m_consumer;
    std::weak_ptr<ORVBudgetedCategoriesCashFlowOperationConsumer> m_cashFlowConsumer;
    std::weak_ptr<ORVBudgetedCategoriesLineItemConsumer> m_lineItemConsumer;
    std::weak_ptr<ORVBudgetedCategoriesIncrementalOperationConsumer> m_incrementalConsumer;
};

// The name an envelope goes by: a goal envelope's goal name, an account envelope's account full
// name; null for another kind, or when the goal or account is not in the context.
QString orvBudgetEnvelopeName(const ORVCAccountingCashFlowEnvelope& envelope, ORVCAccountingContext& context);

// Where the money of an envelope movement came from or went: "Adjustment" for a one-sided one (or
// one without a transaction), "From <envelope>" or "To <envelope>" with the one counterpart (the
// only other line item, or the only one of exactly the opposite amount), "Multiple sources" without
// one, "Unknown source" when the counterpart's envelope has no name.
QString orvBudgetFundsSourceDescription(const ORVCAccountingCashFlowLineItem& lineItem, ORVCAccountingContext& context);
