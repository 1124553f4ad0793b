/*
 * Turns a prepared payment record into a bank operation and the finished operation into a result,
 * a booking and an outcome. The caller runs the operation between makeAddOperation and
 * recordAddOutcome. A scheduled payment's record leaves the session and its id joins the pending
 * ids; a failed or cancelled one keeps its record, and cleanUpSession later uses this difference
 * to decide what to undo. The remaining functions choose the paying account and answer with the
 * name of the next step. Model access runs in the session's accounting context, while the mark of
 * the running submission is one variable for the whole process.
 */
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentBusinessDays.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Finance/Payments/ORVSOFXPaymentOperations.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The weak pointer does not keep the session alive, so the mark lapses by itself when the session
// is destroyed. There is no lock; it relies on use from the main thread.
std::weak_ptr<ORVMAssistantSession>& submissionRunningSession()
{
    static std::weak_ptr<ORVMAssistantSession> session;
    return session;
}

// The way from record to payment account goes through the paying line's register account; null
// when any link is missing. Call it inside the context's block.
std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo> submissionAccountInfo(const ORVPaymentSessionRecord& record,
                                                                           ORVCAccountingPaymentContextExtension& extension)
{
    const auto account = record.paymentLineItem ? record.paymentLineItem->account() : nullptr;
    return account ? extension.paymentAccountInfoForPrimaryAccountId(account->uniqueId()) : nullptr;
}

// The bank's check number as a number: its leading digits ("0042" is 42); none below 1.
std::optional<qint64> submissionCheckNumber(const QString& text)
{
    // "0042-7" gives 42; "A12" has no leading digits and "000" is 0, so both give none. Digits too
    // many for 64 bits clear ok and give none too.
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = leading.match(text);
    bool ok = false;
    const qint64 number = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    return ok && number >= 1 ? std::optional<qint64>(number) : std::nullopt;
}

// Runs inside the caller's context block, after the bank has accepted the payment. For that reason
// a refused check number, date or source is logged and never stops the booking, and both ways out
// record the pending id: losing it would leave a payment at the bank that the session knows
// nothing of.
void submissionBookPayment(ORVMAssistantSession& session, ORVCAccountingContext& context, ORVPaymentSessionRecord& record,
                           const QString& paymentId)
{
    ORVPaymentSessionData data(session);
    const auto extension = paymentContextExtension(context);
    const auto payment = extension ? extension->paymentForPaymentId(paymentId) : nullptr;
    // The bank may have set another due date than the one asked for; the requested date stays when
    // the bank gives none.
    if (payment && payment->dueDate())
        record.paymentDueDate = payment->dueDate();
    const auto lineItem = record.paymentLineItem;
    const auto transaction = lineItem && !lineItem->isDeleted() ? lineItem->transaction() : nullptr;
    // With the register transaction gone there is nothing to book into, so the id is kept without
    // a line item.
    if (!transaction) {
        data.addPendingPaymentId(paymentId);
        return;
    }
    orv::Error error;
    if (payment) {
        if (const auto number = submissionCheckNumber(payment->checkNumber())) {
            if (!transaction->setCheckNumber(QVariant::fromValue(*number), &error))
                ORVFLog("submitPayments: the check number %1 was refused: %2", payment->checkNumber(), error.localizedDescription());
        } else if (!payment->checkNumber().isEmpty()) {
            ORVFLog("submitPayments: Cannot convert checkNumber to integer: %1", payment->checkNumber());
        }
        // The date is set before the source is inserted below, because the source takes the
        // transaction's date.
        if (payment->statusDate() && !transaction->setDate(payment->statusDate(), &error))
            ORVFLog("submitPayments: the bank's date was refused: %1", error.localizedDescription());
    }
    if (!lineItem->insertNewSourceForType(QStringLiteral("ofxpayment"), paymentId, transaction->date(), lineItem->transactionAmount(),
                                          transaction->note(), 1, false))
        ORVFLog("submitPayments: the payment %1 already has a bank source", paymentId);
    // Only a memorized transaction without schedules is brought up to date with this payment; one
    // that has schedules is left as it is.
    if (const auto memorized = record.paymentTransactionTemplate; memorized && memorized->orderedScheduledTemplateSelectors().isEmpty())
        if (const auto templates = templateContextExtension(context)) {
            const auto updated =
                ORVCAccountingSchedulePosting(*templates).updateTransactionTemplate(memorized, orv::Date::now(), *lineItem, false, &error);
            // The update may return nothing, and the record then keeps the template it had.
            if (updated)
                record.paymentTransactionTemplate = updated;
        }
    // The line item's id goes along so that cleanUpSession can recognise this line as paid and
    // leave it alone.
    data.addPendingPaymentId(paymentId, lineItem->uniqueID());
}

