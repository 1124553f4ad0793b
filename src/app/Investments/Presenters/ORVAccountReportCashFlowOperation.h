#pragma once
// What each account of a report was worth at the start and the end of one report period and the
// money that flowed in and out of it meanwhile, all in the report currency. The investment summary
// runs it beside the security detail calculation for its cash totals.
//
// The period is the date range's period at the index; without a range, from the start of the year
// of the accounts' earliest transaction (or of this year) to the next year boundary after now.
// Per account, in order (stopping between accounts once cancelled): its balances at the period's
// two ends at the stored rate from the account's currency into the report's, and the totals of its
// decreasing and increasing line items of the period (in every reconcile state, adjustments left
// out) converted by the reports' currency rule. Nothing is converted at a rate nobody gave: a
// figure that needs a missing rate is none, and the pairs are told first. Calls reach the consumer
// on the operation's thread.
#include "Investments/Presenters/ORVAccountReportCashFlowConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVAccountReportCashFlowOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    // Copies the account configuration and the date range; the consumer is held weakly.
    ORVAccountReportCashFlowOperation(const ORVCAccountingReportAccountConfigurationRef& sourceAccounts,
                                      const ORVCAccountingReportDateRangeConfigurationRef& reportDateRange, qint64 periodIndex,
                                      QString currencyID, std::weak_ptr<ORVAccountReportCashFlowOperationConsumer> consumer);

    const ORVCAccountingReportAccountConfigurationRef& sourceAccounts() const { return m_sourceAccounts; }
    const ORVCAccountingReportDateRangeConfigurationRef& reportDateRange() const { return m_reportDateRange; }
    qint64 periodIndex() const { return m_periodIndex; }
    const QString& currencyID() const { return m_currencyID; }
    // "Now" for a period without a date range (the calendar's now without a clock).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    struct Period {
        orv::Date start;
        orv::Date end;
    };
    // The period the run covers for these accounts.
    Period reportPeriod(ORVCAccountingContext& context, const ORVCAccountingReportAccountList& accounts) const;

protected:
    // True when it ran to its end, none when cancelled; never sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    ORVCAccountingReportAccountConfigurationRef m_sourceAccounts;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRange;
    qint64 m_periodIndex = 0;
    QString m_currencyID;
    std::weak_ptr<ORVAccountReportCashFlowOperationConsumer> m_consumer;
    Clock m_clock;
};
