#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Payment/ORVCAccountingPaymentFetching.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ContextNotification.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QHash>
#include <QReadWriteLock>

namespace {

// Clears an object's service, payer account and payee (in that order), then deletes it. The
// relationships are cleared first because a deleted object takes no more changes.
template <typename T>
void paymentDetachAndDelete(T& object)
{
    orv::Error failure;
    if (!object.setPaymentService(nullptr, &failure) || !object.setPayerBankAccount(nullptr, &failure)
        || !object.setPayee(nullptr, &failure))
        ORVFLog("Could not detach a %1 before deleting it: %2", object.className(), failure.debugDescription());
    if (const auto context = object.managedObjectContext())
        context->deleteObject(std::dynamic_pointer_cast<orv::ManagedObject>(object.shared_from_this()));
}

void paymentStoreText(orv::Error& failure, bool stored, const char* what)
{
    if (!stored)
        ORVFLog("Could not store the %1: %2", QString::fromLatin1(what), failure.debugDescription());
}

QVariant paymentTextValue(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// Inserts a payment or schedule and gives it its service, id and payer account, in that order.
template <typename T, typename SetId>
std::shared_ptr<T> paymentInsertForService(const ORVCAccountingOFXPaymentServiceRef& service, const QString& id, SetId setId,
                                           const ORVCAccountingOFXPaymentAccountInfoRef& paymentAccount,
                                           const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!service)
        return nullptr;
    auto object = std::dynamic_pointer_cast<T>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(T::EntityName, context));
    if (!object)
        return nullptr;
    orv::Error failure;
    if (!object->setPaymentService(service, &failure))
        ORVFLog("Could not give a %1 its service: %2", object->className(), failure.debugDescription());
    (object.get()->*setId)(id);
    if (!object->setPayerBankAccount(paymentAccount, &failure))
        ORVFLog("Could not give a %1 its account: %2", object->className(), failure.debugDescription());
    return object;
}

} // namespace

void ORVCAccountingOFXPayment::storeValue(int slot, const QVariant& value, const char* what)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(slot, value, &failure), what);
}

void ORVCAccountingOFXPayment::setDueDate(const std::optional<orv::Date>& date)
{
    storeValue(DueDateSlot, orvcVariant(date), "due date of a payment");
}

void ORVCAccountingOFXPayment::setTransactionAmount(const std::optional<orv::Decimal>& amount)
{
    storeValue(TransactionAmountSlot, orvcVariant(amount), "amount of a payment");
}

void ORVCAccountingOFXPayment::setMemo(const QString& memo)
{
    storeValue(MemoSlot, paymentTextValue(memo), "memo of a payment");
}

void ORVCAccountingOFXPayment::setBillerReferenceInfo(const QString& reference)
{
    storeValue(BillerReferenceInfoSlot, paymentTextValue(reference), "biller reference of a payment");
}

void ORVCAccountingOFXPayment::setCheckNumber(const QString& checkNumber)
{
    storeValue(CheckNumberSlot, paymentTextValue(checkNumber), "check number of a payment");
}

void ORVCAccountingOFXPayment::setLastStatusCheckDate(const std::optional<orv::Date>& date)
{
    storeValue(LastStatusCheckDateSlot, orvcVariant(date), "status check date of a payment");
}

void ORVCAccountingOFXPayment::setStatusDate(const std::optional<orv::Date>& date)
{
    storeValue(StatusDateSlot, orvcVariant(date), "status date of a payment");
}

void ORVCAccountingOFXPayment::setCurrencyCode(const QString& currencyCode)
{
    storeValue(CurrencyCodeSlot, paymentTextValue(currencyCode), "currency of a payment");
}

void ORVCAccountingOFXPayment::setPayeeAccountNumber(const QString& number)
{
    storeValue(PayeeAccountNumberSlot, paymentTextValue(number), "payee account number of a payment");
}

QList<ORVCAccountingOFXPaymentRef> ORVCAccountingOFXPayment::fetchPayments(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingOFXPayment>(context);
}