bool submissionSignonRefused(const orv::Error& error)
{
    return orvcIsOFXSignonInvalidError(error);
}

} // namespace

orv::Error ORVPaymentSubmission::documentRefusal(const ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    return document && !ORVDocumentAccess(document).canWrite() ? ORVDocumentAccess::refusal() : orv::Error();
}

orv::Error ORVPaymentSubmission::commitSessionContext(ORVMAssistantSession& session)
{
    // Asked before the context is touched, so a document that cannot be written gives its own
    // refusal and not a commit error.
    if (orv::Error refused = documentRefusal(session); !refused.isNull())
        return refused;
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return ORVDocumentAccess::worded(orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    orv::Error error;
    bool committed = false;
    context->performBlockAndWait([&] { committed = context->commitChanges(&error); });
    if (committed)
        return {};
    // A commit can fail without filling in the error. Callers read a null error as success, so a
    // general write error stands in for it.
    return ORVDocumentAccess::worded(error.isNull() ? orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError) : error);
}

bool ORVPaymentSubmission::isRunning()
{
    // True only while a marked session is alive; a mark never set, cleared or outlived all read as
    // expired.
    return !submissionRunningSession().expired();
}

bool ORVPaymentSubmission::markRunning(const std::shared_ptr<ORVMAssistantSession>& session)
{
    // A null session is turned down because storing it would leave the mark expired, and the
    // caller would believe it held the submission.
    if (isRunning() || !session)
        return false;
    submissionRunningSession() = session;
    return true;
}

void ORVPaymentSubmission::clearRunning()
{
    submissionRunningSession().reset();
}

void ORVPaymentSubmission::removeFailedResults(ORVMAssistantSession& session)
{
    ORVPaymentSessionData data(session);
    // Only a scheduled payment's result carries an id, so this drops failed and cancelled results
    // alike. Their records are not touched and can be sent again.
    for (const auto& result : data.paymentSessionResults())
        if (result->paymentId.isEmpty())
            data.removePaymentSessionResult(result);
}

std::shared_ptr<orv::Operation> ORVPaymentSubmission::makeAddOperation(ORVMAssistantSession& session,
                                                                       const std::shared_ptr<ORVPaymentSessionRecord>& record,
                                                                       const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer)
{
    const auto context = orvSessionAccountingContext(session);
    if (!context || !record)
        return nullptr;
    std::shared_ptr<orv::Operation> operation;
    // The operation is only built here, from values read in the context; nothing is sent until the
    // caller runs it.
    context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*context);
        const auto info = extension ? submissionAccountInfo(*record, *extension) : nullptr;
        if (!info)
            return;
        const auto service = info->paymentService();
        const auto payee = extension->payeeForPayeeListId(record->payeeListId);
        const auto transaction = record->paymentLineItem ? record->paymentLineItem->transaction() : nullptr;
        ORVSPaymentData payment(record->paymentDueDate, record->paymentAmount(), record->paymentAccountNumber);
        payment.setMemo(transaction ? transaction->note() : QString());
        // The address goes only with a payee the bank does not know by its id.
        const auto address = payee && !payee->payeeId().isEmpty() ? nullptr : record->payeeAddress;
        operation = std::make_shared<ORVSOFXPaymentAddOperation>(ORVPaymentChallengeAnswerer::resolving(answerer), info->primaryAccountId(),
                                                                 record->payeeListId, address, nullptr, payment);
    });
    return operation;
}

