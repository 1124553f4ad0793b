/*
 * Applies bank answers about payees, payments and payment schedules to the stored model objects,
 * one transaction after another. Each process function finds the stored object by the server's id,
 * inserts it if needed, and hands it to an update step that copies the answer's fields. Payment
 * answers also touch the register: the matching line item's transaction is moved, numbered or
 * loses that item. The walks gather rejected transactions and the first insertion error in locals,
 * and one shared ending turns these into the result and decides about the sync token. Inside the
 * update steps order matters, since later writes are meant to override earlier ones.
 */
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>

namespace {

// Holds the register account's running balances while an answer moves and deletes its line items.
class PaymentProcessingBalanceHold {
public:
    // A null account is accepted and makes the hold do nothing, so the payment walk needs no
    // separate path when no register account was found.
    explicit PaymentProcessingBalanceHold(std::shared_ptr<ORVCAccountingPrimaryAccount> account) : m_account(std::move(account))
    {
        if (m_account)
            m_account->beginEditingLineItems();
    }
    // Runs on every way out of the walk, including the breaks after an error, so the begin call is
    // matched once. As a local of the caller it ends after the return expression, which means the
    // token has been handled by then.
    ~PaymentProcessingBalanceHold()
    {
        if (m_account)
            m_account->endEditingLineItems();
    }
    // A copy would call endEditingLineItems a second time for a single begin.
    PaymentProcessingBalanceHold(const PaymentProcessingBalanceHold&) = delete;
    PaymentProcessingBalanceHold& operator=(const PaymentProcessingBalanceHold&) = delete;

private:
    // Shared ownership keeps the account alive until the matching end call.
    std::shared_ptr<ORVCAccountingPrimaryAccount> m_account;
};

// The model's inserts answer none without saying why (only for a missing argument): the walk
// still needs an error to stop on.
orv::Error paymentProcessingInsertionError(const orv::Error& given, const char* what)
{
    // An error the model did supply wins; the Cocoa validation error below is only the fallback. A
    // caller may therefore pass an empty failure, as happens when there was no service to insert
    // into.
    if (given)
        return given;
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSValidationMissingMandatoryPropertyError,
                            QStringLiteral("The %1 could not be added to the bill-payment model.").arg(QString::fromLatin1(what)));
}

// The walk's end: the failed items' error, and the token unless an insertion failed.
template <typename StoreToken>
bool paymentProcessingFinish(const orv::Error& insertionError, const QList<ORVCOFXTransactionResponseRef>& failed, const QString& token,
                             StoreToken storeToken, orv::Error* error)
{
    // An insertion error outranks the rejected items: their list is not reported in that case, and
    // returning here leaves the stored token as it was.
    if (insertionError)
        return orv::setError(error, insertionError);
    orv::Error result;
    if (!failed.isEmpty()) {
        result = orv::Error(ORVSOFXPaymentErrorDomain, ORVSOFXPaymentErrorItemsFailed);
        result.setUserInfoValue(orv::NSLocalizedDescriptionKey,
                                QCoreApplication::translate("Localizable", "The bank reported errors for some bill-payment items."));
        result.setUserInfoValue(ORVSOFXPaymentUnderlyingObjectsKey, QVariant::fromValue(failed));
    }
    // Rejected items do not hold the token back; it is stored before their error is returned. Only
    // the literal "-1" is skipped, so an empty token does reach storeToken.
    if (token != QStringLiteral("-1"))
        storeToken(token);
    if (result)
        return orv::setError(error, result);
    // Success clears the caller's error, so a value left from an earlier call cannot be taken for
    // a failure of this one.
    orv::setError(error, orv::Error());
    return true;
}

