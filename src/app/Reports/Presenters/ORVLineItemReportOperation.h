#pragma once
// The calculation of the transaction report: for one period of a transaction report
// configuration (or across its whole range) it selects the transactions the report's rules admit,
// picks from each the line item that stands for it in the report's source accounts, reports those
// line items account by account to its consumer (as managed-object identifiers, newest first in the
// register's order: transaction date, then the line item's place in its day and its creation time)
// and totals withdrawals and deposits in the report currency under the reports' currency
// rule. It runs on a window's calculation queue in a read-only context and calls its consumer on
// that thread: begin, the accounts, the totals (not after a cancellation), finish.
#include "Reports/Presenters/ORVLineItemReportConsumer.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/Date.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectID.h"

#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
namespace orv {
class FetchRequest;
}
class ORVCAccountingReportTagConfiguration;

class ORVLineItemReportOperation : public ORVCAccountingOperation {
public:
    using Configuration = std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration>;

    // The consumer is held weakly: a consumer that is gone hears nothing more.
    ORVLineItemReportOperation(Configuration configuration, qint64 periodIndex, QString currencyID,
                               std::weak_ptr<ORVLineItemReportOperationConsumer> consumer);

    const Configuration& configuration() const { return m_configuration; }
    qint64 periodIndex() const { return m_periodIndex; }
    const QString& currencyID() const { return m_currencyID; }

    // The transactions' fetch predicate (both dates or neither; the end excluded).
    orv::Predicate transactionPredicateForStartDate(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                    ORVCAccountingContext& context) const;
    // The tags' part of it; none when no included tag id names a tag of the document.
    static std::optional<orv::Predicate> tagPredicateForTagConfiguration(const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tags,
                                                                         ORVCAccountingContext& context);

    // Where the store alone decides what the report finds (no unsaved changes: see
    // orv::fetchStoredValues) and no rule judges the line items, the report reads the stored
    // values of its transactions and line items instead of making them as objects; the same
    // lines, order and totals. Off: always objects (a test compares the two).
    bool readsStoredValues() const { return m_readsStoredValues; }
    void setReadsStoredValues(bool reads) { m_readsStoredValues = reads; }
    // Whether the last run read stored values (false: objects).
    bool didReadStoredValues() const { return m_didReadStoredValues; }

protected:
    // Runs the report; answers whether it ran to its end. Never sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    // A line the report found, with the values of the register's order keys.
    struct ReportedLine {
        QString accountName;
        QString accountID;
        orv::ManagedObjectID lineItemID;
        QVariantList registerKeys; // orderedLineItemSortDescriptors' keys
    };
    std::shared_ptr<ORVLineItemReportOperationConsumer> consumer() const { return m_consumer.lock(); }
    // Tells the consumer the lines newest first in the register's order.
    void reportInRegisterOrder(QList<ReportedLine>& lines);
    // Each reports the lines and totals and answers whether it ran to its end; the stored-value
    // read answers nothing where objects must answer.
    std::optional<bool> reportStoredLines(const orv::FetchRequest& request, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                          ORVCAccountingContext& context);
    bool reportObjects(const orv::FetchRequest& request, const std::optional<orv::Predicate>& lineFilter,
                       const std::shared_ptr<ORVCAccountingCurrency>& currency, ORVCAccountingContext& context);

    Configuration m_configuration;
    qint64 m_periodIndex = 0;
    QString m_currencyID;
    std::weak_ptr<ORVLineItemReportOperationConsumer> m_consumer;
    bool m_readsStoredValues = true;
    bool m_didReadStoredValues = false;
};