ORVPaymentSubmission::Outcome ORVPaymentSubmission::recordAddOutcome(ORVMAssistantSession& session,
                                                                     const std::shared_ptr<ORVPaymentSessionRecord>& record,
                                                                     const std::shared_ptr<orv::Operation>& operation, bool finished)
{
    ORVPaymentSessionData data(session);
    auto result = std::make_shared<ORVPaymentResult>();
    result->paymentRecord = record;
    // The result joins the session before the outcome is known and is filled in afterwards through
    // the shared pointer, so each way out below leaves exactly one result for the record.
    data.addPaymentSessionResult(result);
    // Null for a missing operation or one of another type; the id and the error then both stay
    // empty, which ends in the branch for a payment that was not sent.
    const auto add = std::dynamic_pointer_cast<ORVSOFXPaymentAddOperation>(operation);
    // An unfinished operation is not asked for an id. The cancellation error gives the result its
    // text, and the record stays in the session.
    if (!finished) {
        result->paymentError = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSUserCancelledError,
                                                QCoreApplication::translate("", "The payment was not sent."));
        return Outcome::Cancelled;
    }
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return Outcome::Failed;
    // Failed is the starting value because a return inside the block leaves only the block; just
    // the last step changes it.
    Outcome outcome = Outcome::Failed;
    context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*context);
        const auto info = extension ? submissionAccountInfo(*record, *extension) : nullptr;
        orv::Error error;
        const QString paymentId = add ? add->resultingPaymentID(&error) : QString();
        // The error is checked before the id, so an empty id further down means that no error was
        // reported either.
        if (!error.isNull()) {
            result->paymentError = error;
            if (submissionSignonRefused(error) && info)
                data.setCredentialsForPaymentService(nullptr, info->paymentService().get());
            return;
        }
        // Status 0 still passes primaryAccountIDsForPayment but is not the active status, so
        // testPaymentsEnabled drops this account as the chosen one and answers "change-account".
        if (paymentId.isEmpty()) {
            // Nothing was sent: the account counts as not set up.
            if (info)
                info->setPaymentAccountStatus(0);
            return;
        }
        result->paymentId = paymentId;
        // Booking comes before the record's removal because it reads the record's line item and
        // template and writes the due date back to it.
        submissionBookPayment(session, *context, *record, paymentId);
        data.removePaymentSessionRecord(record);
        outcome = Outcome::Scheduled;
    });
    return outcome;
}

namespace {

// Undoes one unpaid payment: the caller's line item gets its date back; a transaction of the
// session's own goes whole.
void submissionUndo(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                    const QVariantMap& originalDates)
{
    // cleanUpSession can reach the same line item twice, as a selected one and through its record.
    // A transaction already deleted ends here, and a date already restored is merely set again.
    const auto transaction = lineItem && !lineItem->isDeleted() ? lineItem->transaction() : nullptr;
    if (!transaction)
        return;
    orv::Error error;
    // An entry under the line item's unique id marks it as the caller's. The return in this branch
    // is what keeps such a transaction from being deleted below.
    if (originalDates.contains(lineItem->uniqueID())) {
        if (!transaction->setDate(originalDates.value(lineItem->uniqueID()).value<orv::Date>(), &error))
            ORVFLog("A payment's line item did not get its date back: %1", error.localizedDescription());
        return;
    }
    if (!deleteTransaction(context, transaction, &error))
        ORVFLog("An unpaid payment's transaction was not removed: %1", error.localizedDescription());
}

} // namespace

