#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Clears an object's service, payer account and payee (in that order), then deletes it. The
// relationships are cleared first because a deleted object takes no more changes.
template <typename T>
void paymentDetachAndDelete(T& object)
{
    orv::Error failure;
    if (!object.setPaymentService(nullptr, &failure) || !object.setPayerBankAccount(nullptr, &failure) || !object.setPayee(nullptr, &failure))
        ORVFLog("Could not detach a %1 before deleting it: %2", object.className(), failure.debugDescription());
    if (const auto context = object.managedObjectContext())
        context->deleteObject(std::dynamic_pointer_cast<orv::ManagedObject>(object.shared_from_this()));
}

void paymentStoreText(orv::Error& failure, bool stored, const char* what)
{
    if (!stored)
        ORVFLog("Could not store the %1: %2", QString::fromLatin1(what), failure.debugDescription());
}

} // namespace

void ORVCAccountingOFXPayment::setPaymentId(const QString& paymentId)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(PaymentIdSlot, paymentId.isNull() ? QVariant() : QVariant(paymentId), &failure), "payment id");
}

void ORVCAccountingOFXPayment::setPaymentScheduleId(const QString& paymentScheduleId)
{
    orv::Error failure;
    paymentStoreText(failure,
                     setStoredValueAt(PaymentScheduleIdSlot, paymentScheduleId.isNull() ? QVariant() : QVariant(paymentScheduleId), &failure),
                     "schedule id of a payment");
}

void ORVCAccountingOFXPayment::detachAndDelete()
{
    paymentDetachAndDelete(*this);
}

void ORVCAccountingOFXPaymentSchedule::setPaymentScheduleId(const QString& paymentScheduleId)
{
    orv::Error failure;
    paymentStoreText(failure,
                     setStoredValueAt(PaymentScheduleIdSlot, paymentScheduleId.isNull() ? QVariant() : QVariant(paymentScheduleId), &failure),
                     "schedule id");
}

void ORVCAccountingOFXPaymentSchedule::detachAndDelete()
{
    paymentDetachAndDelete(*this);
}
