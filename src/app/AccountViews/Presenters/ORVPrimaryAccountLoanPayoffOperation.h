#pragma once
// The payoff of a loan account: its payment schedule from the day after its last transaction (or
// from now, whichever is later), each payment handed to the consumer in schedule order, then the
// totals of interest and fees still to pay with the principal owed and the name of the payment
// frequency, then the end. A loan that cannot be amortized gets only the end. The consumer is
// called on the calculation thread. "Now" comes from the run's clock.
//
// What it tells its consumer and the models the loan summary builds from the payments are in
// ORVPrimaryAccountLoanPayments.
#include "AccountViews/Presenters/ORVPrimaryAccountLoanPayments.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanPayment.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVPrimaryAccountLoanPayoffOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    // The consumer is held weakly.
    ORVPrimaryAccountLoanPayoffOperation(QString accountID, std::weak_ptr<ORVPrimaryAccountLoanPayoffOperationConsumer> consumer);

    const QString& accountID() const { return m_accountID; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    // "Monthly payment", "Weekly payment", "Bi-Weekly payment", "Quarterly payment" (any
    // interval), "Annual payment" (any interval); none for any other interval or none.
    static std::optional<QString> paymentDescriptionForInterval(const std::optional<ORVFDateRecurrenceRule>& interval);

protected:
    // Always true; a cancelled run still ends with the totals it gathered.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    QString m_accountID;
    std::weak_ptr<ORVPrimaryAccountLoanPayoffOperationConsumer> m_consumer;
    Clock m_clock;
};
