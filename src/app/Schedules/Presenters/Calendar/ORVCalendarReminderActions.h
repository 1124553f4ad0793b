#pragma once
// What the calendar's reminder popover does to the document for one scheduled occurrence. A post
// or a skip in a document's window goes through the document's write bracket (ORVDocumentAccess):
// one commit, one undo step of the document named after it; a page outside a document's window
// writes in a new writable main-queue context of its calculation environment. The outcome says
// what happened, with the commit's error in words when it failed. Post and skip first check, in
// their context, that the occurrence is still due, so a reminder another window posted meanwhile
// is never posted twice. Main thread only.
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaries.h"

#include "platform/Error.h"

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCalculationEnvironment;
class ORVDocument;

namespace ORVCalendarReminderActions {

// Where a post or skip writes: the page's document (null outside a document's window) and its
// calculation environment.
struct Target {
    ORVDocument* document = nullptr;
    ORVCalculationEnvironment* environment = nullptr;
};

enum class Outcome {
    // The transaction was recorded (post) or the occurrence moved past (skip).
    Done,
    // Nothing to do: no schedule id, or (skip) a template without recurring transaction.
    Nothing,
    // The occurrence is no longer due (posted or skipped elsewhere): nothing written.
    NotDue,
    // The template yields no transaction (no account, the insertion refused): nothing written.
    NoTransaction,
    // The commit (or the processing of the event) failed: `error` says why; nothing written.
    Failed,
};

struct Result {
    Outcome outcome = Outcome::Nothing;
    orv::Error error;
};

// Posts the occurrence: a transaction from the template in the schedule's account on the
// summary's date, the event processed, one commit.
Result post(const Target& target, const ORVCalendarViewTransactionSummary& summary);
// Moves the schedule past the occurrence without a transaction, one commit.
Result skip(const Target& target, const ORVCalendarViewTransactionSummary& summary);

// A transaction inserted for a check, uncommitted, in a context of its own.
struct CheckDraft {
    std::shared_ptr<ORVCAccountingContext> context;
    QString lineItemID;
};
// Inserts the occurrence's transaction for printing its check; none when the template yields none.
std::optional<CheckDraft> insertTransactionForCheck(ORVCalculationEnvironment* environment,
                                                    const ORVCalendarViewTransactionSummary& summary);

// Writes only the check settings a first-time setup staged in the draft's context (never its
// transaction); false with the error when the commit fails.
bool commitCheckSettings(const CheckDraft& draft, orv::Error* error);

// Whether the occurrence can be paid online, in a document's window: the schedule's account pays
// bills and its template takes money out of it (a negative amount).
bool canPayOnline(const Target& target, const ORVCalendarViewTransactionSummary& summary);

// The occurrence's transaction drafted for paying it online, uncommitted, in a writing context of
// the document; the payment assistant books into a child of that context.
struct PaymentDraft {
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
};
// Drafts the payment's transaction; the outcome says why none was drafted (NotDue, NoTransaction,
// Failed with the reason in words).
Result draftPayment(const Target& target, const ORVCalendarViewTransactionSummary& summary, std::optional<PaymentDraft>* draft);
// Its payment was scheduled: the event processed and the draft, with what the assistant booked into
// it, committed as one step.
Result postPaidOccurrence(const Target& target, const PaymentDraft& draft, const ORVCalendarViewTransactionSummary& summary);

// The unique id of the schedule's transaction template in the context; empty when gone.
QString transactionTemplateIDForScheduleID(ORVCAccountingContext& context, const QString& scheduleID);

} // namespace ORVCalendarReminderActions