void ORVPaymentSubmission::cleanUpSession(ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return;
    ORVPaymentSessionData data(session);
    const QVariantMap originalDates = session.data().value(ORVPaymentOriginalLineItemDatesKey).toMap();
    // Starts with the records still waiting and adds those of failed results that are not among
    // them, so that each record is undone once.
    QList<ORVPaymentSessionRecordRef> unpaid = data.paymentSessionRecords();
    bool anyScheduled = false;
    for (const auto& result : data.paymentSessionResults()) {
        anyScheduled = anyScheduled || !result->paymentId.isEmpty();
        if (result->paymentId.isEmpty() && result->paymentRecord && !unpaid.contains(result->paymentRecord))
            unpaid.append(result->paymentRecord);
    }
    context->performBlockAndWait([&] {
        // The line items handed in that never got a record keep their own dates too.
        for (const auto& lineItem : data.selectedPaymentLineItems())
            if (lineItem && !data.pendingPaymentIdsForLineItems().contains(lineItem->uniqueID()))
                submissionUndo(*context, lineItem, originalDates);
        for (const auto& record : unpaid) {
            submissionUndo(*context, record->paymentLineItem, originalDates);
            // The undo may have deleted these objects, and results can still hold the record, so
            // it must not go on pointing at them.
            record->paymentLineItem = nullptr;
            record->paymentTransactionTemplate = nullptr;
        }
    });
    // With nothing scheduled the undo is left uncommitted in the context.
    if (!anyScheduled)
        return;
    // Committed after the undo, so that the booked payments are saved without the transactions of
    // the unpaid ones. A failure can only be logged here, as the session is ending.
    const orv::Error error = commitSessionContext(session);
    if (!error.isNull())
        ORVFLog("The scheduled payments were not saved: %1", error.localizedDescription());
}

// The functions capture nothing and find what they need from their arguments, so they can outlive
// any session.
ORVPaymentAssistantSupport ORVPaymentSubmission::assistantSupport()
{
    ORVPaymentAssistantSupport support;
    support.earliestArrivalDate = [](const ORVCAccountingLineItem& lineItem) -> std::optional<orv::Date> {
        // Only a line item is given, so its accounting context is found through the managed object
        // context it lives in.
        const auto objects = lineItem.managedObjectContext();
        const auto context = objects ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*objects) : nullptr;
        const auto extension = context ? paymentContextExtension(*context) : nullptr;
        const auto account = lineItem.account();
        const auto info = extension && account ? extension->paymentAccountInfoForPrimaryAccountId(account->uniqueId()) : nullptr;
        const auto service = info ? info->paymentService() : nullptr;
        // Any missing link on the way, from context to payment service, ends here with no date.
        if (!service)
            return std::nullopt;
        // The time comes from the application environment and the calendar from the accounting
        // context, not straight from the system.
        return orvPaymentEarliestReceivedDate(context->contextCalendar(), ORVOnlineBankingModule::environment().now(), service.get());
    };
    support.accountPaysBills = [](ORVCAccountingContext& context, const QString& accountID) {
        return !accountID.isEmpty() && primaryAccountIDsForPayment(context).contains(accountID);
    };
    // The end code is ignored: a finished and a cancelled session are cleaned up alike, since the
    // results and pending ids already tell what was paid.
    support.cleanUp = [](ORVMAssistantSessionEndCode, ORVMAssistantSession* session) {
        if (session)
            cleanUpSession(*session);
    };
    return support;
}

namespace {

// The status of the account's payment account: 1 active, 2 available, 3 pending.
qint64 submissionAccountStatus(ORVCAccountingPaymentContextExtension& extension, const QString& accountID)
{
    // An account without payment account info reads as 0 and so never counts as active.
    const auto info = extension.paymentAccountInfoForPrimaryAccountId(accountID);
    return info ? info->paymentAccountStatus() : 0;
}

constexpr qint64 submissionActiveAccount = 1;

} // namespace

