#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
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

void ORVCAccountingOFXPaymentSchedule::setPaymentFrequency(qint64 frequency)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(PaymentFrequencySlot, frequency, &failure), "frequency of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setPaymentStartDate(const std::optional<orv::Date>& date)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(PaymentStartDateSlot, date ? QVariant::fromValue(*date) : QVariant(), &failure),
                     "start date of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setTotalPayments(std::optional<qint64> total)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(TotalPaymentsSlot, total ? QVariant(*total) : QVariant(), &failure),
                     "number of payments of a schedule");
}

bool ORVCAccountingOFXPaymentSchedule::calendarUnitForPaymentFrequency(qint64 frequency, orv::CalendarUnit* unit, qint64* multiplier)
{
    struct Step {
        orv::CalendarUnit unit;
        qint64 multiplier;
    };
    static constexpr Step steps[] = {
        {orv::CalendarUnitMonth, 1},   {orv::CalendarUnitWeek, 1}, {orv::CalendarUnitWeek, 2},
        {orv::CalendarUnitWeek, 4},    {orv::CalendarUnitDay, 15}, {orv::CalendarUnitMonth, 2},
        {orv::CalendarUnitQuarter, 1}, {orv::CalendarUnitMonth, 6}, {orv::CalendarUnitYear, 1},
    };
    if (frequency < 0 || frequency >= qint64(std::size(steps)))
        return false;
    if (unit)
        *unit = steps[frequency].unit;
    if (multiplier)
        *multiplier = steps[frequency].multiplier;
    return true;
}

std::optional<orv::Date> ORVCAccountingOFXPaymentSchedule::paymentEndDate() const
{
    const auto total = totalPayments();
    const auto start = paymentStartDate();
    orv::CalendarUnit unit = orv::CalendarUnitMonth;
    qint64 multiplier = 1;
    if (!total || !start || !calendarUnitForPaymentFrequency(paymentFrequency(), &unit, &multiplier))
        return std::nullopt;
    const auto context = managedObjectContext();
    const auto accounting = context ? ORVCAccountingContext::accountingContextForManagedObjectContext(*context) : nullptr;
    if (!accounting)
        return std::nullopt;
    return orvfDateByAddingInterval(accounting->contextCalendar(), *total * multiplier, unit, start);
}
