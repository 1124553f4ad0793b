// The class operations of payments and schedules: the store-wide fetches, the insert that needs a
// service, and the deletes by a service's id or of one object.

#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;

namespace {

// One kind of object (payments or schedules) seen through its class operations.
struct PaymentClassKind {
    const char* name;
    // Arguments are the service, the id, the paying account and the book whose context receives
    // the object. The result is null when the insert is refused.
    std::function<orv::ManagedObjectRef(const ORVCAccountingOFXPaymentServiceRef&, const QString&,
                                        const ORVCAccountingOFXPaymentAccountInfoRef&, PaymentStoreBook&)>
        insert;
    std::function<QList<orv::ManagedObjectRef>(orv::ManagedObjectContext&)> fetchAll;
    std::function<orv::ManagedObjectRef(const QString&, orv::ManagedObjectContext&)> fetchById;
    // Deletes by id within the given service, in contrast to fetchById, which is given no service
    // and searches the whole store.
    std::function<void(const ORVCAccountingOFXPaymentServiceRef&, const QString&)> deleteById;
    std::function<void(const orv::ManagedObjectRef&)> deleteOne;
    std::function<QList<orv::ManagedObjectRef>(const ORVCAccountingOFXPaymentServiceRef&)> ofService;
    std::function<QString(const orv::ManagedObjectRef&)> idOf;
    // Like idOf, this follows the object without a null check, so pass only an existing object of
    // the same kind.
    std::function<ORVCAccountingOFXPaymentAccountInfoRef(const orv::ManagedObjectRef&)> payerOf;
};

// Copies a typed list into a list of base references, because lists of different element types do
// not convert into each other. The references still point to the same objects, so contains and ==
// go on comparing identity.
template <typename T>
QList<orv::ManagedObjectRef> paymentClassUntyped(const QList<std::shared_ptr<T>>& objects)
{
    return QList<orv::ManagedObjectRef>(objects.begin(), objects.end());
}

QList<PaymentClassKind> paymentClassKinds()
{
    using Payment = ORVCAccountingOFXPayment;
    using Schedule = ORVCAccountingOFXPaymentSchedule;
    // Each row is filled by position, so its lambdas must stay in the order of the struct's
    // members, and a new member needs an entry in both rows. Casting a null reference gives null
    // again, so deleteOne hands a null object on to the class operation.
    return {
        {"payments",
         [](const auto& service, const QString& id, const auto& account, PaymentStoreBook& book) {
             return orv::ManagedObjectRef(Payment::insertNewOFXPayment(service, id, account, book.moc()));
         },
         [](orv::ManagedObjectContext& context) { return paymentClassUntyped(Payment::fetchPayments(context)); },
         [](const QString& id, orv::ManagedObjectContext& context) {
             return orv::ManagedObjectRef(Payment::fetchPaymentForPaymentId(id, context));
         },
         [](const auto& service, const QString& id) { Payment::deleteOFXPayment(service, id); },
         [](const orv::ManagedObjectRef& object) { Payment::deleteOFXPayment(std::dynamic_pointer_cast<Payment>(object)); },
         [](const auto& service) { return paymentClassUntyped(service->payments()); },
         [](const orv::ManagedObjectRef& object) { return std::dynamic_pointer_cast<Payment>(object)->paymentId(); },
         [](const orv::ManagedObjectRef& object) { return std::dynamic_pointer_cast<Payment>(object)->payerBankAccount(); }},
        {"schedules",
         [](const auto& service, const QString& id, const auto& account, PaymentStoreBook& book) {
             return orv::ManagedObjectRef(Schedule::insertNewOFXPaymentSchedule(service, id, account, book.moc()));
         },
         [](orv::ManagedObjectContext& context) { return paymentClassUntyped(Schedule::fetchPaymentSchedules(context)); },
         [](const QString& id, orv::ManagedObjectContext& context) {
             return orv::ManagedObjectRef(Schedule::fetchPaymentScheduleForPaymentScheduleId(id, context));
         },
         [](const auto& service, const QString& id) { Schedule::deleteOFXPaymentSchedule(service, id); },
         [](const orv::ManagedObjectRef& object) { Schedule::deleteOFXPaymentSchedule(std::dynamic_pointer_cast<Schedule>(object)); },
         [](const auto& service) { return paymentClassUntyped(service->paymentSchedules()); },
         [](const orv::ManagedObjectRef& object) { return std::dynamic_pointer_cast<Schedule>(object)->paymentScheduleId(); },
         [](const orv::ManagedObjectRef& object) { return std::dynamic_pointer_cast<Schedule>(object)->payerBankAccount(); }},
    };
}

} // namespace

