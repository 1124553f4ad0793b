/*
 * Serves as the payment records' access point for one accounting context and cleans up when a bank
 * connection is deleted. The lookups pass a fetch function of the entity class to inContext, which
 * supplies the context; the inserts hand the shared context pointer on directly. The cleanup takes
 * two calls that share m_accountsToDelete: the "will" call notes the register account while the
 * bank information can still be found, and the "did" call uses that note to find and delete the
 * payment records.
 */
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "platform/store/ManagedObjectContext.h"

ORVCAccountingPaymentContextExtensionRef paymentContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingPaymentContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingPaymentExtensionId));
}

ORVCAccountingPaymentContextExtension::ORVCAccountingPaymentContextExtension(
    std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    : ORVCAccountingContextExtension(std::move(dataStoreExtension))
{
}

// ---- A bank connection is deleted ----

void ORVCAccountingPaymentContextExtension::willDeleteImportBankServiceAccountInfoWithId(const QString& infoId)
{
    // Has to run before the deletion, because afterwards the id no longer leads to the
    // information. Any missing link in the chain ends in a null account id, and then nothing is
    // noted. A second call for the same id replaces the first note.
    const auto accounting = accountingContext();
    const auto imports = accounting ? importContextExtension(*accounting) : nullptr;
    const auto info = imports ? imports->importBankServiceInfoForID(infoId) : nullptr;
    const QString accountId = info ? info->accountingAccountId() : QString();
    if (!accountId.isNull())
        m_accountsToDelete.insert(infoId, accountId);
}

void ORVCAccountingPaymentContextExtension::didDeleteImportBankServiceAccountInfoWithId(const QString& infoId)
{
    // The bank information is gone by now, so the note is the only way to the account. Without a
    // note, a payment account or a service, the records are left alone.
    const auto noted = m_accountsToDelete.constFind(infoId);
    const auto paymentAccount = noted != m_accountsToDelete.constEnd() ? paymentAccountInfoForPrimaryAccountId(noted.value()) : nullptr;
    const auto service = paymentAccount ? paymentAccount->paymentService() : nullptr;
    if (paymentAccount && service) {
        // Kept as a string of its own, because it is still needed after payments and schedules
        // have been deleted.
        const QString accountId = paymentAccount->primaryAccountId();
        // Matches by register account id, and a payment without a payer account never matches.
        // With payments paid from "A", from "B" and from no account, deleting the connection of
        // "A" removes only the first.
        auto paidFromAccount = [&](const ORVCAccountingOFXPaymentAccountInfoRef& payer) {
            return payer && payer->primaryAccountId() == accountId;
        };
        // Each matching object itself, not the first of its id: two payments may share an id, or
        // have none.
        for (const auto& payment : service->payments())
            if (paidFromAccount(payment->payerBankAccount()))
                payment->detachAndDelete();
        for (const auto& schedule : service->paymentSchedules())
            if (paidFromAccount(schedule->payerBankAccount()))
                schedule->detachAndDelete();
        // Comes last: the loops above recognise payments and schedules through their payer
        // account, which this call removes.
        service->removeOFXPaymentAccountInfoForAccountId(accountId);
    }
    // Removing an id that was never noted does nothing. The iterator from constFind must not be
    // used after this line.
    m_accountsToDelete.remove(infoId);
}

void ORVCAccountingPaymentContextExtension::removeOFXPaymentServiceWithId(const QString& paymentServiceId)
{
    const auto context = managedObjectContext();
    if (!context)
        return;
    // Takes the context by reference, hence the null check above.
    ORVCAccountingOFXPaymentService::deleteOFXPaymentServiceWithId(paymentServiceId, *context);
    // Runs whether or not a service had the id, and concerns the context as a whole, not just the
    // removed service.
    context->processPendingChanges();
}

// ---- Payees ----

QList<ORVCAccountingPayeeInfoRef> ORVCAccountingPaymentContextExtension::payeeInfos() const
{
    // The result type is spelled out because the compiler cannot deduce it from the arguments.
    // inContext adds the context as the last argument, so a fetch function used this way must take
    // it last, by reference.
    return inContext<QList<ORVCAccountingPayeeInfoRef>>(&ORVCAccountingPayeeInfo::fetchPayeeInfos);
}

QList<ORVCAccountingPayeeInfoRef> ORVCAccountingPaymentContextExtension::payeeInfosForName(const QString& name) const
{
    return inContext<QList<ORVCAccountingPayeeInfoRef>>(&ORVCAccountingPayeeInfo::fetchPayeeInfosForName, name);
}

// The error parameter has no name because it is not used; a name that could not be stored shows up
// in the log only.
ORVCAccountingPayeeInfoRef ORVCAccountingPaymentContextExtension::insertNewPayeeInfoWithName(const QString& name, orv::Error*)
{
    return ORVCAccountingPayeeInfo::insertNewPayeeInfo(name, managedObjectContext());
}

QList<ORVCAccountingPayeeRef> ORVCAccountingPaymentContextExtension::payees() const
{
    return inContext<QList<ORVCAccountingPayeeRef>>(&ORVCAccountingPayee::fetchPayees);
}

ORVCAccountingPayeeRef ORVCAccountingPaymentContextExtension::insertNewPayeeWithInfo(const ORVCAccountingPayeeInfoRef& info, orv::Error*)
{
    // The context's door asks for an information; the class operation also makes a payee without one.
    return info ? ORVCAccountingPayee::insertNewPayee(info, managedObjectContext()) : nullptr;
}

// ---- Payment services ----

ORVCAccountingOFXPaymentServiceRef ORVCAccountingPaymentContextExtension::paymentServiceForId(const QString& paymentServiceId) const
{
    return inContext<ORVCAccountingOFXPaymentServiceRef>(&ORVCAccountingOFXPaymentService::fetchPaymentServiceForId, paymentServiceId);
}

// The source id is chosen by the caller at insertion while the service's own id is generated, so
// the two lookups are not interchangeable.
ORVCAccountingOFXPaymentServiceRef ORVCAccountingPaymentContextExtension::paymentServiceForSourceId(const QString& sourceId) const
{
    return inContext<ORVCAccountingOFXPaymentServiceRef>(&ORVCAccountingOFXPaymentService::fetchPaymentServiceForSourceId, sourceId);
}

QList<ORVCAccountingOFXPaymentServiceRef> ORVCAccountingPaymentContextExtension::OFXPaymentServices() const
{
    return inContext<QList<ORVCAccountingOFXPaymentServiceRef>>(&ORVCAccountingOFXPaymentService::fetchPaymentServices);
}

// Does not look for an existing service here; a caller that wants one service per source asks
// paymentServiceForSourceId first.
ORVCAccountingOFXPaymentServiceRef
ORVCAccountingPaymentContextExtension::insertNewOFXPaymentServiceWithName(const QString& name, const QString& sourceId, orv::Error*)
{
    return ORVCAccountingOFXPaymentService::insertNewOFXPaymentService(name, sourceId, managedObjectContext());
}

// ---- Payment accounts, payee list, payments, schedules ----

QList<ORVCAccountingOFXPaymentAccountInfoRef> ORVCAccountingPaymentContextExtension::OFXPaymentAccountInfos() const
{
    return inContext<QList<ORVCAccountingOFXPaymentAccountInfoRef>>(&ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfos);
}

// The key is the register account's id, the same value that m_accountsToDelete notes, and not the
// bank's account number.
ORVCAccountingOFXPaymentAccountInfoRef
ORVCAccountingPaymentContextExtension::paymentAccountInfoForPrimaryAccountId(const QString& accountId) const
{
    return inContext<ORVCAccountingOFXPaymentAccountInfoRef>(
        &ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfoForPrimaryAccountId, accountId);
}

// Both arguments are strings, so swapping them compiles without a warning and simply searches for
// the wrong pair: the account number goes first, then the routing number.
ORVCAccountingOFXPaymentAccountInfoRef
ORVCAccountingPaymentContextExtension::paymentAccountInfoForBankAccountNumber(const QString& accountNumber,
                                                                              const QString& routingNumber) const
{
    return inContext<ORVCAccountingOFXPaymentAccountInfoRef>(
        &ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfoForBankAccountNumber, accountNumber, routingNumber);
}

// These are payee-list entries, not the payees that payees() gives; each entry points to a payee
// for its name and account numbers.
QList<ORVCAccountingOFXPayeeRef> ORVCAccountingPaymentContextExtension::OFXPayees() const
{
    return inContext<QList<ORVCAccountingOFXPayeeRef>>(&ORVCAccountingOFXPayee::fetchPayees);
}

ORVCAccountingOFXPayeeRef ORVCAccountingPaymentContextExtension::payeeForPayeeListId(const QString& payeeListId) const
{
    return inContext<ORVCAccountingOFXPayeeRef>(&ORVCAccountingOFXPayee::fetchPayeeForPayeeListId, payeeListId);
}

QList<ORVCAccountingOFXPaymentRef> ORVCAccountingPaymentContextExtension::OFXPayments() const
{
    return inContext<QList<ORVCAccountingOFXPaymentRef>>(&ORVCAccountingOFXPayment::fetchPayments);
}

// Payments may share an id or have none, so the result need not be the one payment meant. Code
// that must reach every match walks the service's payments, as the cleanup above does.
ORVCAccountingOFXPaymentRef ORVCAccountingPaymentContextExtension::paymentForPaymentId(const QString& paymentId) const
{
    return inContext<ORVCAccountingOFXPaymentRef>(&ORVCAccountingOFXPayment::fetchPaymentForPaymentId, paymentId);
}

QList<ORVCAccountingOFXPaymentScheduleRef> ORVCAccountingPaymentContextExtension::OFXPaymentSchedules() const
{
    return inContext<QList<ORVCAccountingOFXPaymentScheduleRef>>(&ORVCAccountingOFXPaymentSchedule::fetchPaymentSchedules);
}

// Null stands both for "no such schedule" and for "no context"; the caller cannot tell the two
// apart.
ORVCAccountingOFXPaymentScheduleRef
ORVCAccountingPaymentContextExtension::paymentScheduleForPaymentScheduleId(const QString& paymentScheduleId) const
{
    return inContext<ORVCAccountingOFXPaymentScheduleRef>(&ORVCAccountingOFXPaymentSchedule::fetchPaymentScheduleForPaymentScheduleId,
                                                          paymentScheduleId);
}
