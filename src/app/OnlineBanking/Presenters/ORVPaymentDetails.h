#pragma once
// The model side of the payment details screen: the payment being described is a withdrawal of
// the paying account in the session's context (title the payee, note the memo, its other line the
// category), made when the screen first loads; its due date, the earliest date the payee can
// receive it, the checks of the due date and the amount, the autofill from a memorized
// transaction (fields the user typed into are left alone) and the way on at Continue. Main
// thread, in the session's main-queue context.
#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingOFXPayee;
class ORVCAccountingOFXPaymentService;
class ORVCAccountingTransactionTemplate;
class ORVFNumberFormatter;

namespace ORVPaymentDetails {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;

// The largest amount a payment may have.
orv::Decimal maximumAmount();

// The session's selected record, or a new editable one, added to the records and selected; its
// transaction made (a withdrawal of "selectedPaymentAccountID" dated now, no amount) when it has
// none, and its due date set to the default when it has none.
ORVPaymentSessionRecordRef loadRecord(ORVMAssistantSession& session);

// The earliest arrival of a payment sent now from the record's account (its service's processing
// days); three days from now without payment account information.
orv::Date dueDateDefault(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);
// The start of the day of the earliest arrival at the record's listed payee (its own processing
// days), else of the default due date.
orv::Date minimumDueDate(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);
// Stores the due date and moves the transaction to the day its money leaves the account (for the
// default due date when none is given).
void setDueDate(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const std::optional<orv::Date>& dueDate);

// What the screen shows of the record.
struct Fields {
    QString accountName;
    QString payee;
    QString accountNumber;
    std::optional<orv::Date> dueDate;
    // "SPLIT" for a split, else the first other line's category name.
    QString category;
    bool split = false;
    bool categoryHasAccount = false;
    // None when zero.
    std::optional<orv::Decimal> amount;
    QString memo;
};
Fields fields(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);

void setPayee(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QString& payee);
void setMemo(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QString& memo);
// None (or zero) empties the amount.
void setAmount(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const std::optional<orv::Decimal>& amount);
// The account of the transaction's first other line, when it has other lines.
void setCategory(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const AccountRef& category);
// The unique id of the paying account (memorized transactions with a line there are not offered).
QString payingAccountID(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);

// A copy of the paying account's currency formatter whose minimum is the currency's smallest unit.
std::shared_ptr<ORVFNumberFormatter> amountFormatter(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);

// The due date is empty or not before the minimum.
bool dueDateIsOK(const std::optional<orv::Date>& dueDate, orv::Date minimum);
// The amount is empty (zero), or above zero and not above the maximum.
bool amountIsOK(const std::optional<orv::Decimal>& amount);
// The warning line under the fields; empty when both are fine.
QString alertString(bool dueDateOK, bool amountOK, const std::optional<orv::Decimal>& amount, orv::Date minimumDueDate,
                    const ORVFNumberFormatter* formatter);
// Whether the due date lies before the start of today.
bool dueDateIsInThePast(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);

// Fills the payment from a memorized transaction the payee names (none: what an earlier one
// filled is cleared), leaving alone what the user edited; the minimum due date follows the payee,
// and so does the due date unless the user chose it. Answers the new minimum due date.
orv::Date autoFill(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QString& payeeName,
                   const TemplateRef& transactionTemplate);

// The first listed payee of the service of the record's paying account whose name equals the
// name, ignoring case; none without a service.
std::shared_ptr<ORVCAccountingOFXPayee> listedPayeeForName(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record,
                                                           const QString& name);

// The first of the service's payees whose name equals the name, ignoring case; none without a
// service or a name. Inside the context's work.
std::shared_ptr<ORVCAccountingOFXPayee> payeeForName(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& name);
// The template a completion controller chose (none for anything else).
TemplateRef templateFromVariant(const QVariant& object);

// Continue: the payee looked up (its list id, its address from the session or the bank, its one
// account number), then "continue" when the bank knows the payee or the address is complete,
// "request-payee" otherwise; none when the payee, due date or a positive amount is missing.
std::optional<QString> routeAtContinue(ORVMAssistantSession& session, ORVPaymentSessionRecord& record);

} // namespace ORVPaymentDetails
