#pragma once
// The tag spending calculation: for one tag spending configuration, the total and the line items
// of every tag within every category's own line items, in the report period and then in the
// comparison period (which runs at the comparison offset whether or not the report compares). It
// runs the budget report engine over the configuration's sources, categories and tags, loads both
// periods once and asks every node of the tree for its disjoint tag summaries per period (a line
// item with two tags comes under each). It streams them to its consumer on the operation's thread
// and keeps no result. Cancellation is looked at during the load, before each pass and before each
// node; a cancelled run finishes with false.
#include "SpendingReports/Presenters/ORVTagSpendingReportConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <atomic>
#include <memory>

class ORVCAccountingTagSummary;

class ORVTagSpendingReportOperation : public ORVCAccountingOperation {
public:
    using Configuration = std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration>;

    // Keeps a copy of the configuration and of the currency id, the period index, a comparison
    // offset of 0 and the consumer weakly.
    ORVTagSpendingReportOperation(const Configuration& configuration, qint64 periodIndex, QString currencyID,
                                  std::weak_ptr<ORVTagSpendingReportOperationConsumer> consumer);

    const Configuration& configuration() const { return m_configuration; }
    qint64 periodIndex() const { return m_periodIndex; }
    // The comparison period's offset from the report period; set before the operation is queued.
    qint64 comparisonPeriodIndex() const { return m_comparisonPeriodIndex; }
    void setComparisonPeriodIndex(qint64 offset) { m_comparisonPeriodIndex = offset; }
    std::shared_ptr<ORVTagSpendingReportOperationConsumer> consumer() const { return m_consumer.lock(); }

    // The names of the summary's tags in its order, joined by single spaces; null without tags.
    static QString nameForTagSummary(const ORVCAccountingTagSummary& summary);

protected:
    // Answers true when the run was not cancelled, none otherwise; never sets the error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    Configuration m_configuration;
    qint64 m_periodIndex = 0;
    std::atomic<qint64> m_comparisonPeriodIndex{0};
    QString m_currencyID;
    std::weak_ptr<ORVTagSpendingReportOperationConsumer> m_consumer;
};