// Being listed means that an account can be chosen, not that it is active: statuses 0 and 2 pass
// as well. An account served by two services appears once, at its first place; testPaymentsEnabled
// depends on this, because a duplicate would make a single account look like a choice of two.
QStringList ORVPaymentSubmission::primaryAccountIDsForPayment(ORVCAccountingContext& context)
{
    QStringList ids;
    const auto extension = paymentContextExtension(context);
    for (const auto& service : extension ? extension->OFXPaymentServices() : QList<ORVCAccountingOFXPaymentServiceRef>())
        if (service->serviceActive())
            for (const auto& info : service->paymentAccounts())
                if (info->paymentAccountStatus() != 3 && info->paymentAccountStatus() != 4)
                    if (const auto account = context.primaryAccountForId(info->primaryAccountId());
                        account && !ids.contains(account->uniqueId()))
                        ids.append(account->uniqueId());
    return ids;
}

QStringList ORVPaymentSubmission::primaryAccountIDsForPayment(ORVMAssistantSession& session)
{
    QStringList ids;
    const auto context = orvSessionAccountingContext(session);
    // Without a context the list stays empty, and callers rely on that: a non-empty list proves
    // that the session has a context.
    if (context)
        context->performBlockAndWait([&] { ids = primaryAccountIDsForPayment(*context); });
    return ids;
}

QString ORVPaymentSubmission::testPaymentsEnabled(ORVMAssistantSession& session)
{
    const QStringList accounts = primaryAccountIDsForPayment(session);
    if (accounts.isEmpty())
        return QStringLiteral("present-no-accounts");
    ORVPaymentSessionData data(session);
    const auto context = orvSessionAccountingContext(session);
    // Uses the context unchecked, which holds because an empty account list has already returned
    // above.
    const auto statusOf = [&](const QString& accountID) {
        qint64 status = 0;
        context->performBlockAndWait([&] {
            if (const auto extension = paymentContextExtension(*context))
                status = submissionAccountStatus(*extension, accountID);
        });
        return status;
    };
    const QString chosen = data.selectedPaymentAccountID();
    // An earlier choice is dropped when its account is no longer listed or not active, for example
    // when its status is 2.
    if (!chosen.isEmpty() && !(accounts.contains(chosen) && statusOf(chosen) == submissionActiveAccount))
        data.setSelectedPaymentAccountID(QString());
    // Read again after the possible reset, so only a choice that passed the check leads straight
    // on.
    if (!data.selectedPaymentAccountID().isEmpty())
        return QStringLiteral("collect-info");
    // One active account needs no question. Two active ones, or a single one with status 2, go on
    // to "change-account".
    if (accounts.size() == 1 && statusOf(accounts.first()) == submissionActiveAccount) {
        data.setSelectedPaymentAccountID(accounts.first());
        return QStringLiteral("collect-info");
    }
    return QStringLiteral("change-account");
}

QString ORVPaymentSubmission::testPaymentsEnabledForSelectedLineItems(ORVMAssistantSession& session)
{
    ORVPaymentSessionData data(session);
    // Emptied before any return, so that no line items from an earlier pass remain listed as
    // invalid.
    data.setSelectedInvalidPaymentLineItems({});
    const QStringList accounts = primaryAccountIDsForPayment(session);
    if (accounts.isEmpty())
        return QStringLiteral("present-no-accounts");
    QList<ORVPaymentSessionData::LineItemRef> valid, invalid;
    const auto context = orvSessionAccountingContext(session);
    // The context needs no check here, since accounts were found through it.
    context->performBlockAndWait([&] {
        for (const auto& lineItem : data.selectedPaymentLineItems()) {
            // A null line item or one without an account counts as invalid. With accounts A and B
            // able to pay, items on A, C and B split into A and B as valid and C as invalid, and
            // the answer is "present-warning".
            const auto account = lineItem ? lineItem->account() : nullptr;
            (account && accounts.contains(account->uniqueId()) ? valid : invalid).append(lineItem);
        }
    });
    // The selection itself shrinks to the valid items, so a second pass with the same accounts
    // answers "continue". It may end up empty when no item qualifies.
    data.setSelectedPaymentLineItems(valid);
    data.setSelectedInvalidPaymentLineItems(invalid);
    return invalid.isEmpty() ? QStringLiteral("continue") : QStringLiteral("present-warning");
}
