/*
 * Creates, finds, changes and deletes the payee records: a payee's information, the payee itself,
 * its account numbers and its entries in a service's payee list. An entry holds no name or account
 * numbers of its own; it reaches them through its payee, and the name through that payee's
 * information. Store failures are logged and not returned, so a caller gets its object even when
 * one of its values or links could not be set. The delete functions clear links first, then have
 * the object's own context delete it.
 */
#include "Accounting/Payment/ORVCAccountingPaymentFetching.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

// The failure comes by reference and is read only in the body, after the store call in the first
// argument has filled it. Passed by value it could be copied too early, because C++ does not fix
// the order in which arguments are evaluated.
void payeeLogFailure(bool done, const orv::Error& failure, const char* what)
{
    if (!done)
        ORVFLog("Could not %1: %2", QString::fromLatin1(what), failure.debugDescription());
}

// Keeps "no text" apart from "empty text": a null string becomes an invalid QVariant, while ""
// stays a string value.
QVariant payeeText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

// ---- Payee information ----

void ORVCAccountingPayeeInfo::setText(Slot slot, const QString& text)
{
    // One message serves every slot, so the log line tells the slots apart only as far as the
    // error's own description does.
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(slot, payeeText(text), &failure), failure, "store a part of a payee's information");
}

void ORVCAccountingPayeeInfo::setBankAccountType(qint64 type)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(BankAccountTypeSlot, type, &failure), failure, "store a payee's bank account type");
}

QList<ORVCAccountingPayeeInfoRef> ORVCAccountingPayeeInfo::fetchPayeeInfos(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingPayeeInfo>(context);
}

// Gives a list because names are not unique: insertNewPayeeInfo does not look for an information
// that already has the name.
QList<ORVCAccountingPayeeInfoRef> ORVCAccountingPayeeInfo::fetchPayeeInfosForName(const QString& name, orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingPayeeInfo>(context, QStringLiteral("pName"), name);
}

// A null name is refused before anything is inserted, so no nameless object is left behind; an
// empty name passes. The cast gives null if the new object is not of this class, which is why the
// entity classes are registered by the payment extension.
ORVCAccountingPayeeInfoRef ORVCAccountingPayeeInfo::insertNewPayeeInfo(const QString& name,
                                                                       const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (name.isNull())
        return nullptr;
    auto info = std::dynamic_pointer_cast<ORVCAccountingPayeeInfo>(insertNewObjectForEntityForName(EntityName, context));
    if (info)
        info->setText(NameSlot, name);
    return info;
}

// The payees stay and only lose their information; ORVCAccountingOFXPayee::name() then gives a
// null string for their entries.
void ORVCAccountingPayeeInfo::deletePayeeInfo(const ORVCAccountingPayeeInfoRef& info)
{
    if (!info)
        return;
    for (const auto& payee : orvcPaymentTyped<ORVCAccountingPayee>(info->objectsAt(PayeesSlot))) {
        // A fresh error for each payee keeps one payee's failure out of another's message. A
        // failure stops neither the loop nor the deletion after it.
        orv::Error failure;
        payeeLogFailure(payee->setPayeeInfo(nullptr, &failure), failure, "detach a payee from its information");
    }
    if (const auto context = info->managedObjectContext())
        context->deleteObject(info);
}

// ---- Payees ----

QList<ORVCAccountingPayeeAccountDescriptorRef> ORVCAccountingPayee::accountDescriptors() const
{
    return orvcPaymentTyped<ORVCAccountingPayeeAccountDescriptor>(objectsAt(PayeeAccountDescriptorsSlot));
}

// Adds a number once per payee. The comparison is on exact text, so "0123" and "123" are two
// accounts.
void ORVCAccountingPayee::addPayeeAccountWithId(const QString& accountId, const QString& name)
{
    if (accountId.isNull())
        return;
    // An existing descriptor is left as it is, name included: adding "123" with name "A" and then
    // "123" with name "B" leaves one descriptor, named "A".
    for (const auto& descriptor : accountDescriptors())
        if (descriptor->accountId() == accountId)
            return;
    (void)ORVCAccountingPayeeAccountDescriptor::insertNewPayeeAccountDescriptor(
        std::dynamic_pointer_cast<ORVCAccountingPayee>(shared_from_this()), accountId, name, managedObjectContext());
}