TEST(PaymentClassOperations, InsertsNeedAServiceAndFetchesSearchTheWholeStore)
{
    for (const PaymentClassKind& kind : paymentClassKinds()) {
        SCOPED_TRACE(kind.name);
        // A new book for each kind keeps the store-wide counts free of objects from the previous
        // round.
        PaymentStoreBook book;
        book.perform([&] {
            const auto first = book.service(QStringLiteral("First"), QStringLiteral("s1"));
            const auto second = book.service(QStringLiteral("Second"), QStringLiteral("s2"));
            const auto account = first->insertNewOFXPaymentAccountInfoWithAccountId(QStringLiteral("A1"), QStringLiteral("CHECKING"),
                                                                                    QString(), QString(), QString(), QString());
            // Without a service the insert must return null, even with a good id and account, and
            // the fetch after it shows that no half-made object stays in the store.
            EXPECT_FALSE(kind.insert(nullptr, QStringLiteral("X"), account, book));
            EXPECT_TRUE(kind.fetchAll(*book.moc()).isEmpty());

            const auto a = kind.insert(first, QStringLiteral("X"), account, book);
            // The same id as in the first service, which is allowed: ids are not kept unique
            // across the store. The next insert shows that an object may also have no id at all.
            const auto b = kind.insert(second, QStringLiteral("X"), nullptr, book);
            const auto noId = kind.insert(first, QString(), nullptr, book);
            ASSERT_TRUE(a && b && noId);
            EXPECT_EQ(kind.idOf(a), QStringLiteral("X"));
            EXPECT_EQ(kind.payerOf(a), account);
            const auto ofFirst = kind.ofService(first); // a set: no order
            EXPECT_EQ(ofFirst.size(), 2);
            EXPECT_TRUE(ofFirst.contains(a) && ofFirst.contains(noId));
            // This service has a single object, so comparing whole lists is fine although the
            // relationship has no order.
            EXPECT_EQ(kind.ofService(second), QList<orv::ManagedObjectRef>{b});

            EXPECT_EQ(kind.fetchAll(*book.moc()).size(), 3);
            // The last match of the whole store, across services; a null id finds the object without one.
            const auto found = kind.fetchById(QStringLiteral("X"), *book.moc());
            // Either of the two objects with id X is accepted, so the test does not depend on the
            // order of the fetch.
            EXPECT_TRUE(found == a || found == b);
            EXPECT_EQ(kind.fetchById(QString(), *book.moc()), noId);
            EXPECT_FALSE(kind.fetchById(QStringLiteral("Y"), *book.moc()));
            EXPECT_TRUE(book.moc()->save());
        });
    }
}

TEST(PaymentClassOperations, DeletingByIdTakesOnlyTheServicesFirstMatch)
{
    for (const PaymentClassKind& kind : paymentClassKinds()) {
        SCOPED_TRACE(kind.name);
        PaymentStoreBook book;
        book.perform([&] {
            const auto first = book.service(QStringLiteral("First"), QStringLiteral("s1"));
            const auto second = book.service(QStringLiteral("Second"), QStringLiteral("s2"));
            // Two objects with the same id in one service, to see that a delete by id takes one of
            // them and not both.
            const auto twinA = kind.insert(first, QStringLiteral("T"), nullptr, book);
            const auto twinB = kind.insert(first, QStringLiteral("T"), nullptr, book);
            const auto elsewhere = kind.insert(second, QStringLiteral("E"), nullptr, book);
            const auto noId = kind.insert(first, QString(), nullptr, book);
            ASSERT_TRUE(twinA && twinB && elsewhere && noId);

            // Another service's id, an empty id and an unknown one delete nothing.
            kind.deleteById(first, QStringLiteral("E"));
            // An object without an id does exist here, and fetchById would find it by a null id,
            // but deleting by a null id must leave it alone.
            kind.deleteById(first, QString());
            kind.deleteById(first, QStringLiteral("nope"));
            // With no service nothing may be deleted, although two objects carry the id T.
            kind.deleteById(nullptr, QStringLiteral("T"));
            book.moc()->processPendingChanges();
            // Both twins, the other service's object and the one without an id are all still
            // there.
            EXPECT_EQ(kind.fetchAll(*book.moc()).size(), 4);

            kind.deleteById(first, QStringLiteral("T"));
            book.moc()->processPendingChanges();
            const auto left = kind.ofService(first);
            EXPECT_EQ(left.size(), 2);
            EXPECT_TRUE(left.contains(noId));
            // Adding the two truth values gives 1 only if exactly one twin is left. Which one is
            // left open, since the service's objects have no order.
            EXPECT_EQ(left.contains(twinA) + left.contains(twinB), 1);
            EXPECT_EQ(kind.fetchAll(*book.moc()).size(), 3);

            // Deleting one given object needs neither its service nor its id. The null reference
            // after it must be ignored.
            kind.deleteOne(elsewhere);
            kind.deleteOne(nullptr);
            book.moc()->processPendingChanges();
            EXPECT_TRUE(kind.ofService(second).isEmpty());
            // What remains is one twin and the object without an id, both in the first service.
            EXPECT_EQ(kind.fetchAll(*book.moc()).size(), 2);
            EXPECT_TRUE(book.moc()->save());
        });
    }
}
