/*
 * Exercises the payment extension of an accounting context: its lookups, its inserts, what goes
 * when a payment service is deleted, and the entity mappings it builds from an archived model.
 * Tests on a PaymentStoreBook do their object work inside perform, calling the extension through
 * payments() and the managed object context through moc(). Tests that need bare objects, with one
 * attribute or none, make them through the two helpers at the top instead of the extension's
 * inserts. The mapping test has no book and works from a model archived in a temporary folder.
 */
#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/MappingModel.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;

namespace {

// Inserts an object of the entity with one string attribute set.
orv::ManagedObjectRef paymentContextObject(PaymentStoreBook& book, const QString& entity, const QString& key, const QString& value)
{
    auto object = ORVCAccountingManagedObject::insertNewObjectForEntityForName(entity, book.moc());
    EXPECT_TRUE(object);
    // An empty key leaves the object as inserted, which is how callers get one whose id attribute
    // was not set.
    if (object && !key.isEmpty()) {
        // A null string is passed as an invalid QVariant, not as a QVariant that holds a null
        // QString, so it stands for no value at all.
        EXPECT_TRUE(object->setValueForKey(value.isNull() ? QVariant() : QVariant(value), key));
    }
    return object;
}

// Gives a payment account, OFX payee, payment or schedule its service.
bool paymentContextAttach(const orv::ManagedObjectRef& object, const ORVCAccountingOFXPaymentServiceRef& service)
{
    // The casts find the class at run time because the caller holds a plain object reference. A
    // null object fails each cast and ends at false.
    if (auto account = std::dynamic_pointer_cast<ORVCAccountingOFXPaymentAccountInfo>(object))
        return account->setPaymentService(service);
    if (auto payee = std::dynamic_pointer_cast<ORVCAccountingOFXPayee>(object))
        return payee->setPaymentService(service);
    if (auto payment = std::dynamic_pointer_cast<ORVCAccountingOFXPayment>(object))
        return payment->setPaymentService(service);
    if (auto schedule = std::dynamic_pointer_cast<ORVCAccountingOFXPaymentSchedule>(object))
        return schedule->setPaymentService(service);
    // A payment service itself also ends here, so the lookup test skips the attach for that
    // entity.
    return false;
}

} // namespace

TEST(PaymentContextExtension, IsNoneWithoutThePaymentExtension)
{
    // The context is given the import extension alone, so there is no payment extension to find.
    booktest::Book book({std::make_shared<ORVCAccountingImportExtension>()});
    EXPECT_FALSE(paymentContextExtension(*book.context));
}

TEST(PaymentContextExtension, TheExtensionAnswersItsIdentity)
{
    ORVCAccountingPaymentExtension extension;
    EXPECT_EQ(extension.extensionIdentifier(), QStringLiteral("ORVCAccountingPaymentExtensionId"));
    // The mapping test at the end counts on this number: a source at version 1 is older than the
    // extension, one at version 2 is equal to it.
    EXPECT_EQ(extension.extensionVersion(), 2);
    EXPECT_EQ(extension.modelFileName(), QStringLiteral("ORVCAccountingPaymentDataModel"));
    EXPECT_EQ(extension.storeFileName(), QStringLiteral("payment.sql"));
    EXPECT_EQ(extension.configurationName(), QStringLiteral("payment"));
}