ORVCAccountingOFXPaymentRef ORVCAccountingOFXPayment::fetchPaymentForPaymentId(const QString& paymentId, orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingOFXPayment>(context, QStringLiteral("pPaymentId"), paymentId);
}

ORVCAccountingOFXPaymentRef ORVCAccountingOFXPayment::insertNewOFXPayment(const ORVCAccountingOFXPaymentServiceRef& service,
                                                                          const QString& paymentId,
                                                                          const ORVCAccountingOFXPaymentAccountInfoRef& paymentAccount,
                                                                          const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    return paymentInsertForService<ORVCAccountingOFXPayment>(service, paymentId, &ORVCAccountingOFXPayment::setPaymentId, paymentAccount,
                                                             context);
}

void ORVCAccountingOFXPayment::deleteOFXPayment(const ORVCAccountingOFXPaymentServiceRef& service, const QString& paymentId)
{
    if (service)
        deleteOFXPayment(orvcPaymentFirstWithId(service->payments(), paymentId, &ORVCAccountingOFXPayment::paymentId));
}

void ORVCAccountingOFXPayment::deleteOFXPayment(const ORVCAccountingOFXPaymentRef& payment)
{
    if (payment)
        payment->detachAndDelete();
}

void ORVCAccountingOFXPayment::setPaymentId(const QString& paymentId)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(PaymentIdSlot, paymentId.isNull() ? QVariant() : QVariant(paymentId), &failure),
                     "payment id");
}

void ORVCAccountingOFXPayment::setPaymentScheduleId(const QString& paymentScheduleId)
{
    orv::Error failure;
    paymentStoreText(
        failure, setStoredValueAt(PaymentScheduleIdSlot, paymentScheduleId.isNull() ? QVariant() : QVariant(paymentScheduleId), &failure),
        "schedule id of a payment");
}

void ORVCAccountingOFXPayment::setStatus(qint64 status)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(StatusSlot, status, &failure), "status of a payment");
}

std::shared_ptr<ORVCAccountingOFXPaymentSchedule> ORVCAccountingOFXPayment::paymentSchedule() const
{
    const QString scheduleId = paymentScheduleId();
    if (scheduleId != m_paymentScheduleIdSeen)
        m_paymentSchedule.reset();
    if (!m_paymentSchedule && !scheduleId.isNull()) {
        if (const auto service = paymentService())
            m_paymentSchedule = service->paymentScheduleForPaymentScheduleId(scheduleId);
    }
    m_paymentScheduleIdSeen = scheduleId;
    return m_paymentSchedule;
}

namespace {

struct PaymentDerivedKey {
    QStringList affecting;
    ORVCAccountingOFXPayment::DerivedValue value;
};

QReadWriteLock& paymentDerivedKeysLock()
{
    static QReadWriteLock lock;
    return lock;
}

QHash<QString, PaymentDerivedKey>& paymentDerivedKeys()
{
    static QHash<QString, PaymentDerivedKey> keys;
    return keys;
}

std::optional<PaymentDerivedKey> paymentDerivedKey(const QString& key)
{
    QReadLocker locker(&paymentDerivedKeysLock());
    const auto found = paymentDerivedKeys().constFind(key);
    return found == paymentDerivedKeys().cend() ? std::nullopt : std::optional(found.value());
}

} // namespace

void ORVCAccountingOFXPayment::addDerivedKey(const QString& key, const QStringList& affectingKeyPaths, DerivedValue value)
{
    QWriteLocker locker(&paymentDerivedKeysLock());
    paymentDerivedKeys().insert(key, PaymentDerivedKey{affectingKeyPaths, std::move(value)});
}

QVariant ORVCAccountingOFXPayment::valueForKey(const QString& key) const
{
    if (const auto derived = paymentDerivedKey(key); derived && derived->value)
        return derived->value(*this);
    return ORVCAccountingManagedObject::valueForKey(key);
}

QStringList ORVCAccountingOFXPayment::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (const auto derived = paymentDerivedKey(key))
        return derived->affecting;
    return ORVCAccountingManagedObject::keyPathsForValuesAffectingValueForKey(key);
}

