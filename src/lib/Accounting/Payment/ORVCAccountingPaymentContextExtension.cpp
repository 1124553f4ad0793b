#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

template <typename T>
QList<std::shared_ptr<T>> paymentContextTyped(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<T>> typed;
    typed.reserve(objects.size());
    for (const auto& object : objects)
        if (auto one = std::dynamic_pointer_cast<T>(object))
            typed.append(std::move(one));
    return typed;
}

} // namespace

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

QList<orv::ManagedObjectRef> ORVCAccountingPaymentContextExtension::fetch(const QString& entityName, const QString& attribute,
                                                                          const QString& value) const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    orv::FetchRequest request(entityName);
    if (!attribute.isEmpty()) {
        // The attribute is one of this file's names, never outside input; the value goes in as an argument.
        request.setPredicate(value.isNull() ? orv::Predicate::predicateWithFormat(attribute + QStringLiteral(" == nil"))
                                            : orv::Predicate::predicateWithFormat(attribute + QStringLiteral(" == %@"), {value}));
    }
    const auto objects = orvcExecuteFetchRequest(*context, request);
    return objects ? *objects : QList<orv::ManagedObjectRef>();
}

orv::ManagedObjectRef ORVCAccountingPaymentContextExtension::lastMatch(const QString& entityName, const QString& attribute,
                                                                       const QString& value) const
{
    const auto objects = fetch(entityName, attribute, value);
    return objects.isEmpty() ? nullptr : objects.last();
}

// ---- A bank connection is deleted ----

void ORVCAccountingPaymentContextExtension::willDeleteImportBankServiceAccountInfoWithId(const QString& infoId)
{
    const auto accounting = accountingContext();
    const auto imports = accounting ? importContextExtension(*accounting) : nullptr;
    const auto info = imports ? imports->importBankServiceInfoForID(infoId) : nullptr;
    const QString accountId = info ? info->accountingAccountId() : QString();
    if (!accountId.isNull())
        m_accountsToDelete.insert(infoId, accountId);
}

void ORVCAccountingPaymentContextExtension::didDeleteImportBankServiceAccountInfoWithId(const QString& infoId)
{
    const auto noted = m_accountsToDelete.constFind(infoId);
    const auto paymentAccount = noted != m_accountsToDelete.constEnd() ? paymentAccountInfoForPrimaryAccountId(noted.value()) : nullptr;
    const auto service = paymentAccount ? paymentAccount->paymentService() : nullptr;
    if (paymentAccount && service) {
        const QString accountId = paymentAccount->primaryAccountId();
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
        service->removeOFXPaymentAccountInfoForAccountId(accountId);
    }
    m_accountsToDelete.remove(infoId);
}

void ORVCAccountingPaymentContextExtension::removeOFXPaymentServiceWithId(const QString& paymentServiceId)
{
    const auto context = managedObjectContext();
    if (!context)
        return;
    ORVCAccountingOFXPaymentService::deleteOFXPaymentServiceWithId(paymentServiceId, *context);
    context->processPendingChanges();
}

// ---- Payees ----

QList<ORVCAccountingPayeeInfoRef> ORVCAccountingPaymentContextExtension::payeeInfos() const
{
    return paymentContextTyped<ORVCAccountingPayeeInfo>(fetch(ORVCAccountingPayeeInfo::EntityName));
}

QList<ORVCAccountingPayeeInfoRef> ORVCAccountingPaymentContextExtension::payeeInfosForName(const QString& name) const
{
    return paymentContextTyped<ORVCAccountingPayeeInfo>(fetch(ORVCAccountingPayeeInfo::EntityName, QStringLiteral("pName"), name));
}

ORVCAccountingPayeeInfoRef ORVCAccountingPaymentContextExtension::insertNewPayeeInfoWithName(const QString& name, orv::Error*)
{
    return ORVCAccountingPayeeInfo::insertNewPayeeInfo(name, managedObjectContext());
}

QList<ORVCAccountingPayeeRef> ORVCAccountingPaymentContextExtension::payees() const
{
    return paymentContextTyped<ORVCAccountingPayee>(fetch(ORVCAccountingPayee::EntityName));
}

ORVCAccountingPayeeRef ORVCAccountingPaymentContextExtension::insertNewPayeeWithInfo(const ORVCAccountingPayeeInfoRef& info, orv::Error*)
{
    // The context's door asks for an information; the class operation also makes a payee without one.
    return info ? ORVCAccountingPayee::insertNewPayee(info, managedObjectContext()) : nullptr;
}