TEST(PaymentContextExtension, LookupsByIdAnswerTheLastMatchOfTheWholeDocument)
{
    PaymentStoreBook book;
    book.perform([&] {
        // One row per entity: the attribute that holds its id and the lookup that searches it. The
        // lookups return different classes, so each lambda converts its result to a plain object
        // reference and one loop can compare them all.
        struct Case {
            QString entity;
            QString key;
            std::function<orv::ManagedObjectRef(const QString&)> lookup;
        };
        auto& payments = book.payments();
        const QList<Case> cases = {
            {ORVCAccountingOFXPayee::EntityName, QStringLiteral("pPayeeListId"),
             [&](const QString& id) { return orv::ManagedObjectRef(payments.payeeForPayeeListId(id)); }},
            {ORVCAccountingOFXPayment::EntityName, QStringLiteral("pPaymentId"),
             [&](const QString& id) { return orv::ManagedObjectRef(payments.paymentForPaymentId(id)); }},
            {ORVCAccountingOFXPaymentSchedule::EntityName, QStringLiteral("pPaymentScheduleId"),
             [&](const QString& id) { return orv::ManagedObjectRef(payments.paymentScheduleForPaymentScheduleId(id)); }},
            {ORVCAccountingOFXPaymentAccountInfo::EntityName, QStringLiteral("pAccountingAccountId"),
             [&](const QString& id) { return orv::ManagedObjectRef(payments.paymentAccountInfoForPrimaryAccountId(id)); }},
            {ORVCAccountingOFXPaymentService::EntityName, QStringLiteral("pSourceId"),
             [&](const QString& id) { return orv::ManagedObjectRef(payments.paymentServiceForSourceId(id)); }},
        };
        // The source ids s1 and s2 stay clear of x1 to x3. The service row searches pSourceId, so
        // a shared value would break its first check, which expects no match.
        const auto first = book.service(QStringLiteral("First"), QStringLiteral("s1"));
        const auto second = book.service(QStringLiteral("Second"), QStringLiteral("s2"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entity.toStdString());
            EXPECT_FALSE(c.lookup(QStringLiteral("x1")));
            const auto one = paymentContextObject(book, c.entity, c.key, QStringLiteral("x1"));
            const auto other = paymentContextObject(book, c.entity, c.key, QStringLiteral("x2"));
            if (c.entity != ORVCAccountingOFXPaymentService::EntityName) {
                // Objects of two services: the lookup is not limited to one.
                EXPECT_TRUE(paymentContextAttach(one, first));
                EXPECT_TRUE(paymentContextAttach(other, second));
            }
            // The references are compared as pointers, so the lookup has to return the very object
            // inserted above, not an equal one.
            EXPECT_EQ(c.lookup(QStringLiteral("x1")), one);
            EXPECT_EQ(c.lookup(QStringLiteral("x2")), other);
            EXPECT_FALSE(c.lookup(QStringLiteral("x3")));
            // Two objects with one id: the last of the fetch.
            const auto twin = paymentContextObject(book, c.entity, c.key, QStringLiteral("x1"));
            // The request sets no sort order, so the test does not assume that the twin comes
            // last. It runs the same search itself, for example "pPaymentId == %@" with x1, and
            // takes the last object of that result as the expected one.
            orv::FetchRequest request(c.entity);
            request.setPredicate(orv::Predicate::predicateWithFormat(c.key + QStringLiteral(" == %@"), {QStringLiteral("x1")}));
            const auto fetched = orvcExecuteFetchRequest(*book.moc(), request);
            // The two matches are the first object and its twin, since the other object holds x2.
            // The check must come before last(), which needs a list that is not empty.
            ASSERT_TRUE(fetched && fetched->size() == 2);
            EXPECT_EQ(c.lookup(QStringLiteral("x1")), fetched->last());
            // Two objects with the same id must not make the save fail, so an id is not a unique
            // key in the store.
            EXPECT_TRUE(book.moc()->save());
        }
    });
}

TEST(PaymentContextExtension, ALookupByNoneFindsTheObjectsWithoutTheAttribute)
{
    PaymentStoreBook book;
    book.perform([&] {
        // With no payment in the store, a null id gives no object.
        EXPECT_FALSE(book.payments().paymentForPaymentId(QString()));
        // Two payments now exist, one without an id and one with p1. A null id has to pick the
        // first, so it is searched like any other value and does not simply end the lookup.
        const auto unnamed = paymentContextObject(book, ORVCAccountingOFXPayment::EntityName, QString(), QString());
        paymentContextObject(book, ORVCAccountingOFXPayment::EntityName, QStringLiteral("pPaymentId"), QStringLiteral("p1"));
        EXPECT_EQ(book.payments().paymentForPaymentId(QString()), unnamed);
    });
}

