#pragma once
// Sending the prepared bill payments of a session, one at a time, and booking what the bank
// scheduled: the model side of the submit action. On the main thread, in the session's context.
//
// Only one submission runs in the whole application at a time. The mark that says so belongs to
// the session that set it: it is cleared when the submission ends, and also when that session
// goes away without the submission having ended.
#include "OnlineBanking/Presenters/ORVPaymentChallengeAnswerer.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <memory>

class ORVCAccountingContext;
class ORVPaymentSessionRecord;

namespace ORVPaymentSubmission {

// Commits the session's context; null on success, else the reason in words (the write path's
// refusal when the session's document cannot be written).
orv::Error commitSessionContext(ORVMAssistantSession& session);
// The write path's refusal when the session's document cannot be written (read-only, or closing);
// null when it can, or when the session has no document (a window of an engine alone). Asked
// before anything goes to the bank, so that the bank never holds a payment or a cancellation the
// document could not record.
orv::Error documentRefusal(const ORVMAssistantSession& session);

// ---- The one submission at a time ----
bool isRunning();
// Marks a submission of the session as running; false (nothing marked) while one runs.
bool markRunning(const std::shared_ptr<ORVMAssistantSession>& session);
void clearRunning();

// Removes the results without payment id (the failures of an earlier attempt).
void removeFailedResults(ORVMAssistantSession& session);

// The add operation of the record, its questions answered by the answerer; none when the record's
// paying account has no payment account (its result is then recorded as sent nowhere).
std::shared_ptr<orv::Operation> makeAddOperation(ORVMAssistantSession& session, const std::shared_ptr<ORVPaymentSessionRecord>& record,
                                                 const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer);

enum class Outcome {
    Scheduled, // the bank gave the payment an id: booked, the record left the session
    Failed, // refused, unconfirmed, or nothing sent: the record stays
    Cancelled, // the operation did not finish: the submission stops here
};
// Adds the record's result and books a scheduled payment into its transaction (the bank's due
// date, check number and date, the "ofxpayment" source, the memorized transaction without
// schedules, the pending ids). A refused sign-on removes the service's credentials from the
// session, so that the next payment asks again.
Outcome recordAddOutcome(ORVMAssistantSession& session, const std::shared_ptr<ORVPaymentSessionRecord>& record,
                         const std::shared_ptr<orv::Operation>& operation, bool finished);

// ---- Which account pays ----
// The unique ids of the accounts that can be chosen to pay: the payment accounts of the active
// services that are neither pending (3) nor 4, whose register account still exists.
QStringList primaryAccountIDsForPayment(ORVMAssistantSession& session);
// The same in a context, on its queue.
QStringList primaryAccountIDsForPayment(ORVCAccountingContext& context);
// A new payment from an account: "present-no-accounts" when none can pay; "collect-info" when the
// chosen account (kept only while it can pay and is active) or the only account, active, pays;
// else "change-account".
QString testPaymentsEnabled(ORVMAssistantSession& session);
// Paying register line items: "present-no-accounts" when no account can pay (nothing changed);
// else the line items whose account cannot pay move, in order, to the invalid ones, and the
// answer is "present-warning" when there were such, else "continue".
QString testPaymentsEnabledForSelectedLineItems(ORVMAssistantSession& session);

// What the module lends the session factory: whether an account can pay bills (one of the
// accounts above), the earliest arrival of a payment sent now from the
// line item's account (its service's processing days, weekends skipped), and the clean-up at the
// end of a payment session. The clean-up undoes what was not paid: a transaction the session made
// itself goes whole; a line item the caller handed in is never deleted, it only gets back the date
// it had before the maker and the preparation moved it. The records let go of their line items
// and memorized transactions, and the context is committed only when a payment got an id.
ORVPaymentAssistantSupport assistantSupport();
void cleanUpSession(ORVMAssistantSession& session);

} // namespace ORVPaymentSubmission