void ORVCAccountingOFXPayment::willChangeValueForKey(const QString& key)
{
    if (key == u"pPaymentScheduleId" && !m_announcingSchedule) {
        m_announcingSchedule = true;
        ORVCAccountingManagedObject::willChangeValueForKey(QStringLiteral("paymentSchedule"));
        m_paymentSchedule.reset();
    }
    ORVCAccountingManagedObject::willChangeValueForKey(key);
}

void ORVCAccountingOFXPayment::didChangeValueForKey(const QString& key)
{
    ORVCAccountingManagedObject::didChangeValueForKey(key);
    if (key == u"pPaymentScheduleId" && m_announcingSchedule) {
        m_paymentSchedule.reset();
        m_paymentScheduleIdSeen = paymentScheduleId();
        m_announcingSchedule = false;
        ORVCAccountingManagedObject::didChangeValueForKey(QStringLiteral("paymentSchedule"));
    }
}

void ORVCAccountingOFXPayment::forgetScheduleIfItsIdChanged()
{
    // Undo, merge and refresh replace the stored id without announcing it.
    if (paymentScheduleId() == m_paymentScheduleIdSeen)
        return;
    ORVCAccountingManagedObject::willChangeValueForKey(QStringLiteral("paymentSchedule"));
    m_paymentSchedule.reset();
    m_paymentScheduleIdSeen = paymentScheduleId();
    ORVCAccountingManagedObject::didChangeValueForKey(QStringLiteral("paymentSchedule"));
}

void ORVCAccountingOFXPayment::listenToContextChanges()
{
    const auto context = managedObjectContext();
    if (!context || m_contextChangeToken >= 0)
        return;
    std::weak_ptr<orv::KeyValueCoding> weakSelf = weak_from_this();
    m_contextChangeToken =
        context->addObserver(orv::NSManagedObjectContextObjectsDidChangeNotification, [weakSelf](const orv::ContextNotification&) {
            if (const auto self = std::dynamic_pointer_cast<ORVCAccountingOFXPayment>(weakSelf.lock()))
                self->forgetScheduleIfItsIdChanged();
        });
    m_listenedContext = context;
}

void ORVCAccountingOFXPayment::stopListeningToContextChanges()
{
    if (m_contextChangeToken < 0)
        return;
    if (const auto context = m_listenedContext.lock())
        context->removeObserver(m_contextChangeToken);
    m_contextChangeToken = -1;
    m_listenedContext.reset();
}

ORVCAccountingOFXPayment::~ORVCAccountingOFXPayment()
{
    stopListeningToContextChanges();
}

void ORVCAccountingOFXPayment::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    m_paymentScheduleIdSeen = paymentScheduleId();
    listenToContextChanges();
}

void ORVCAccountingOFXPayment::awakeFromFetch()
{
    ORVCAccountingManagedObject::awakeFromFetch();
    m_paymentScheduleIdSeen = paymentScheduleId();
    listenToContextChanges();
}

void ORVCAccountingOFXPayment::awakeFromSnapshotEvents(int events)
{
    ORVCAccountingManagedObject::awakeFromSnapshotEvents(events);
    listenToContextChanges();
    forgetScheduleIfItsIdChanged();
}

void ORVCAccountingOFXPayment::willTurnIntoFault()
{
    stopListeningToContextChanges();
    ORVCAccountingManagedObject::willTurnIntoFault();
}

void ORVCAccountingOFXPayment::didTurnIntoFault()
{
    m_paymentSchedule.reset();
    m_paymentScheduleIdSeen.clear();
    ORVCAccountingManagedObject::didTurnIntoFault();
}

void ORVCAccountingOFXPayment::detachAndDelete()
{
    paymentDetachAndDelete(*this);
}

void ORVCAccountingOFXPaymentSchedule::setPaymentScheduleId(const QString& paymentScheduleId)
{
    orv::Error failure;
    paymentStoreText(
        failure, setStoredValueAt(PaymentScheduleIdSlot, paymentScheduleId.isNull() ? QVariant() : QVariant(paymentScheduleId), &failure),
        "schedule id");
}