// shared_from_this() needs a payee that is already owned by a shared_ptr; on any other object it
// throws std::bad_weak_ptr.
void ORVCAccountingPayee::removePayeeAccountForId(const QString& accountId)
{
    ORVCAccountingPayeeAccountDescriptor::deletePayeeAccountDescriptor(std::dynamic_pointer_cast<ORVCAccountingPayee>(shared_from_this()),
                                                                       accountId);
}

QList<ORVCAccountingPayeeRef> ORVCAccountingPayee::fetchPayees(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingPayee>(context);
}

// The information may be null here, which gives a payee without one.
ORVCAccountingPayeeRef ORVCAccountingPayee::insertNewPayee(const ORVCAccountingPayeeInfoRef& info,
                                                           const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    auto payee = std::dynamic_pointer_cast<ORVCAccountingPayee>(insertNewObjectForEntityForName(EntityName, context));
    if (payee && info) {
        orv::Error failure;
        payeeLogFailure(payee->setPayeeInfo(info, &failure), failure, "give a new payee its information");
    }
    return payee;
}

// Clears only the link to the payee-list entry by hand; the information and the account
// descriptors are not touched by this function.
void ORVCAccountingPayee::deletePayee(const ORVCAccountingPayeeRef& payee)
{
    if (!payee)
        return;
    orv::Error failure;
    payeeLogFailure(payee->setObjectAt(OFXPayeeSlot, nullptr, &failure), failure, "detach a payee from its payee-list entry");
    if (const auto context = payee->managedObjectContext())
        context->deleteObject(payee);
}

// ---- Account descriptors ----

void ORVCAccountingPayeeAccountDescriptor::setAccountId(const QString& accountId)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(AccountIdSlot, payeeText(accountId), &failure), failure, "store a payee's account number");
}

void ORVCAccountingPayeeAccountDescriptor::setName(const QString& name)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(NameSlot, payeeText(name), &failure), failure, "store the name of a payee's account number");
}

QList<ORVCAccountingPayeeAccountDescriptorRef>
ORVCAccountingPayeeAccountDescriptor::fetchPayeeAccountDescriptors(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingPayeeAccountDescriptor>(context);
}

// Searches the descriptors of all payees. Two payees may hold the same number, since
// addPayeeAccountWithId compares within one payee only, so check the payee of the result where it
// matters.
ORVCAccountingPayeeAccountDescriptorRef
ORVCAccountingPayeeAccountDescriptor::fetchPayeeAccountDescriptorForAccountId(const QString& accountId, orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingPayeeAccountDescriptor>(context, QStringLiteral("pAccountId"), accountId);
}

// Checks neither for a null id nor for a duplicate; addPayeeAccountWithId does both before it
// calls this, so it is the way to add a number to a payee.
ORVCAccountingPayeeAccountDescriptorRef
ORVCAccountingPayeeAccountDescriptor::insertNewPayeeAccountDescriptor(const ORVCAccountingPayeeRef& payee, const QString& accountId,
                                                                      const QString& name,
                                                                      const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    auto descriptor = std::dynamic_pointer_cast<ORVCAccountingPayeeAccountDescriptor>(insertNewObjectForEntityForName(EntityName, context));
    if (!descriptor)
        return nullptr;
    descriptor->setAccountId(accountId);
    descriptor->setName(name);
    orv::Error failure;
    payeeLogFailure(descriptor->setPayee(payee, &failure), failure, "give a payee's account number its payee");
    return descriptor;
}

void ORVCAccountingPayeeAccountDescriptor::deletePayeeAccountDescriptor(const ORVCAccountingPayeeRef& payee, const QString& accountId)
{
    // Qt's == treats a null string as equal to an empty one, so without this check a null id would
    // match a descriptor whose id is empty or unset.
    if (!payee || accountId.isNull())
        return;
    // Looks only at this payee's descriptors, so the same number at another payee stays. The first
    // match ends the search.
    for (const auto& descriptor : payee->accountDescriptors())
        if (descriptor->accountId() == accountId) {
            deletePayeeAccountDescriptor(descriptor);
            return;
        }
}

// Works on the object itself, so it can also remove a descriptor without an id, which the overload
// by id cannot pick out.
void ORVCAccountingPayeeAccountDescriptor::deletePayeeAccountDescriptor(const ORVCAccountingPayeeAccountDescriptorRef& descriptor)
{
    if (!descriptor)
        return;
    orv::Error failure;
    payeeLogFailure(descriptor->setPayee(nullptr, &failure), failure, "detach a payee's account number");
    if (const auto context = descriptor->managedObjectContext())
        context->deleteObject(descriptor);
}

// ---- Payee-list entries ----

