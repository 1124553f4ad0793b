#pragma once
// The calculation behind the investment summary: the account's holdings (price, change, cost,
// shares, value and the holding's rate of return), its totals with the rate of return of the whole
// account, the deposits of the current year and one bar per period between the bar dates (cash and
// security values, goal reserve). Delivered in that order on the calculation thread, then the end
// (false when cancelled; nothing else follows a cancellation). "Now" comes from the run's clock.
//
// Rates of return are yearly fractions; those above maxIRR or below minIRR (and those the solver
// cannot find) are none. A held security without any price makes the account's rate none: its
// value would enter the flows as zero and read as a near-total loss.
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryFindings.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingPortfolioSecurityItem;

class ORVPrimaryAccountInvestmentSummaryAspectOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    // Bars from the start to the end date, one per step of the rule; the holdings are valued at
    // the end date. The consumer is held weakly.
    ORVPrimaryAccountInvestmentSummaryAspectOperation(QString accountID, orv::Date barGraphStartDate, orv::Date barGraphEndDate,
                                                      ORVFDateRecurrenceRule recurrenceRule,
                                                      std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer);

    // The summary's own run: 25 monthly bars from the month 24 months back to the current one,
    // valued at the start of the next month.
    static std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperation>
    makeMonthly(QString accountID, const orv::Date& now, const orv::Calendar& calendar,
                std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer);

    const QString& accountID() const { return m_accountID; }
    const orv::Date& startDate() const { return m_startDate; }
    const orv::Date& endDate() const { return m_endDate; }
    const ORVFDateRecurrenceRule& recurrenceRule() const { return m_recurrenceRule; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    static constexpr double maxIRR() { return 10.0; }
    static constexpr double minIRR() { return -10.0; }
    // The rate when it lies within the bounds (the bounds included).
    static std::optional<double> boundedIRR(const std::optional<orv::Decimal>& rate);

    // The bar dates: the start, each step of the rule after it and before the end, the end.
    QList<orv::Date> barDates(const orv::Calendar& calendar);

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer() const { return m_consumer.lock(); }

    QString m_accountID;
    orv::Date m_startDate;
    orv::Date m_endDate;
    ORVFDateRecurrenceRule m_recurrenceRule;
    std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> m_consumer;
    Clock m_clock;
};