void ORVCAccountingOFXPaymentSchedule::detachAndDelete()
{
    paymentDetachAndDelete(*this);
}

void ORVCAccountingOFXPaymentSchedule::storeValue(int slot, const QVariant& value, const char* what)
{
    orv::Error failure;
    paymentStoreText(failure, setStoredValueAt(slot, value, &failure), what);
}

void ORVCAccountingOFXPaymentSchedule::setCurrencyCode(const QString& currencyCode)
{
    storeValue(CurrencyCodeSlot, paymentTextValue(currencyCode), "currency of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setPaymentAmount(const std::optional<orv::Decimal>& amount)
{
    storeValue(PaymentAmountSlot, orvcVariant(amount), "amount of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setFirstPaymentAmount(const std::optional<orv::Decimal>& amount)
{
    storeValue(FirstPaymentAmountSlot, orvcVariant(amount), "first amount of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setFinalPaymentAmount(const std::optional<orv::Decimal>& amount)
{
    storeValue(FinalPaymentAmountSlot, orvcVariant(amount), "final amount of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setMemo(const QString& memo)
{
    storeValue(MemoSlot, paymentTextValue(memo), "memo of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setBillerReferenceInfo(const QString& reference)
{
    storeValue(BillerReferenceInfoSlot, paymentTextValue(reference), "biller reference of a schedule");
}

void ORVCAccountingOFXPaymentSchedule::setPayeeAccountNumber(const QString& number)
{
    storeValue(PayeeAccountNumberSlot, paymentTextValue(number), "payee account number of a schedule");
}

QList<ORVCAccountingOFXPaymentRef> ORVCAccountingOFXPaymentSchedule::payments() const
{
    return orvcPaymentTyped<ORVCAccountingOFXPayment>(objectsAt(PaymentsSlot));
}

QList<ORVCAccountingOFXPaymentScheduleRef> ORVCAccountingOFXPaymentSchedule::fetchPaymentSchedules(orv::ManagedObjectContext& context)
{
    return orvcPaymentFetch<ORVCAccountingOFXPaymentSchedule>(context);
}

ORVCAccountingOFXPaymentScheduleRef
ORVCAccountingOFXPaymentSchedule::fetchPaymentScheduleForPaymentScheduleId(const QString& paymentScheduleId,
                                                                           orv::ManagedObjectContext& context)
{
    return orvcPaymentFetchLast<ORVCAccountingOFXPaymentSchedule>(context, QStringLiteral("pPaymentScheduleId"), paymentScheduleId);
}

ORVCAccountingOFXPaymentScheduleRef ORVCAccountingOFXPaymentSchedule::insertNewOFXPaymentSchedule(
    const ORVCAccountingOFXPaymentServiceRef& service, const QString& paymentScheduleId,
    const ORVCAccountingOFXPaymentAccountInfoRef& paymentAccount, const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    return paymentInsertForService<ORVCAccountingOFXPaymentSchedule>(
        service, paymentScheduleId, &ORVCAccountingOFXPaymentSchedule::setPaymentScheduleId, paymentAccount, context);
}

void ORVCAccountingOFXPaymentSchedule::deleteOFXPaymentSchedule(const ORVCAccountingOFXPaymentServiceRef& service,
                                                                const QString& paymentScheduleId)
{
    if (service)
        deleteOFXPaymentSchedule(
            orvcPaymentFirstWithId(service->paymentSchedules(), paymentScheduleId, &ORVCAccountingOFXPaymentSchedule::paymentScheduleId));
}

void ORVCAccountingOFXPaymentSchedule::deleteOFXPaymentSchedule(const ORVCAccountingOFXPaymentScheduleRef& schedule)
{
    if (schedule)
        schedule->detachAndDelete();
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
        {orv::CalendarUnitMonth, 1},   {orv::CalendarUnitWeek, 1},  {orv::CalendarUnitWeek, 2},
        {orv::CalendarUnitWeek, 4},    {orv::CalendarUnitDay, 15},  {orv::CalendarUnitMonth, 2},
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