void ORVCAccountingOFXPayee::setPayeeListId(const QString& payeeListId)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(PayeeListIdSlot, payeeText(payeeListId), &failure), failure, "store a payee list id");
}

void ORVCAccountingOFXPayee::setPayeeId(const QString& payeeId)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(PayeeIdSlot, payeeText(payeeId), &failure), failure, "store a standard payee id");
}

void ORVCAccountingOFXPayee::setPayeeIdScope(qint64 scope)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(PayeeIdScopeSlot, scope, &failure), failure, "store a payee id scope");
}

void ORVCAccountingOFXPayee::setMinimumProcessingDays(qint64 days)
{
    orv::Error failure;
    payeeLogFailure(setStoredValueAt(MinimumProcessingDaysSlot, days, &failure), failure, "store a payee's processing days");
}

// Follows entry, payee, information, name. A break anywhere in the chain gives a null string, not
// an error.
QString ORVCAccountingOFXPayee::name() const
{
    const auto info = payeeInfo();
    return info ? info->name() : QString();
}

ORVCAccountingPayeeInfoRef ORVCAccountingOFXPayee::payeeInfo() const
{
    const auto entry = payee();
    return entry ? entry->payeeInfo() : nullptr;
}

QList<ORVCAccountingPayeeAccountDescriptorRef> ORVCAccountingOFXPayee::payeeAccountDescriptors() const
{
    const auto entry = payee();
    return entry ? entry->accountDescriptors() : QList<ORVCAccountingPayeeAccountDescriptorRef>();
}

// The number is added without a name, and nothing happens while the entry has no payee, so the
// payee has to be set first.
void ORVCAccountingOFXPayee::addAccountNumber(const QString& number)
{
    if (const auto entry = payee())
        entry->addPayeeAccountWithId(number, QString());
}

void ORVCAccountingOFXPayee::removeAccountNumber(const QString& number)
{
    if (const auto entry = payee())
        entry->removePayeeAccountForId(number);
}

QList<ORVCAccountingOFXPayeeRef> ORVCAccountingOFXPayee::fetchPayees(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingOFXPayee>(context);
}

// Searches the entries of every service, whereas deleteOFXPayee looks within one. If two services
// use the same list id, this may find the entry of either.
ORVCAccountingOFXPayeeRef ORVCAccountingOFXPayee::fetchPayeeForPayeeListId(const QString& payeeListId, orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingOFXPayee>(context, QStringLiteral("pPayeeListId"), payeeListId);
}

// Only the service is required; the list id and the payee are passed on unchecked. The steps are
// independent: after a failed one the rest still run, and the entry is returned.
ORVCAccountingOFXPayeeRef ORVCAccountingOFXPayee::insertNewOFXPayee(const ORVCAccountingOFXPaymentServiceRef& service,
                                                                    const QString& payeeListId, const ORVCAccountingPayeeRef& payee,
                                                                    const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!service)
        return nullptr;
    auto entry = std::dynamic_pointer_cast<ORVCAccountingOFXPayee>(insertNewObjectForEntityForName(EntityName, context));
    if (!entry)
        return nullptr;
    orv::Error failure;
    payeeLogFailure(entry->setPaymentService(service, &failure), failure, "give a payee-list entry its service");
    entry->setPayeeListId(payeeListId);
    payeeLogFailure(entry->setPayee(payee, &failure), failure, "give a payee-list entry its payee");
    return entry;
}

void ORVCAccountingOFXPayee::deleteOFXPayee(const ORVCAccountingOFXPaymentServiceRef& service, const QString& payeeListId)
{
    // As with account numbers, a null id would equal an empty one and could remove the wrong
    // entry.
    if (!service || payeeListId.isNull())
        return;
    for (const auto& entry : service->payees())
        if (entry->payeeListId() == payeeListId) {
            deleteOFXPayee(entry);
            return;
        }
}

void ORVCAccountingOFXPayee::deleteOFXPayee(const ORVCAccountingOFXPayeeRef& entry)
{
    if (!entry)
        return;
    // Detached first: a deleted object takes no more changes. The payee itself stays.
    orv::Error failure;
    // The && stops at the first failure, so the logged error belongs to the step that failed, and
    // the payee link is not tried if the service link could not be cleared. The deletion below
    // follows in either case.
    payeeLogFailure(entry->setPaymentService(nullptr, &failure) && entry->setPayee(nullptr, &failure), failure,
                    "detach a payee-list entry");
    if (const auto context = entry->managedObjectContext())
        context->deleteObject(entry);
}