TEST(PaymentContextExtension, InsertsNeedTheirRequiredArguments)
{
    PaymentStoreBook book;
    book.perform([&] {
        auto& payments = book.payments();
        // Each of these four calls lacks one required argument: a name, an information object, a
        // service name or a source id.
        EXPECT_FALSE(payments.insertNewPayeeInfoWithName(QString()));
        EXPECT_FALSE(payments.insertNewPayeeWithInfo(nullptr));
        EXPECT_FALSE(payments.insertNewOFXPaymentServiceWithName(QString(), QStringLiteral("s")));
        EXPECT_FALSE(payments.insertNewOFXPaymentServiceWithName(QStringLiteral("Bank"), QString()));
        // A refused insert must also leave nothing behind in the context, which the null result
        // alone would not show.
        EXPECT_TRUE(payments.payeeInfos().isEmpty());
        EXPECT_TRUE(payments.payees().isEmpty());
        EXPECT_TRUE(payments.OFXPaymentServices().isEmpty());

        const auto info = payments.insertNewPayeeInfoWithName(QStringLiteral("Power Co"));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name(), QStringLiteral("Power Co"));
        EXPECT_TRUE(payments.insertNewPayeeInfoWithName(QStringLiteral("Water Co")));
        // Names may repeat. After Power Co, Water Co and Power Co again, the search by name gives
        // 2 and the full list 3.
        EXPECT_TRUE(payments.insertNewPayeeInfoWithName(QStringLiteral("Power Co")));
        EXPECT_EQ(payments.payeeInfosForName(QStringLiteral("Power Co")).size(), 2);
        EXPECT_EQ(payments.payeeInfos().size(), 3);

        const auto payee = payments.insertNewPayeeWithInfo(info);
        ASSERT_TRUE(payee);
        // The insert links the payee to the information passed in, so the caller has no second
        // step to do.
        EXPECT_EQ(payee->payeeInfo(), info);
        EXPECT_EQ(payments.payees(), QList<ORVCAccountingPayeeRef>{payee});
    });
}

TEST(PaymentContextExtension, ANewServiceGetsItsOwnGeneratedId)
{
    PaymentStoreBook book;
    book.perform([&] {
        // Both services have the same name, so different ids cannot come from the name.
        const auto first = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto second = book.service(QStringLiteral("Bank"), QStringLiteral("s2"));
        ASSERT_TRUE(first && second);
        EXPECT_FALSE(first->paymentServiceId().isEmpty());
        EXPECT_NE(first->paymentServiceId(), second->paymentServiceId());
        EXPECT_EQ(first->name(), QStringLiteral("Bank"));
        EXPECT_EQ(first->sourceId(), QStringLiteral("s1"));
        // The generated id leads back to its own service even though the other one shares the
        // name.
        EXPECT_EQ(book.payments().paymentServiceForId(second->paymentServiceId()), second);
        EXPECT_FALSE(book.payments().paymentServiceForId(QStringLiteral("unknown")));
        EXPECT_EQ(book.payments().OFXPaymentServices().size(), 2);
    });
}