// ---- Payment services ----

ORVCAccountingOFXPaymentServiceRef ORVCAccountingPaymentContextExtension::paymentServiceForId(const QString& paymentServiceId) const
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(
        lastMatch(ORVCAccountingOFXPaymentService::EntityName, QStringLiteral("pPaymentServiceId"), paymentServiceId));
}

ORVCAccountingOFXPaymentServiceRef ORVCAccountingPaymentContextExtension::paymentServiceForSourceId(const QString& sourceId) const
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPaymentService>(
        lastMatch(ORVCAccountingOFXPaymentService::EntityName, QStringLiteral("pSourceId"), sourceId));
}

QList<ORVCAccountingOFXPaymentServiceRef> ORVCAccountingPaymentContextExtension::OFXPaymentServices() const
{
    return paymentContextTyped<ORVCAccountingOFXPaymentService>(fetch(ORVCAccountingOFXPaymentService::EntityName));
}

ORVCAccountingOFXPaymentServiceRef
ORVCAccountingPaymentContextExtension::insertNewOFXPaymentServiceWithName(const QString& name, const QString& sourceId, orv::Error*)
{
    return ORVCAccountingOFXPaymentService::insertNewOFXPaymentService(name, sourceId, managedObjectContext());
}

// ---- Payment accounts, payee list, payments, schedules ----

QList<ORVCAccountingOFXPaymentAccountInfoRef> ORVCAccountingPaymentContextExtension::OFXPaymentAccountInfos() const
{
    return paymentContextTyped<ORVCAccountingOFXPaymentAccountInfo>(fetch(ORVCAccountingOFXPaymentAccountInfo::EntityName));
}

ORVCAccountingOFXPaymentAccountInfoRef
ORVCAccountingPaymentContextExtension::paymentAccountInfoForPrimaryAccountId(const QString& accountId) const
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPaymentAccountInfo>(
        lastMatch(ORVCAccountingOFXPaymentAccountInfo::EntityName, QStringLiteral("pAccountingAccountId"), accountId));
}

ORVCAccountingOFXPaymentAccountInfoRef
ORVCAccountingPaymentContextExtension::paymentAccountInfoForBankAccountNumber(const QString& accountNumber,
                                                                              const QString& routingNumber) const
{
    const auto context = managedObjectContext();
    return context
        ? ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfoForBankAccountNumber(accountNumber, routingNumber, *context)
        : nullptr;
}

QList<ORVCAccountingOFXPayeeRef> ORVCAccountingPaymentContextExtension::OFXPayees() const
{
    return paymentContextTyped<ORVCAccountingOFXPayee>(fetch(ORVCAccountingOFXPayee::EntityName));
}

ORVCAccountingOFXPayeeRef ORVCAccountingPaymentContextExtension::payeeForPayeeListId(const QString& payeeListId) const
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPayee>(
        lastMatch(ORVCAccountingOFXPayee::EntityName, QStringLiteral("pPayeeListId"), payeeListId));
}

QList<ORVCAccountingOFXPaymentRef> ORVCAccountingPaymentContextExtension::OFXPayments() const
{
    return paymentContextTyped<ORVCAccountingOFXPayment>(fetch(ORVCAccountingOFXPayment::EntityName));
}

ORVCAccountingOFXPaymentRef ORVCAccountingPaymentContextExtension::paymentForPaymentId(const QString& paymentId) const
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPayment>(
        lastMatch(ORVCAccountingOFXPayment::EntityName, QStringLiteral("pPaymentId"), paymentId));
}

QList<ORVCAccountingOFXPaymentScheduleRef> ORVCAccountingPaymentContextExtension::OFXPaymentSchedules() const
{
    return paymentContextTyped<ORVCAccountingOFXPaymentSchedule>(fetch(ORVCAccountingOFXPaymentSchedule::EntityName));
}

ORVCAccountingOFXPaymentScheduleRef
ORVCAccountingPaymentContextExtension::paymentScheduleForPaymentScheduleId(const QString& paymentScheduleId) const
{
    return std::dynamic_pointer_cast<ORVCAccountingOFXPaymentSchedule>(
        lastMatch(ORVCAccountingOFXPaymentSchedule::EntityName, QStringLiteral("pPaymentScheduleId"), paymentScheduleId));
}
