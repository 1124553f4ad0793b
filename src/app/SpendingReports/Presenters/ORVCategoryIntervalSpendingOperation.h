#pragma once
// The category interval calculation: for one report configuration, how much each income and
// expense category saw in each interval of the report period (the period cut by the bar rule), with
// the total of its descendants in that interval. It builds a budget report engine for the
// configured accounts and tags, loads it once and asks each category node for its totals interval
// by interval; every figure goes to the consumer, call by call, on the operation's thread (order in
// ORVCategoryIntervalSpendingReportOperationConsumer.h). Each subcategory is reported on the side
// of its top-level category. Cancellation is looked at before each interval and each top-level
// category: a cancelled run stops there and finishes with false.
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingReportOperationConsumer.h"

#include "Reports/Public/ORVCategorySpendingCalculation.h"

#include <QHash>

class ORVCAccountingBudgetReportDestinationAccount;
class ORVCAccountingCurrency;

class ORVCategoryIntervalSpendingOperation : public ORVCategorySpendingCalculation {
public:
    // Copies every configuration; takes the report date range and the period index configuration
    // of the date configuration. The consumer is held weakly.
    ORVCategoryIntervalSpendingOperation(const AccountConfiguration& sourceAccountConfiguration,
                                         const AccountConfiguration& destinationAccountConfiguration,
                                         const TagConfiguration& tagConfiguration,
                                         const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
                                         const ORVCAccountingReportDateRangeConfigurationRef& barDateConfiguration, QString currencyID,
                                         std::weak_ptr<ORVCategoryIntervalSpendingReportOperationConsumer> consumer);

    // The report period of the current run (set once its data is loaded).
    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    // Category id to side (true: expense), filled as the run announces the categories.
    const QHash<QString, bool>& expenseMapping() const { return m_expenseMapping; }

protected:
    // Delivers everything through the consumer; answers true. Never sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    using Node = std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>;
    using Currency = std::shared_ptr<ORVCAccountingCurrency>;

    std::shared_ptr<ORVCategoryIntervalSpendingReportOperationConsumer> consumer() const { return m_consumer.lock(); }
    void announceNodes(const QList<Node>& topLevel, const Currency& currency);
    // Reports the node after all its descendants for [start, end); answers the node's own amount.
    std::optional<ORVReportAmount> processReportDestinationAccount(const Node& node, const orv::Date& start, const orv::Date& end,
                                                                   const Currency& currency, bool comparison);
    bool sideOfNode(const ORVCAccountingBudgetReportDestinationAccount& node, const Currency& currency) const;
    // The node's own total (none without line items; unavailable when not convertible).
    static std::optional<ORVReportAmount> nodeAmount(const ORVCAccountingBudgetReportDestinationAccount& node, const orv::Date& start,
                                                     const orv::Date& end, const Currency& currency);

    std::weak_ptr<ORVCategoryIntervalSpendingReportOperationConsumer> m_consumer;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    QHash<QString, bool> m_expenseMapping;
};