// The payee made for an item whose payee the model does not know: the info (given, else a new one
// named "UNKNOWN PAYEE"), a payee with it, an OFX payee of the service with the list id.
ORVCAccountingOFXPayeeRef paymentProcessingUnknownPayee(ORVCAccountingPaymentContextExtension& extension,
                                                        const ORVCAccountingOFXPaymentServiceRef& service, const QString& payeeListId,
                                                        ORVCAccountingPayeeInfoRef info, orv::Error* error)
{
    orv::Error failure;
    // The insertion sits behind the && and is tried only when no info was handed in. The three
    // objects build on each other: the payee needs the info, and the OFX payee needs the payee.
    if (!info && !(info = extension.insertNewPayeeInfoWithName(ORVSUnknownPayeeName, &failure))) {
        orv::setError(error, paymentProcessingInsertionError(failure, "payee information"));
        return nullptr;
    }
    const ORVCAccountingPayeeRef payee = extension.insertNewPayeeWithInfo(info, &failure);
    if (!payee) {
        orv::setError(error, paymentProcessingInsertionError(failure, "payee"));
        return nullptr;
    }
    // Without a service nothing is inserted and the result is null, which is reported like a
    // failed insertion.
    ORVCAccountingOFXPayeeRef ofxPayee = service ? service->insertNewOFXPayeeWithPayeeListId(payeeListId, payee, &failure) : nullptr;
    if (!ofxPayee)
        orv::setError(error, paymentProcessingInsertionError(failure, "bill-payment payee"));
    return ofxPayee;
}

template <typename Kind, typename Object>
bool paymentProcessingIsKind(const std::shared_ptr<Object>& object)
{
    // A dynamic cast also accepts classes derived from Kind, and a null object gives false.
    return std::dynamic_pointer_cast<Kind>(object) != nullptr;
}

} // namespace

QList<ORVCOFXTransactionResponseRef> orvsPaymentErrorUnderlyingObjects(const orv::Error& error)
{
    // The code is checked as well as the domain, because ORVSOFXPaymentErrorNotConfirmed shares
    // the domain but concerns no list of rejected items.
    if (!error.is(ORVSOFXPaymentErrorDomain, ORVSOFXPaymentErrorItemsFailed))
        return {};
    // The QVariant must hold exactly the list type that paymentProcessingFinish stored. With a
    // missing key or another type, value() yields an empty list.
    return error.userInfo().value(ORVSOFXPaymentUnderlyingObjectsKey).value<QList<ORVCOFXTransactionResponseRef>>();
}

// ---- Tables ----

qint64 orvsPaymentStatusForProcessingStatus(qint32 processingStatus)
{
    // Numbers inside the range pass through unchanged, so 3 stays 3. Anything outside it, such as
    // -1, becomes None instead of reaching the model as a status it has no text for.
    return processingStatus >= ORVCOFXPaymentProcessingStatusNone && processingStatus <= ORVCOFXPaymentProcessingStatusCanceledOn
        ? processingStatus
        : ORVCOFXPaymentProcessingStatusNone;
}

// The results are the model's own numbering, which is not sorted by interval: four weeks is 3,
// twice monthly is 4 and monthly is 0. An unknown frequency also gives 0 and cannot be told from
// monthly afterwards.
qint64 orvsPaymentScheduleFrequencyForOFXFrequency(qint32 frequency)
{
    switch (frequency) {
    case ORVCOFXPaymentFrequencyWeekly:
        return 1;
    case ORVCOFXPaymentFrequencyBiweekly:
        return 2;
    case ORVCOFXPaymentFrequencyTwiceMonthly:
        return 4;
    case ORVCOFXPaymentFrequencyMonthly:
        return 0;
    case ORVCOFXPaymentFrequencyFourWeeks:
        return 3;
    case ORVCOFXPaymentFrequencyBimonthly:
        return 5;
    case ORVCOFXPaymentFrequencyQuarterly:
        return 6;
    case ORVCOFXPaymentFrequencySemiannually:
        return 7;
    case ORVCOFXPaymentFrequencyAnnually:
        return 8;
    default:
        return 0;
    }
}

