#pragma once
// The payee spending calculation: for one payee spending configuration, how much money went to (or
// came from) each payee, and in how many transactions, in the report period and in the comparison
// period. It builds a payee report model over the configured sources, categories, tags and payees,
// loads the line items of both periods once, asks it for each period's payee groups (titles
// matched normalised) and hands every group, and on request every line item behind the groups, to
// its consumer, on the operation's thread. It keeps no result of its own.
//
// Order of the calls: the report period's start, its payees in the order the model met them, its
// line items (for a consumer that takes them), the same for the comparison period (which runs
// whether or not the report compares), then the finish. Cancelled while loading: no call at all;
// cancelled later: each remaining pass ends at once and the finish says so.
#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <memory>

class ORVCAccountingCurrency;
class ORVCAccountingPayeeReport;
class ORVCAccountingPayeeReportTransactionTitle;

class ORVPayeeSpendingSummaryOperation : public ORVCAccountingOperation {
public:
    using Configuration = std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>;

    // Keeps a copy of the configuration (a later edit of the report never reaches a running
    // calculation) and of the currency id, and the consumer weakly.
    ORVPayeeSpendingSummaryOperation(const Configuration& configuration, QString currencyID,
                                     std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> consumer);

    const Configuration& configuration() const { return m_configuration; }
    const QString& currencyID() const { return m_currencyID; }
    std::shared_ptr<ORVPayeeSpendingSummaryOperationConsumer> consumer() const { return m_consumer.lock(); }

    // A payee group's amount as a report amount: unavailable, with the pairs that had no rate, when
    // a line item of the group could not be converted.
    static ORVReportAmount groupAmount(const ORVCAccountingPayeeReportTransactionTitle& group,
                                       const std::shared_ptr<ORVCAccountingCurrency>& currency);

    // One pass over a period of the loaded model (start inclusive, end exclusive).
    void processLineItemsForPayeeReport(ORVCAccountingPayeeReport& report, const orv::Date& startDate, const orv::Date& endDate,
                                        bool comparison);

protected:
    // Answers true when the run was not cancelled at its end; never sets the error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    Configuration m_configuration;
    QString m_currencyID;
    std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> m_consumer;
    std::shared_ptr<ORVCAccountingCurrency> m_currency;
};
