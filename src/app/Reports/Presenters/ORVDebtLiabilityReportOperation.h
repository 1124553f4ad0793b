#pragma once
// The calculation of the loan and debt report: for the report's liability accounts it converts
// each balance into the report currency, finds the last payment and the next due payment, derives
// an amortization schedule (the loan's own, or a monthly one made up from a card's reported
// minimum) and runs it twice, with the required payment alone and with additional principal (the
// amount the user typed, or the loan's own extra principal). Every finding goes to the consumer
// as it is found, on the operation's thread.
//
// Amounts meet at the boundaries: everything handed to the consumer is in the report currency
// (the next minimum payment included), and an amount the user types is in the report currency,
// converted into the schedule's currency before it is applied. An amount of a currency without a
// stored rate into the report currency is none (never counted at a rate of 1), and a typed amount
// that cannot be converted is not applied.
#include "Reports/Presenters/ORVDebtLiabilityReportFindings.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanSchedule.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;

class ORVDebtLiabilityReportOperation : public ORVCAccountingOperation {
public:
    using AdditionalPayments = ORVDebtLiabilityReportAdditionalPayments;

    ORVDebtLiabilityReportOperation(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& sourceAccounts,
                                    const ORVCAccountingReportDateRangeConfigurationRef& dateRange, AdditionalPayments additionalPayments,
                                    qint64 periodIndex, QString currencyID,
                                    std::weak_ptr<ORVDebtLiabilityReportOperationConsumer> consumer);

    // The calendar of the run, "now" included; without one the context's calendar serves.
    void setReportCalendar(const orv::Calendar& calendar) { m_reportCalendar = calendar; }

    // Runs the account's schedule with the required payment alone and then with the additional
    // principal (`userEntered`, in the report currency, else the schedule's own).
    void processLoanAccount(const ORVCAccountingAccountBase& account, ORVCAccountingLoanSchedule loan,
                            const std::shared_ptr<ORVCAccountingCurrency>& currency, ORVCAccountingContext& context,
                            const std::optional<orv::Decimal>& userEntered);

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVDebtLiabilityReportOperationConsumer> consumer() const { return m_consumer.lock(); }
    orv::Calendar calendarFor(ORVCAccountingContext& context) const;
    void processLastPayment(const ORVCAccountingAccountBase& account, const std::optional<orv::Decimal>& rate,
                            const std::shared_ptr<ORVCAccountingCurrency>& currency);

    std::shared_ptr<ORVCAccountingReportAccountConfiguration> m_sourceAccounts;
    ORVCAccountingReportDateRangeConfigurationRef m_dateRange;
    AdditionalPayments m_additionalPayments;
    qint64 m_periodIndex = 0;
    QString m_currencyID;
    std::weak_ptr<ORVDebtLiabilityReportOperationConsumer> m_consumer;
    std::optional<orv::Calendar> m_reportCalendar;
};
