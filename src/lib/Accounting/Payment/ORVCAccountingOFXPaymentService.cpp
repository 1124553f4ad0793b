/*
 * Represents one bill payment service: its settings, and the accounts, payees, payments and
 * schedules that belong to it. Setters funnel through one store call that logs failures. Child
 * objects are created and deleted by static methods of their own classes, to which the service
 * passes itself and, for creation, its context. Lookups of children search the service's own
 * relationships, whereas services themselves are found by fetching from a context. Removing a
 * payment account also clears the payment line-item sources of the matching primary account.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "Accounting/Payment/ORVCAccountingPaymentFetching.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

namespace {

// The line-item sources that tie a register transaction to a bill payment.
const QString paymentServiceSourceType = QStringLiteral("ofxpayment");

} // namespace

// The id is generated on insertion only, so a service fetched later keeps the id it was stored
// with.
void ORVCAccountingOFXPaymentService::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    setText(PaymentServiceIdSlot, orvfGenerateUniqueId());
}

// A null string becomes an invalid QVariant, which clears the value; an empty, non-null string is
// stored as it is.
void ORVCAccountingOFXPaymentService::setText(int slot, const QString& text)
{
    setNumber(slot, text.isNull() ? QVariant() : QVariant(text));
}

// The single point where this class's setters write. It takes any QVariant, so text, flags and
// counts share the same error logging, and callers get no sign of a failed store.
void ORVCAccountingOFXPaymentService::setNumber(int slot, const QVariant& value)
{
    orv::Error failure;
    if (!setStoredValueAt(slot, value, &failure))
        ORVFLog("Could not store a value of a payment service: %1", failure.debugDescription());
}

void ORVCAccountingOFXPaymentService::setSourceId(const QString& sourceId)
{
    setText(SourceIdSlot, sourceId);
}
void ORVCAccountingOFXPaymentService::setName(const QString& name)
{
    setText(NameSlot, name);
}
void ORVCAccountingOFXPaymentService::setServiceActive(bool active)
{
    setNumber(ServiceActiveSlot, active);
}

// An absent, empty or malformed stored text gives an empty QUrl, so callers need to test only for
// that. Strict mode rejects malformed text instead of repairing it.
QUrl ORVCAccountingOFXPaymentService::url() const
{
    const QString text = stringAt(URLSlot);
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void ORVCAccountingOFXPaymentService::setUrl(const QUrl& url)
{
    // The fully encoded form is what the strict parse in url() can read back: a space in a path is
    // written as %20. An empty URL clears the slot.
    setText(URLSlot, url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded));
}

void ORVCAccountingOFXPaymentService::setOrg(const QString& org)
{
    setText(ORGSlot, org);
}
void ORVCAccountingOFXPaymentService::setFid(const QString& fid)
{
    setText(FIDSlot, fid);
}
void ORVCAccountingOFXPaymentService::setPayeeSyncToken(const QString& token)
{
    setText(PayeeSyncTokenSlot, token);
}
// The number is stored as given, with no range check here, so a negative count would be kept.
void ORVCAccountingOFXPaymentService::setMinimumCheckProcessingDays(qint64 days)
{
    setNumber(MinimumCheckProcessingDaysSlot, days);
}
void ORVCAccountingOFXPaymentService::setWithdrawalDaysOffset(qint64 days)
{
    setNumber(WithdrawalDaysOffsetSlot, days);
}
void ORVCAccountingOFXPaymentService::setCanAddPayees(bool canAdd)
{
    setNumber(CanAddPayeesSlot, canAdd);
}
void ORVCAccountingOFXPaymentService::setSyncMode(qint64 mode)
{
    setNumber(SyncModeSlot, mode);
}

// Builds a list of typed references from the relationship slot. The removal loops below walk such
// a list while the objects in it are being detached or deleted.
QList<ORVCAccountingOFXPaymentAccountInfoRef> ORVCAccountingOFXPaymentService::paymentAccounts() const
{
    return orvcPaymentTyped<ORVCAccountingOFXPaymentAccountInfo>(objectsAt(PaymentAccountsSlot));
}

QList<ORVCAccountingOFXPayeeRef> ORVCAccountingOFXPaymentService::payees() const
{
    return orvcPaymentTyped<ORVCAccountingOFXPayee>(objectsAt(PayeesSlot));
}

QList<ORVCAccountingOFXPaymentRef> ORVCAccountingOFXPaymentService::payments() const
{
    return orvcPaymentTyped<ORVCAccountingOFXPayment>(objectsAt(PaymentsSlot));
}

QList<ORVCAccountingOFXPaymentScheduleRef> ORVCAccountingOFXPaymentService::paymentSchedules() const
{
    return orvcPaymentTyped<ORVCAccountingOFXPaymentSchedule>(objectsAt(PaymentSchedulesSlot));
}

// ---- This service's objects ----

ORVCAccountingOFXPaymentAccountInfoRef ORVCAccountingOFXPaymentService::insertNewOFXPaymentAccountInfoWithAccountId(
    const QString& primaryAccountId, const QString& bankAccountType, const QString& bankAccountNumber, const QString& bankRoutingNumber,
    const QString& bankAccountKey, const QString& bankBranchId, orv::Error*)
{
    // shared_from_this() yields the base pointer, hence the cast. It also requires that a
    // shared_ptr already owns this service, so this and the similar methods below cannot be used
    // from a constructor.
    auto self = std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this());
    return ORVCAccountingOFXPaymentAccountInfo::insertNewOFXPaymentAccountInfo(self, primaryAccountId, bankAccountType, bankAccountNumber,
                                                                               bankRoutingNumber, bankAccountKey, bankBranchId,
                                                                               managedObjectContext());
}

// Works in two independent steps: clear the line-item sources on the primary account, then delete
// the payment account. If the id is empty, there is no accounting context, or no primary account
// is found, the first step is skipped and the second still runs.
void ORVCAccountingOFXPaymentService::removeOFXPaymentAccountInfoForAccountId(const QString& primaryAccountId)
{
    const auto context = managedObjectContext();
    const auto accounting = context ? ORVCAccountingContext::accountingContextForManagedObjectContext(*context) : nullptr;
    if (accounting && !primaryAccountId.isEmpty()) {
        if (const auto account = accounting->primaryAccountForId(primaryAccountId))
            (void)deleteAllLineItemSourcesForType(*account, paymentServiceSourceType);
    }
    ORVCAccountingOFXPaymentAccountInfo::deleteOFXPaymentAccountInfo(
        std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()), primaryAccountId);
}

// Goes through the id, not the object, so that the line-item sources are cleared too. Each call
// deletes at most one account, but the loop runs once per account: two accounts sharing an id lead
// to two calls.
void ORVCAccountingOFXPaymentService::removeAllOFXPaymentAccountInfos()
{
    for (const auto& account : paymentAccounts())
        removeOFXPaymentAccountInfoForAccountId(account->primaryAccountId());
}

// The payment account is handed on together with the service, and the new payment goes into the
// service's own context.
ORVCAccountingOFXPaymentRef
ORVCAccountingOFXPaymentService::insertNewOFXPaymentWithId(const QString& paymentId,
                                                           const ORVCAccountingOFXPaymentAccountInfoRef& paymentAccount, orv::Error*)
{
    return ORVCAccountingOFXPayment::insertNewOFXPayment(std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()),
                                                         paymentId, paymentAccount, managedObjectContext());
}

// Searches only this service's payments, so a payment with the same id under another service is
// not found.
ORVCAccountingOFXPaymentRef ORVCAccountingOFXPaymentService::paymentForPaymentId(const QString& paymentId) const
{
    return orvcPaymentFirstWithId(payments(), paymentId, &ORVCAccountingOFXPayment::paymentId);
}

void ORVCAccountingOFXPaymentService::removeOFXPaymentForId(const QString& paymentId)
{
    ORVCAccountingOFXPayment::deleteOFXPayment(std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()), paymentId);
}

// Passes the objects themselves instead of their ids, so payments with missing or duplicate ids
// are reached as well.
void ORVCAccountingOFXPaymentService::removeAllOFXPayments()
{
    for (const auto& payment : payments())
        ORVCAccountingOFXPayment::deleteOFXPayment(payment);
}

// Follows the same pattern as for payments: the schedule's class does the insertion, with this
// service as owner.
ORVCAccountingOFXPaymentScheduleRef ORVCAccountingOFXPaymentService::insertNewOFXPaymentScheduleWithId(
    const QString& paymentScheduleId, const ORVCAccountingOFXPaymentAccountInfoRef& paymentAccount, orv::Error*)
{
    return ORVCAccountingOFXPaymentSchedule::insertNewOFXPaymentSchedule(
        std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()), paymentScheduleId, paymentAccount,
        managedObjectContext());
}

ORVCAccountingOFXPaymentScheduleRef
ORVCAccountingOFXPaymentService::paymentScheduleForPaymentScheduleId(const QString& paymentScheduleId) const
{
    return orvcPaymentFirstWithId(paymentSchedules(), paymentScheduleId, &ORVCAccountingOFXPaymentSchedule::paymentScheduleId);
}

// The service is passed along with the id, which ties the deletion to this service instead of the
// whole context.
void ORVCAccountingOFXPaymentService::removeOFXPaymentScheduleForId(const QString& paymentScheduleId)
{
    ORVCAccountingOFXPaymentSchedule::deleteOFXPaymentSchedule(
        std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()), paymentScheduleId);
}

// Deletes by object, as for payments, so the result does not depend on schedule ids being unique.
void ORVCAccountingOFXPaymentService::removeAllOFXPaymentSchedules()
{
    for (const auto& schedule : paymentSchedules())
        ORVCAccountingOFXPaymentSchedule::deleteOFXPaymentSchedule(schedule);
}

// Matches the payee list id among this service's payees, not the id of the accounting payee.
ORVCAccountingOFXPayeeRef ORVCAccountingOFXPaymentService::payeeForPayeeListId(const QString& payeeListId) const
{
    return orvcPaymentFirstWithId(payees(), payeeListId, &ORVCAccountingOFXPayee::payeeListId);
}

// Links two things: the payee list id used for later lookups and the accounting payee it stands
// for.
ORVCAccountingOFXPayeeRef ORVCAccountingOFXPaymentService::insertNewOFXPayeeWithPayeeListId(const QString& payeeListId,
                                                                                            const ORVCAccountingPayeeRef& payee,
                                                                                            orv::Error*)
{
    return ORVCAccountingOFXPayee::insertNewOFXPayee(std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()),
                                                     payeeListId, payee, managedObjectContext());
}

void ORVCAccountingOFXPaymentService::removeOFXPayeeForPayeeListId(const QString& payeeListId)
{
    ORVCAccountingOFXPayee::deleteOFXPayee(std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(shared_from_this()), payeeListId);
}

// Removes this service's payee entries by object; the accounting payees passed in at insertion are
// not touched by this loop.
void ORVCAccountingOFXPaymentService::removeAllOFXPayees()
{
    for (const auto& payee : payees())
        ORVCAccountingOFXPayee::deleteOFXPayee(payee);
}

// ---- Class operations ----

QList<ORVCAccountingOFXPaymentServiceRef> ORVCAccountingOFXPaymentService::fetchPaymentServices(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingOFXPaymentService>(context);
}

// The key is the stored attribute that awakeFromInsert fills with the generated id, so a rename in
// the model has to be repeated here.
ORVCAccountingOFXPaymentServiceRef ORVCAccountingOFXPaymentService::fetchPaymentServiceForId(const QString& paymentServiceId,
                                                                                             orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingOFXPaymentService>(context, QStringLiteral("pPaymentServiceId"), paymentServiceId);
}

// Looks up by the id the caller supplied at insertion, as opposed to the generated service id.
ORVCAccountingOFXPaymentServiceRef ORVCAccountingOFXPaymentService::fetchPaymentServiceForSourceId(const QString& sourceId,
                                                                                                   orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingOFXPaymentService>(context, QStringLiteral("pSourceId"), sourceId);
}

// Name and source id must be non-null, though empty strings pass. No check is made for an existing
// service with the same source id, so a caller that wants one service per source has to fetch
// first. The service id is not set here, since awakeFromInsert assigns it.
ORVCAccountingOFXPaymentServiceRef
ORVCAccountingOFXPaymentService::insertNewOFXPaymentService(const QString& name, const QString& sourceId,
                                                            const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // Tested before the insertion, so a refused call leaves nothing behind in the context.
    if (name.isNull() || sourceId.isNull())
        return nullptr;
    auto service = std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(insertNewObjectForEntityForName(EntityName, context));
    if (service) {
        service->setName(name);
        service->setSourceId(sourceId);
    }
    return service;
}

// An unknown id gives a null service, which the shared delete method ignores, so deleting twice is
// harmless.
void ORVCAccountingOFXPaymentService::deleteOFXPaymentServiceWithId(const QString& paymentServiceId, orv::ManagedObjectContext& context)
{
    deleteOFXPaymentService(fetchPaymentServiceForId(paymentServiceId, context));
}

// Deletes the one service that the fetch returns, even if several carry the same source id.
void ORVCAccountingOFXPaymentService::deleteOFXPaymentServiceWithSourceId(const QString& sourceId, orv::ManagedObjectContext& context)
{
    deleteOFXPaymentService(fetchPaymentServiceForSourceId(sourceId, context));
}

// Deletes the service object alone and does not call the removal methods above. In particular, the
// line-item source cleanup in removeOFXPaymentAccountInfoForAccountId does not run from here. A
// service without a context is left as it is.
void ORVCAccountingOFXPaymentService::deleteOFXPaymentService(const ORVCAccountingOFXPaymentServiceRef& service)
{
    if (!service)
        return;
    if (const auto context = service->managedObjectContext())
        context->deleteObject(service);
}
