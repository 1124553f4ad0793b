#pragma once
// What the loan and investment summaries of an account page read before each run: the
// document's calendar, the account's currency and the document's fiscal boundary; and the runs
// they start. Main thread.
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryFindings.h"
#include "AccountViews/Presenters/ORVPrimaryAccountLoanPayments.h"

#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
namespace orv {
class Operation;
}

namespace ORVPrimaryAccountSummaryReads {

struct Read {
    orv::Calendar calendar; // the context's
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency; // none without the account or its currency
    qint64 fiscalMonth = 1;
    qint64 fiscalDay = 1;
};
// Read on the context's queue (waiting for it).
Read read(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);

// The payoff run of the account, reporting to `consumer`, "now" from `clock`.
std::shared_ptr<orv::Operation> makePayoffRun(const QString& accountID,
                                              std::weak_ptr<ORVPrimaryAccountLoanPayoffOperationConsumer> consumer,
                                              std::function<orv::Date()> clock);

// The investment summary's monthly run of the account at `now`, reporting to `consumer`.
std::shared_ptr<orv::Operation> makeInvestmentRun(const QString& accountID, const orv::Date& now, const orv::Calendar& calendar,
                                                  std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer);

} // namespace ORVPrimaryAccountSummaryReads
