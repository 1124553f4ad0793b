#pragma once
// The payee-by-category calculation: for one payee spending configuration, which payees make up
// each category's income or spending. The budget report engine, without a budget, loads the
// report's sources, categories (those that are also sources left out), tags and uncategorised
// sides once over both periods; then for each period and each node of the engine's flat list the
// consumer hears the node's own amount and side, then the node's line items of the period grouped
// into payees by normalised title (the payee grouping of the payee report model, match type 1),
// limited to the configured payees, then the node's end.
//
// The two period indexes are the operation's own (the caller copies them in). Cancellation is
// looked at while loading and before each node: a cancelled run delivers no further node and
// finishes with false, so a page can tell a superseded run from a finished one.
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingSummaryConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <memory>

class ORVCAccountingBudgetReport;
class ORVCAccountingBudgetReportDestinationAccount;
class ORVCAccountingCurrency;

class ORVPayeeCategorySpendingSummaryOperation : public ORVCAccountingOperation {
public:
    using Configuration = std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>;

    // Keeps a copy of the configuration, the currency id, the report period's index and the
    // consumer weakly; the comparison period's offset starts at 0.
    ORVPayeeCategorySpendingSummaryOperation(const Configuration& configuration, qint64 periodIndex, QString currencyID,
                                             std::weak_ptr<ORVPayeeCategorySpendingSummaryOperationConsumer> consumer);

    const Configuration& configuration() const { return m_configuration; }
    qint64 periodIndex() const { return m_periodIndex; }
    const QString& currencyID() const { return m_currencyID; }
    qint64 comparisonPeriodIndex() const { return m_comparisonPeriodIndex; }
    // Set before the operation is queued.
    void setComparisonPeriodIndex(qint64 index) { m_comparisonPeriodIndex = index; }
    std::shared_ptr<ORVPayeeCategorySpendingSummaryOperationConsumer> consumer() const { return m_consumer.lock(); }

    // One node in one period (start inclusive, end exclusive): begin, payees, end.
    void processBudgetReportDestinationAccount(const ORVCAccountingBudgetReportDestinationAccount& node, const orv::Date& startDate,
                                               const orv::Date& endDate, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                               bool comparison);

protected:
    // Answers true when the run was not cancelled; never sets the error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    // Every node of the engine for one period; false when the run was cancelled on the way.
    bool processPeriod(const ORVCAccountingBudgetReport& engine, const orv::Date& startDate, const orv::Date& endDate,
                       const std::shared_ptr<ORVCAccountingCurrency>& currency, bool comparison);
    void finish(bool finished);

    Configuration m_configuration;
    qint64 m_periodIndex = 0;
    QString m_currencyID;
    qint64 m_comparisonPeriodIndex = 0;
    std::weak_ptr<ORVPayeeCategorySpendingSummaryOperationConsumer> m_consumer;
};
