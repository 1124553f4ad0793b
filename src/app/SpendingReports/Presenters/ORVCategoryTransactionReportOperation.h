#pragma once
// The category transaction calculation: for one period of a category spending configuration,
// every destination it covers (its income and expense categories, accounts chosen as
// destinations, the uncategorised sides asked for) with the total of each and the line items
// behind it. It runs the budget report engine without a budget or tags over the configuration's
// sources and destinations, loads the period once and streams node after node to its consumer on
// the operation's thread (ORVCategoryTransactionReportConsumer.h); it keeps no result of its own.
//
// A line item whose transaction's main line item carries a security line item counts only when
// that has an income category line item. With limiting tags only line items carrying one of them
// count, each once. Totals follow the reports' currency rule (ORVReportCurrencyConversion): an
// amount without a rate into the report currency is unavailable, never converted at 1.
// Cancellation is looked at during the load, before each node, while selecting a node's line
// items and before each line item; a cancelled run ends the node it is in and finishes with false.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QSet>

#include <memory>
#include <mutex>

class ORVCAccountingAccountBase;
class ORVCAccountingBudgetReportDestinationAccount;
class ORVCAccountingCurrency;
class ORVCAccountingLineItem;

class ORVCategoryTransactionReportOperation : public ORVCAccountingOperation {
public:
    using Configuration = std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>;
    using Node = std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>;
    using Currency = std::shared_ptr<ORVCAccountingCurrency>;
    using AccountList = QList<std::shared_ptr<ORVCAccountingAccountBase>>;

    // Keeps a copy of the configuration (only its sources, destinations and report dates are read)
    // and of the currency id, the period index (0: the period of the range's reference date) and
    // the consumer weakly.
    ORVCategoryTransactionReportOperation(const Configuration& configuration, qint64 periodIndex, QString currencyID,
                                          std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> consumer);

    const Configuration& configuration() const { return m_configuration; }
    const QString& currencyID() const { return m_currencyID; }
    qint64 periodIndex() const { return m_periodIndex; }
    std::shared_ptr<ORVCategoryTransactionReportOperationConsumer> consumer() const { return m_consumer.lock(); }

    // Only line items carrying one of these tags (unique ids) are reported; empty: no limit. Set
    // before the operation is queued.
    QSet<QString> limitLineItemsToTagIDs() const;
    void setLimitLineItemsToTagIDs(const QSet<QString>& tagIDs);

    // Reports one node, then its children, depth first (the period's end excluded).
    void reportOnBudgetReportDestinationAccount(const Node& node, const orv::Date& startDate, const orv::Date& endDate,
                                                const Currency& currency, const AccountList& sourceAccounts);

protected:
    // Answers true when the run was cancelled, none otherwise; never sets the error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    // The node's line items in the period that the report counts, in register order.
    QList<std::shared_ptr<ORVCAccountingLineItem>> selectedLineItems(const Node& node, const orv::Date& startDate, const orv::Date& endDate,
                                                                     const QSet<QString>& tagIDs);

    Configuration m_configuration;
    qint64 m_periodIndex = 0;
    QString m_currencyID;
    std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> m_consumer;
    mutable std::mutex m_tagMutex;
    QSet<QString> m_limitLineItemsToTagIDs;
};