// Examples: " 0042" gives 42, "+7" gives 7 and "12ab" gives 12, while "ab12", "-5", "0" and an
// empty text give none.
std::optional<qint64> orvsCheckNumberValue(const QString& text)
{
    // The leading integer of the text, as a number reader that stops at the first other
    // character takes it: blanks, an optional sign, digits.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'+' || trimmed[end] == u'-'))
        ++end;
    const qsizetype digitsStart = end;
    // QChar::isDigit also accepts decimal digits of other scripts; the comparison with 128 keeps
    // the scan to ASCII 0 to 9.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    // No digit was passed, so the text is empty, a lone sign, or starts with some other character.
    if (end == digitsStart)
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    // A run of digits too long for 64 bits clears ok and is treated like a text without a number,
    // not cut down to a smaller value.
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// ---- The steps ----

void updatePayeeInfo(ORVCAccountingPayeeInfo& info, const ORVCOFXPayeeAddressRef& address, const ORVCOFXBankAccountInfoRef& bankAccount)
{
    // Stands in for a missing address, so the setters below still run and overwrite every name and
    // address field. Callers that want to keep the stored address must check for one first, as
    // updatePayeeWithAddedPaymentResponse does.
    const ORVCOFXPayeeAddress none;
    const ORVCOFXPayeeAddress& from = address ? *address : none;
    info.setName(from.recipient());
    info.setStreet1(from.street1());
    info.setStreet2(from.street2());
    info.setStreet3(from.street3());
    info.setCity(from.city());
    info.setState(from.state());
    info.setPostalCode(from.postalCode());
    info.setCountryCode(from.countryCode());
    info.setPhone(from.phone());
    if (bankAccount) {
        info.setBankAccountType(bankAccount->accountType());
        info.setBankAccountId(bankAccount->accountNumber());
        info.setBankRoutingId(bankAccount->routingNumber());
        info.setBankAccountKey(bankAccount->accountKey());
        info.setBankBranchId(bankAccount->branchId());
    } else {
        // Clearing all five fields keeps the bank details of an earlier answer from staying beside
        // a newer address.
        info.setBankAccountType(ORVCOFXBankAccountTypeNone);
        info.setBankAccountId(QString());
        info.setBankRoutingId(QString());
        info.setBankAccountKey(QString());
        info.setBankBranchId(QString());
    }
}

void updatePayeeInfo(ORVCAccountingPayeeInfo& info, const ORVCOFXPayee& response)
{
    updatePayeeInfo(info, response.payeeAddress(), response.payeeBankAccount());
}

void updatePayeeInfo(ORVCAccountingPayeeInfo& info, const ORVCOFXPaymentInfo& response)
{
    updatePayeeInfo(info, response.payeeAddress(), response.payeeBankAccount());
}

namespace {

// Steps shared by payee and added-payment answers: the standard id with its scope, the days to
// pay, and the standard name winning over the address's recipient.
template <typename Response>
void paymentProcessingApplyStandardPayee(ORVCAccountingOFXPayee& payee, const Response& response)
{
    // Id and scope are written as a pair, and only when an id came. An answer without one leaves
    // the stored pair alone, and the same holds for the processing days and the name below.
    if (!response.payeeId().isEmpty()) {
        payee.setPayeeId(response.payeeId());
        payee.setPayeeIdScope(response.payeeIdScope());
    }
    if (response.minimumRequiredProcessingDays())
        payee.setMinimumProcessingDays(*response.minimumRequiredProcessingDays());
    // Must come after updatePayeeInfo, which sets the name to the address's recipient; in the
    // reverse order the recipient would replace the standard name.
    if (!response.standardPayeeName().isEmpty()) {
        if (const auto info = payee.payeeInfo())
            info->setName(response.standardPayeeName());
    }
}

} // namespace

// Example: with stored numbers A, B, C and an answer listing B and D, B is kept, A and C become
// stale, C's descriptor is turned into D, and A is removed. The descriptors are only sorted in the
// first loop and changed afterwards, so the list is not altered while it is walked.
void updatePayee(ORVCAccountingOFXPayee& payee, const ORVCOFXPayee& response)
{
    QStringList newNumbers = response.accountNumbers();
    QList<ORVCAccountingPayeeAccountDescriptorRef> stale;
    for (const ORVCAccountingPayeeAccountDescriptorRef& descriptor : payee.payeeAccountDescriptors()) {
        // One occurrence is struck out per matching descriptor. What is left in newNumbers after
        // the loop are the numbers that no descriptor covers yet.
        if (newNumbers.contains(descriptor->accountId()))
            newNumbers.removeOne(descriptor->accountId());
        else
            stale.append(descriptor);
    }
    for (const QString& number : std::as_const(newNumbers)) {
        if (!stale.isEmpty()) {
            const ORVCAccountingPayeeAccountDescriptorRef reused = stale.takeLast();
            reused->setAccountId(number);
            // The old name belonged to the number just replaced, so it must not carry over to the
            // new one.
            reused->setName(QString());
        } else {
            payee.addAccountNumber(number);
        }
    }
    // Whatever was not reused has no counterpart in the answer. Removal goes by account id, so it
    // has to follow the reuse loop, which changes those ids.
    for (const ORVCAccountingPayeeAccountDescriptorRef& descriptor : std::as_const(stale))
        payee.removeAccountNumber(descriptor->accountId());
    if (const auto info = payee.payeeInfo())
        updatePayeeInfo(*info, response);
    paymentProcessingApplyStandardPayee(payee, response);
}

void updatePayeeWithAddedPaymentResponse(ORVCAccountingOFXPayee& payee, const ORVCOFXScheduledPaymentBase& response)
{
    if (const ORVCOFXPaymentInfoRef& info = response.paymentInfo()) {
        // A payment names just the one account it pays to, so its number is added and the others
        // stay. Only updatePayee, which gets the payee's full list, removes numbers.
        if (!info->accountNumber().isEmpty())
            payee.addAccountNumber(info->accountNumber());
        // Without this check, a payment that refers to its payee by list id alone would blank the
        // stored name, address and bank fields.
        if (info->payeeAddress()) {
            if (const auto payeeInfo = payee.payeeInfo())
                updatePayeeInfo(*payeeInfo, *info);
        }
    }
    // Runs even without payment info, because the standard payee fields are read from the response
    // itself.
    paymentProcessingApplyStandardPayee(payee, response);
}

bool updatePayment(ORVCAccountingPaymentContextExtension& extension, const ORVCAccountingOFXPaymentRef& payment,
                   const ORVCOFXPayment& response, const orv::Date& statusDate, orv::Error* error)
{
    if (!payment)
        return true;
    const bool added = dynamic_cast<const ORVCOFXAddedPayment*>(&response) != nullptr;
    const bool modified = dynamic_cast<const ORVCOFXModifiedPayment*>(&response) != nullptr;
    // Every kind other than added or modified counts as a cancellation. Amount, due date, memo and
    // payee stay as stored, and the sync date serves as the status date too.
    if (!added && !modified) {
        payment->setLastStatusCheckDate(statusDate);
        payment->setStatusDate(statusDate);
        payment->setStatus(ORVCAccountingOFXPayment::Canceled);
        return true;
    }
    // An answer without payment info writes the defaults of an empty one over the stored amount,
    // due date, memo, reference and account number.
    const ORVCOFXPaymentInfo none;
    const ORVCOFXPaymentInfo& info = response.paymentInfo() ? *response.paymentInfo() : none;
    payment->setTransactionAmount(info.transactionAmount());
    payment->setDueDate(info.paymentDueDate());
    payment->setMemo(info.memo());
    payment->setBillerReferenceInfo(info.billerReferenceInfo());
    payment->setLastStatusCheckDate(statusDate);
    // The two dates differ in meaning: the check date is when the answer was handled, the status
    // date is the one the bank gives for the processing status.
    payment->setStatusDate(response.processingStatusDate());
    payment->setStatus(orvsPaymentStatusForProcessingStatus(response.processingStatus()));
    payment->setPayeeAccountNumber(info.accountNumber());
    // A modification ends here; payee, currency, schedule id and check number are taken only from
    // the answer that adds the payment.
    if (!added)
        return true;

    orv::Error failure;
    // A payee already set is kept. Otherwise the payment's own service is searched by list id, and
    // the test is repeated below because this search may find nothing.
    if (!payment->payee()) {
        if (const auto service = payment->paymentService()) {
            if (const auto known = service->payeeForPayeeListId(response.payeeListId()); known && !payment->setPayee(known, &failure))
                return orv::setError(error, failure);
        }
    }
    if (!payment->payee()) {
        // The last information of that name is reused.
        const QList<ORVCAccountingPayeeInfoRef> unknown = extension.payeeInfosForName(ORVSUnknownPayeeName);
        const ORVCAccountingOFXPayeeRef made = paymentProcessingUnknownPayee(extension, payment->paymentService(), response.payeeListId(),
                                                                             unknown.isEmpty() ? nullptr : unknown.last(), &failure);
        if (!made)
            return orv::setError(error, failure);
        if (!payment->setPayee(made, &failure))
            return orv::setError(error, failure);
    }
    // Also fills in a payee made just above. If the answer carries an address, its recipient
    // replaces the "UNKNOWN PAYEE" name, so a later search for that name no longer finds this
    // info.
    if (const auto payee = payment->payee())
        updatePayeeWithAddedPaymentResponse(*payee, response);
    payment->setCurrencyCode(response.currencyCode());
    payment->setPaymentScheduleId(response.paymentModelId());
    // Keeps the text as sent, leading zeros included. The register transaction gets the integer
    // form in processPaymentSyncResponse.
    payment->setCheckNumber(response.checkNumber());
    return true;
}

bool updatePaymentSchedule(ORVCAccountingPaymentContextExtension& extension, const ORVCAccountingOFXPaymentScheduleRef& schedule,
                           const ORVCOFXPaymentModel& response, const orv::Date&, orv::Error* error)
{
    if (!schedule)
        return true;
    // First and final amounts may differ from the regular one, so they come from the model itself,
    // while the recurring amount comes from its payment info.
    schedule->setFirstPaymentAmount(response.firstPaymentAmount());
    schedule->setFinalPaymentAmount(response.finalPaymentAmount());
    schedule->setTotalPayments(response.totalPayments());
    const ORVCOFXPaymentInfo none;
    const ORVCOFXPaymentInfo& info = response.paymentInfo() ? *response.paymentInfo() : none;
    schedule->setPaymentAmount(info.transactionAmount());
    // The due date in a payment model's info is that of the series' first payment, hence the start
    // date.
    schedule->setPaymentStartDate(info.paymentDueDate());
    schedule->setMemo(info.memo());
    schedule->setBillerReferenceInfo(info.billerReferenceInfo());
    schedule->setPayeeAccountNumber(info.accountNumber());
    schedule->setPaymentFrequency(orvsPaymentScheduleFrequencyForOFXFrequency(response.paymentFrequency()));
    // As with payments, a modification stops before payee and currency are touched.
    if (!dynamic_cast<const ORVCOFXAddedPaymentModel*>(&response))
        return true;

    orv::Error failure;
    if (!schedule->payee()) {
        // The payee is looked up through the whole extension here, whereas updatePayment asks the
        // payment's own service.
        if (const auto known = extension.payeeForPayeeListId(response.payeeListId()); known && !schedule->setPayee(known, &failure))
            return orv::setError(error, failure);
    }
    if (!schedule->payee()) {
        // A payment model always gets a new information of that name.
        const ORVCAccountingOFXPayeeRef made =
            paymentProcessingUnknownPayee(extension, schedule->paymentService(), response.payeeListId(), nullptr, &failure);
        if (!made)
            return orv::setError(error, failure);
        if (!schedule->setPayee(made, &failure))
            return orv::setError(error, failure);
    }
    if (const auto payee = schedule->payee())
        updatePayeeWithAddedPaymentResponse(*payee, response);
    schedule->setCurrencyCode(response.currencyCode());
    return true;
}

// ---- The entry points ----

bool processPayeeSyncResponse(ORVCAccountingPaymentContextExtension& extension, const ORVCOFXPayeeSyncResponse& response,
                              const ORVCAccountingOFXPaymentServiceRef& service, orv::Error* error)
{
    QList<ORVCOFXTransactionResponseRef> failed;
    orv::Error insertionError;
    for (const ORVCOFXPayeeTransactionResponseRef& transaction : response.payeeTransactions()) {
        if (transaction->transactionError()) {
            failed.append(transaction);
            continue;
        }
        const ORVCOFXPayeeRef& payee = transaction->payee();
        if (!payee)
            continue;
        // The list id decides between update and insert. An added payee that is already stored is
        // thus updated, not doubled, when the same answer is processed again.
        const ORVCAccountingOFXPayeeRef existing = extension.payeeForPayeeListId(payee->payeeListId());
        if (paymentProcessingIsKind<ORVCOFXDeletedPayee>(payee)) {
            if (existing) {
                // Removal goes through the service that holds the payee, which need not be the one
                // passed in. Deleting a payee that is not stored is no error.
                if (const auto own = existing->paymentService())
                    own->removeOFXPayeeForPayeeListId(existing->payeeListId());
            }
            continue;
        }
        if (existing) {
            updatePayee(*existing, *payee);
            continue;
        }
        orv::Error failure;
        // Gives the new info its first name, empty without an address. updatePayee below then
        // fills in the rest and may replace it with the standard name.
        const QString recipient = payee->payeeAddress() ? payee->payeeAddress()->recipient() : QString();
        const ORVCAccountingPayeeInfoRef info = extension.insertNewPayeeInfoWithName(recipient, &failure);
        if (!info) {
            insertionError = paymentProcessingInsertionError(failure, "payee information");
            break;
        }
        const ORVCAccountingPayeeRef modelPayee = extension.insertNewPayeeWithInfo(info, &failure);
        if (!modelPayee) {
            insertionError = paymentProcessingInsertionError(failure, "payee");
            break;
        }
        // Only this insertion needs the service passed in. With a null service, updates and
        // deletions still go through, but the first new payee stops the walk.
        const ORVCAccountingOFXPayeeRef made =
            service ? service->insertNewOFXPayeeWithPayeeListId(payee->payeeListId(), modelPayee, &failure) : nullptr;
        if (!made) {
            insertionError = paymentProcessingInsertionError(failure, "bill-payment payee");
            break;
        }
        updatePayee(*made, *payee);
    }
    return paymentProcessingFinish(
        insertionError, failed, response.token(),
        [&service](const QString& token) {
            if (service)
                service->setPayeeSyncToken(token);
        },
        error);
}

bool processPaymentSyncResponse(ORVCAccountingPaymentContextExtension& extension, const ORVCOFXPaymentSyncResponse& response,
                                const ORVCAccountingOFXPaymentAccountInfoRef& account, const orv::Date& syncDate, orv::Error* error)
{
    const auto context = extension.accountingContext();
    // Without context, account or register account the payments are still stored; only the steps
    // on the register are left out.
    const std::shared_ptr<ORVCAccountingPrimaryAccount> primary =
        context && account ? context->primaryAccountForId(account->primaryAccountId()) : nullptr;
    const PaymentProcessingBalanceHold hold(primary);
    QList<ORVCOFXTransactionResponseRef> failed;
    orv::Error insertionError;
    for (const ORVCOFXPaymentTransactionResponseRef& transaction : response.paymentTransactions()) {
        if (transaction->transactionError()) {
            failed.append(transaction);
            continue;
        }
        const ORVCOFXPaymentRef& payment = transaction->payment();
        if (!payment)
            continue;
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
        if (primary) {
            // The server's payment id ties a register line item to its payment. If several sources
            // carry the id, the last one decides.
            const auto sources =
                lineItemSourcesForTypeSourceIdentifier(*primary, kORVCAccountingLineItemSourceOFXPayment, payment->paymentId());
            if (sources && !sources->isEmpty())
                lineItem = sources->last()->lineItem();
        }
        // Asks the line item each time it is called, and gives null both without a line item and
        // for one without a transaction.
        const auto registerTransaction = [&lineItem] { return lineItem ? lineItem->transaction() : nullptr; };
        ORVCAccountingOFXPaymentRef stored = extension.paymentForPaymentId(payment->paymentId());
        const bool added = paymentProcessingIsKind<ORVCOFXAddedPayment>(payment);
        // The starting value covers cancellations: they skip the block below, so their line item
        // is deleted even if the payment itself is not stored.
        qint64 status = ORVCAccountingOFXPayment::Canceled;
        if (added || paymentProcessingIsKind<ORVCOFXModifiedPayment>(payment)) {
            if (!stored) {
                orv::Error failure;
                const auto service = account ? account->paymentService() : nullptr;
                stored = service ? service->insertNewOFXPaymentWithId(payment->paymentId(), account, &failure) : nullptr;
                // The error is only noted here. The register steps for this payment still run, and
                // the check at the end of the loop body stops the walk.
                if (!stored)
                    insertionError = paymentProcessingInsertionError(failure, "payment");
            }
            status = orvsPaymentStatusForProcessingStatus(payment->processingStatus());
            if (payment->processingStatusDate()) {
                // A refused date is logged and the walk goes on, so the register transaction may
                // keep its old date while the payment is updated.
                if (const auto moved = registerTransaction(); moved && !moved->setDate(*payment->processingStatusDate()))
                    ORVFLog("processPaymentSyncResponse: Cannot move the transaction of payment %1", payment->paymentId());
            }
        }
        if (stored) {
            // On failure the loop ends at once, before the check number and the deletion below.
            if (!updatePayment(extension, stored, *payment, syncDate, &insertionError))
                break;
            if (added && !payment->checkNumber().isEmpty()) {
                // Only positive integers reach the register. For "0042" the payment keeps that
                // text and the transaction gets 42; a text without a usable number is logged and
                // leaves the transaction's number alone.
                if (const std::optional<qint64> number = orvsCheckNumberValue(payment->checkNumber())) {
                    if (const auto numbered = registerTransaction())
                        (void)numbered->setCheckNumber(*number);
                } else {
                    ORVFLog("processPaymentSyncResponse: Cannot convert checkNumber to integer: %1", payment->checkNumber());
                }
            }
        }
        // A payment that did not go through must not count in the register. This comes last
        // because the date and check number steps reach the transaction through the line item.
        if (status == ORVCAccountingOFXPayment::NoFunds || status == ORVCAccountingOFXPayment::Failed
            || status == ORVCAccountingOFXPayment::Canceled) {
            if (const auto owner = registerTransaction())
                (void)owner->deleteLineItem(lineItem);
        }
        if (insertionError)
            break;
    }
    return paymentProcessingFinish(
        insertionError, failed, response.token(),
        [&account](const QString& token) {
            if (account)
                account->setPaymentSyncToken(token);
        },
        error);
}

bool processPaymentModelSyncResponse(ORVCAccountingPaymentContextExtension& extension, const ORVCOFXPaymentModelSyncResponse& response,
                                     const ORVCAccountingOFXPaymentAccountInfoRef& account, const orv::Date& syncDate, orv::Error* error)
{
    QList<ORVCOFXTransactionResponseRef> failed;
    orv::Error insertionError;
    for (const ORVCOFXPaymentModelTransactionResponseRef& transaction : response.paymentModelTransactions()) {
        if (transaction->transactionError()) {
            failed.append(transaction);
            continue;
        }
        const ORVCOFXPaymentModelRef& model = transaction->paymentModel();
        if (!model)
            continue;
        // Looked up for all kinds, since updating and removing both depend on whether the schedule
        // is stored.
        const ORVCAccountingOFXPaymentScheduleRef existing = extension.paymentScheduleForPaymentScheduleId(model->paymentModelId());
        if (paymentProcessingIsKind<ORVCOFXAddedPaymentModel>(model) || paymentProcessingIsKind<ORVCOFXModifiedPaymentModel>(model)) {
            if (existing) {
                if (!updatePaymentSchedule(extension, existing, *model, syncDate, &insertionError))
                    break;
                continue;
            }
            orv::Error failure;
            // A new schedule needs the account's service. Without an account the insertion counts
            // as failed, while schedules already stored can still be updated or removed.
            const auto service = account ? account->paymentService() : nullptr;
            const ORVCAccountingOFXPaymentScheduleRef made =
                service ? service->insertNewOFXPaymentScheduleWithId(model->paymentModelId(), account, &failure) : nullptr;
            if (!made) {
                insertionError = paymentProcessingInsertionError(failure, "payment schedule");
                break;
            }
            if (!updatePaymentSchedule(extension, made, *model, syncDate, &insertionError))
                break;
        } else if (paymentProcessingIsKind<ORVCOFXCanceledPaymentModel>(model)) {
            if (existing) {
                // Taken out through the schedule's own service; a cancelled model that was never
                // stored is passed over.
                if (const auto own = existing->paymentService())
                    own->removeOFXPaymentScheduleForId(model->paymentModelId());
            }
        }
    }
    return paymentProcessingFinish(
        insertionError, failed, response.token(),
        [&account](const QString& token) {
            if (account)
                account->setPaymentScheduleSyncToken(token);
        },
        error);
}