TEST(PaymentContextExtension, AServiceTakesItsObjectsWithItAndEverythingElseLetsGo)
{
    PaymentStoreBook book;
    book.perform([&] {
        auto& payments = book.payments();
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto kept = book.service(QStringLiteral("Other"), QStringLiteral("s2"));
        const QStringList owned = {ORVCAccountingOFXPaymentAccountInfo::EntityName, ORVCAccountingOFXPayee::EntityName,
                                   ORVCAccountingOFXPayment::EntityName, ORVCAccountingOFXPaymentSchedule::EntityName};
        // Each of the four entities gets two objects, one for the service to be deleted and one
        // for the service that stays.
        for (const QString& entity : owned) {
            EXPECT_TRUE(paymentContextAttach(paymentContextObject(book, entity, QString(), QString()), service));
            EXPECT_TRUE(paymentContextAttach(paymentContextObject(book, entity, QString(), QString()), kept));
        }
        const auto info = payments.insertNewPayeeInfoWithName(QStringLiteral("Power Co"));
        const auto payee = payments.insertNewPayeeWithInfo(info);
        ASSERT_TRUE(payee);
        const auto ofxPayee = payments.OFXPayees().first();
        ofxPayee->setPayeeListId(QStringLiteral("L1"));
        EXPECT_TRUE(book.moc()->save());

        book.moc()->deleteObject(service);
        // The test deletes just the service. The pending changes are processed before counting, so
        // that the delete has reached the objects that belong to it.
        book.moc()->processPendingChanges();
        EXPECT_EQ(payments.OFXPaymentServices(), QList<ORVCAccountingOFXPaymentServiceRef>{kept});
        // Two objects of each entity were made, one per service, so one of each must be left.
        EXPECT_EQ(payments.OFXPaymentAccountInfos().size(), 1);
        EXPECT_EQ(payments.OFXPayees().size(), 1);
        EXPECT_EQ(payments.OFXPayments().size(), 1);
        EXPECT_EQ(payments.OFXPaymentSchedules().size(), 1);
        // The count does not tell which payment went, so the owner of the remaining one is checked
        // as well.
        for (const auto& left : payments.OFXPayments())
            EXPECT_EQ(left->paymentService(), kept);
        // The payee and its information do not belong to a service.
        EXPECT_EQ(payments.payees().size(), 1);
        EXPECT_EQ(payments.payeeInfos().size(), 1);

        // Deleting the information leaves the payee, without it.
        book.moc()->deleteObject(info);
        book.moc()->processPendingChanges();
        EXPECT_EQ(payments.payees(), QList<ORVCAccountingPayeeRef>{payee});
        EXPECT_FALSE(payee->payeeInfo());
        // A payee without information is still a valid object to save.
        EXPECT_TRUE(book.moc()->save());
    });
}

TEST(PaymentContextExtension, AVersionOneStoreCarriesNoPaymentObjectsOver)
{
    ORVCAccountingPaymentExtension extension;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QUrl base = QUrl::fromLocalFile(folder.path());
    orv::Error error;
    // The archive has to exist first, because the mapping calls below take their source model from
    // this folder. Both calls pass the same folder, so the version number is what tells the two
    // cases apart.
    ASSERT_TRUE(extension.archiveModelToBaseURL(base, &error)) << error.debugDescription().toStdString();

    struct Case {
        qint64 sourceVersion;
        bool everyMappingAdds;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.sourceVersion);
        const auto mapping = extension.mappingModelForSourceModelAtURL(base, c.sourceVersion, &error);
        ASSERT_TRUE(mapping) << error.debugDescription().toStdString();
        QStringList destinations;
        // This stays true only while each mapping adds its destination entity and names no
        // attribute, relationship or policy class, that is, while nothing is carried over from the
        // source. A single mapping that does more turns it false.
        bool allAdd = true;
        for (const auto& entity : mapping->entityMappings()) {
            destinations.append(entity.destinationEntityName());
            allAdd = allAdd && entity.mappingType() == orv::EntityMappingType::Add && entity.attributeMappings().isEmpty()
                && entity.relationshipMappings().isEmpty() && entity.entityMigrationPolicyClassName().isEmpty();
        }
        // The order of the mappings is not under test, so the names are sorted to match the
        // alphabetical list below. Both versions must cover the same eight entities.
        destinations.sort();
        EXPECT_EQ(destinations,
                  (QStringList{QStringLiteral("OFXPayee"), QStringLiteral("OFXPayment"), QStringLiteral("OFXPaymentAccountInfo"),
                               QStringLiteral("OFXPaymentSchedule"), QStringLiteral("OFXPaymentService"), QStringLiteral("Payee"),
                               QStringLiteral("PayeeAccountDescriptor"), QStringLiteral("PayeeInfo")}));
        // From version 1 each mapping is a bare add. From version 2 at least one must not be.
        EXPECT_EQ(allAdd, c.everyMappingAdds);
    }
}
