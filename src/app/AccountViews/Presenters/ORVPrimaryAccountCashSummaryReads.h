#pragma once
// What the summary of a bank-type or credit-card account page reads of the model: before each run
// the document's calendar, the account's name and currency, the fiscal month's first day and the
// summary's saved periods; the run it starts; and the categories the spending chart may leave out.
// Main thread; each read waits for the context's queue and answers nothing without a context.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryFindings.h"

#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVPrimaryAccountSummaryPeriods;
namespace orv {
class Operation;
}

namespace ORVPrimaryAccountCashSummaryReads {

struct Read {
    orv::Calendar calendar; // the context's
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency; // none without the account or its currency
    QString accountName;
    qint64 fiscalDay = 1;
};
// Reads the account and restores `periods` from the document's saved report settings (so that a
// change saved elsewhere reaches the page).
Read read(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID, ORVPrimaryAccountSummaryPeriods& periods);

// One run of the bank summary (`bank`) or the credit-card summary, reporting to `consumer`, "now"
// fixed at `now`.
struct RunLimits {
    orv::Date remindersCutoff;
    QSet<QString> excludedSpendingAccountIDs;
    orv::Date spendingCutoff;
    orv::Date tagsCutoff;
};
std::shared_ptr<orv::Operation> makeRun(bool bank, const QString& accountID, const RunLimits& limits,
                                        std::weak_ptr<ORVPrimaryAccountBankSummaryAspectOperationConsumer> bankConsumer,
                                        std::weak_ptr<ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer> cardConsumer,
                                        const orv::Date& now);

// Every category as (full name, unique id), in the document's order.
QList<std::pair<QString, QString>> categories(const std::shared_ptr<ORVCAccountingContext>& context);

} // namespace ORVPrimaryAccountCashSummaryReads
