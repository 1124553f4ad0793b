/*
 * Runs store migrations with entity migration policies plugged in, and checks what ends up in the
 * destination store and in the folder. Each test registers a policy class under a string name,
 * fills a source store with two payees and three payments, and lets a manager migrate it through a
 * mapping that refers to the policy by that name. Registration therefore comes before the
 * migration in every test. One group of checks follows a payee split into a person and an address;
 * the others make a policy fail, throw or get cancelled, and expect a specific error and a folder
 * that still holds just the source file.
 */
#include "MigrationTestSupport.h"
#include "PayeeModels.h"
#include "support/CallError.h"

#include "platform/Decimal.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MappingModel.h"
#include "platform/store/migration/MigrationManager.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <optional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace orv;
using namespace migrationtest;

namespace {

// The identity mapping of a model with one of its entity mappings handed to a policy class
// (and given another mapping type when asked).
std::shared_ptr<MappingModel> identityMappingWithPolicy(const ManagedObjectModelRef& model, qsizetype mappingIndex,
                                                        const QString& policyClass, std::optional<EntityMappingType> type = std::nullopt)
{
    // Source and destination are the same model, so the mapping copies every entity onto itself
    // and a test can attach its policy without describing a real schema change.
    auto mapping = MappingModel::inferredMappingModel(*model, *model);
    // This list is a separate value: changing an element leaves the model as it was until the list
    // is handed back with setEntityMappings below. The index must lie within the list, as
    // operator[] does not extend it.
    QList<EntityMapping> mappings = mapping->entityMappings();
    mappings[mappingIndex].setEntityMigrationPolicyClassName(policyClass);
    // Without a type the entity mapping keeps the one that inference gave it, and only the
    // policy's name changes.
    if (type)
        mappings[mappingIndex].setMappingType(*type);
    mapping->setEntityMappings(mappings);
    return mapping;
}

// Version 3 splits a payee into a person and an address.
const char* kPersonModel = R"({
  "versionIdentifiers": ["3"],
  "entities": [
    {"name": "Person", "attributes": [{"name": "name", "type": "string", "optional": false}],
     "relationships": [{"name": "payments", "destination": "Payment", "toMany": true, "inverse": "payee", "deleteRule": "cascade"},
                       {"name": "address", "destination": "Address", "inverse": "person", "deleteRule": "cascade"}]},
    {"name": "Address", "attributes": [{"name": "line", "type": "string"}, {"name": "country", "type": "string"}],
     "relationships": [{"name": "person", "destination": "Person", "inverse": "address", "optional": false}]},
    {"name": "Payment", "attributes": [{"name": "amount", "type": "decimal"}, {"name": "memo", "type": "string"}, {"name": "day", "type": "date"},
                                       {"name": "cleared", "type": "boolean", "default": false}],
     "relationships": [{"name": "payee", "destination": "Person", "inverse": "payments"}]}
  ]
})";

// One log for the whole process, created on first use. The policy objects are made during the
// migration, out of a test's reach, so their hooks report here and the test reads the events
// afterwards.
orvtest::EventLog& hookLog()
{
    static orvtest::EventLog log;
    return log;
}

// Turns each source payee into two objects. Every hook writes its event first and then runs the
// base class's step, so the log shows the order of the calls even when a step fails. Creation
// makes the address and registers it under its source; the relationship step later uses that
// registration to find the address that belongs to a person.
class TestSplitPayeePolicy : public EntityMigrationPolicy {
public:
    bool beginEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("begin"));
        return EntityMigrationPolicy::beginEntityMapping(mapping, manager, error);
    }

    // The base class makes the person from the mapping; the address is then added by hand. A false
    // from any step ends the hook at once, with the error left by the call that failed.
    bool createDestinationInstancesForSourceInstance(const ManagedObjectRef& source, const EntityMapping& mapping,
                                                     MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("create ") + source->valueForKey(QStringLiteral("name")).toString());
        if (!EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error))
            return false;
        const ManagedObjectRef address = manager.destinationContext()->insertNewObject(QStringLiteral("Address"), error);
        // The null test has to come first, since the two calls after it go through the pointer.
        // The line comes from the payee's note, while the country is the same for every payee
        // because it is read from the mapping's user info.
        if (!address || !address->setValueForKey(source->valueForKey(QStringLiteral("note")), QStringLiteral("line"), error)
            || !address->setValueForKey(mapping.userInfo().value(QStringLiteral("country")), QStringLiteral("country"), error))
            return false;
        // Files the address under the same source and mapping as the person. Without this the
        // lookup in the relationship step would not return it, and the address would get no
        // relationship pass of its own.
        manager.associateSourceInstance(source, address, mapping);
        // The user info is read out, changed and set again as a whole, which keeps entries under
        // other keys. A missing count converts to 0, so the first payee stores 1 and the second 2.
        QVariantMap info = manager.userInfo();
        info.insert(QStringLiteral("split"), info.value(QStringLiteral("split")).toInt() + 1);
        manager.setUserInfo(info);
        return true;
    }

    bool endInstanceCreationForEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("end creation"));
        return EntityMigrationPolicy::endInstanceCreationForEntityMapping(mapping, manager, error);
    }

    // Called once for each object made, so for persons and addresses alike. The base class sets
    // the relationships that the mapping describes, and the link between the two halves is added
    // after it.
    bool createRelationshipsForDestinationInstance(const ManagedObjectRef& destination, const EntityMapping& mapping,
                                                   MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("relate ") + destination->entity()->name());
        if (!EntityMigrationPolicy::createRelationshipsForDestinationInstance(destination, mapping, manager, error))
            return false;
        // The link is set from the person's side; the address's required person follows as the
        // inverse, so an address needs nothing more here.
        if (destination->entity()->name() != QLatin1String("Person"))
            return true;
        // There is no direct way from a person to its address, so the search goes back to the
        // source and forward again. For Anna's person it finds Anna's payee, then the person and
        // the address made from it, and the entity name picks out the address.
        const auto sources = manager.sourceInstancesForEntityMappingNamed(mapping.name(), {destination});
        for (const ManagedObjectRef& made : manager.destinationInstancesForEntityMappingNamed(mapping.name(), sources))
            if (made->entity()->name() == QLatin1String("Address"))
                return destination->setObjectForKey(made, QStringLiteral("address"), error);
        return true;
    }

    bool endRelationshipCreationForEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("end relationships"));
        return EntityMigrationPolicy::endRelationshipCreationForEntityMapping(mapping, manager, error);
    }

    bool performCustomValidationForEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("validate"));
        return EntityMigrationPolicy::performCustomValidationForEntityMapping(mapping, manager, error);
    }

    bool endEntityMapping(const EntityMapping& mapping, MigrationManager& manager, Error* error) override
    {
        hookLog().add(QStringLiteral("end"));
        return EntityMigrationPolicy::endEntityMapping(mapping, manager, error);
    }
};

// Refuses every object without saying why.
class TestSilentlyFailingPolicy : public EntityMigrationPolicy {
public:
    // The error parameter is left untouched, so the caller learns nothing but the false result.
    bool createDestinationInstancesForSourceInstance(const ManagedObjectRef&, const EntityMapping&, MigrationManager&, Error*) override
    {
        return false;
    }
};

// Source data shared by the tests: payments p0 and p1, with amounts 10 and 11, go to Anna, and p2
// with 12 goes to Bert. The uneven split makes a payment linked to the wrong person show up in the
// dumps.
void fillPayeesWithAddresses(ManagedObjectContext& context)
{
    auto anna = insertObject(context, QStringLiteral("Payee"),
                             {{QStringLiteral("name"), QStringLiteral("Anna")}, {QStringLiteral("note"), QStringLiteral("Hauptgasse 1")}});
    auto bert = insertObject(context, QStringLiteral("Payee"),
                             {{QStringLiteral("name"), QStringLiteral("Bert")}, {QStringLiteral("note"), QStringLiteral("Seeweg 9")}});
    for (int i = 0; i < 3; ++i) {
        auto payment = insertObject(
            context, QStringLiteral("Payment"),
            {{QStringLiteral("amount"), QVariant::fromValue(Decimal(10 + i))}, {QStringLiteral("memo"), QStringLiteral("p%1").arg(i)}});
        EXPECT_TRUE(payment->setObjectForKey(i == 2 ? bert : anna, QStringLiteral("payee"), orvtest::callError()))
            << orvtest::callErrorText();
    }
}

} // namespace

// Checks the order of the hooks, the migrated objects and their links, then repeats the migration
// in batches of one and expects an identical store.
TEST(CustomMigrationPolicy, SplitsOneEntityIntoTwoAndRelinksTheRelationships)
{
    EntityMigrationPolicyRegistry::registerPolicyClass<TestSplitPayeePolicy>(QStringLiteral("TestSplitPayeePolicy"));
    QTemporaryDir folder;
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v3 = modelFromJson(kPersonModel);
    const QUrl source = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v1.sql")));
    const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v3.sql")));
    createStore(v1, source, fillPayeesWithAddresses);
    Error error;
    const auto mapping = MappingModel::fromFile(orvtest::fixturePath(QStringLiteral("migration/split-payee.mapping.json")), &error);
    ASSERT_TRUE(mapping) << error.debugDescription().toStdString();

    // The log is the process's: other tests using the policy (or a repeated run) add to it too.
    const qsizetype eventsBefore = hookLog().events().size();
    const auto manager = MigrationManager::create(v1, v3);
    ASSERT_TRUE(manager->migrateStoreFromURL(source, NSSQLiteStoreType, {}, mapping, destination, NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();

    // Both payees are created before any relationship is made, so a person can be linked to
    // objects that come from other sources. Each payee then gives two relate events, one for its
    // person and one for its address.
    EXPECT_EQ(hookLog().events().mid(eventsBefore),
              (QStringList{QStringLiteral("begin"), QStringLiteral("create Anna"), QStringLiteral("create Bert"),
                           QStringLiteral("end creation"), QStringLiteral("relate Person"), QStringLiteral("relate Address"),
                           QStringLiteral("relate Person"), QStringLiteral("relate Address"), QStringLiteral("end relationships"),
                           QStringLiteral("validate"), QStringLiteral("end")}));
    // The count set by the policy during creation can still be read from the manager after the
    // migration has ended.
    EXPECT_EQ(manager->userInfo().value(QStringLiteral("split")).toInt(), 2);
    const QStringList dump = dumpStore(v3, destination);
    // Two addresses, three payments and two persons, grouped by entity name: indexes 0 and 1, 2 to
    // 4, then 5 and 6. Payments p1 and p2 are not compared by index, but they appear in the lines
    // of their persons.
    ASSERT_EQ(dump.size(), 7);
    // The policy never set the address's person, so the link shown here is the inverse of the one
    // set on the person.
    EXPECT_EQ(dump.at(0).toStdString(), "Address|line=QString:Hauptgasse 1|country=QString:CH person->[Person|name=QString:Anna]");
    EXPECT_EQ(dump.at(1).toStdString(), "Address|line=QString:Seeweg 9|country=QString:CH person->[Person|name=QString:Bert]");
    EXPECT_EQ(dump.at(2).toStdString(), "Payment|amount=D:10|memo=QString:p0|day=nil|cleared=bool:true payee->[Person|name=QString:Anna]");
    EXPECT_EQ(
        dump.at(5).toStdString(),
        "Person|name=QString:Anna payments->[Payment|amount=D:10|memo=QString:p0|day=nil|cleared=bool:true; "
        "Payment|amount=D:11|memo=QString:p1|day=nil|cleared=bool:true] address->[Address|line=QString:Hauptgasse 1|country=QString:CH]");
    EXPECT_EQ(dump.at(6).toStdString(),
              "Person|name=QString:Bert payments->[Payment|amount=D:12|memo=QString:p2|day=nil|cleared=bool:true] "
              "address->[Address|line=QString:Seeweg 9|country=QString:CH]");

    // In batches of one object the split halves are saved apart, the required address→person
    // link is made in a later batch, and the result is the same.
    const QUrl batched = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v3-batched.sql")));
    // A new manager starts with its own user info and associations; the mapping is the same object
    // as before.
    const auto batchedManager = MigrationManager::create(v1, v3);
    batchedManager->setBatchSize(1);
    ASSERT_TRUE(batchedManager->migrateStoreFromURL(source, NSSQLiteStoreType, {}, mapping, batched, NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    EXPECT_EQ(dumpStore(v3, batched), dump);
}

// Splits like the policy above but never links the address to its person, which the
// destination model requires.
class TestSplitPayeeUnlinkedPolicy : public TestSplitPayeePolicy {
public:
    // Names EntityMigrationPolicy directly and so steps over the parent's override, with its log
    // entry and its link. Creation is still inherited, which leaves two addresses without a
    // person.
    bool createRelationshipsForDestinationInstance(const ManagedObjectRef& destination, const EntityMapping& mapping,
                                                   MigrationManager& manager, Error* error) override
    {
        return EntityMigrationPolicy::createRelationshipsForDestinationInstance(destination, mapping, manager, error);
    }
};

TEST(CustomMigrationPolicy, AnObjectLeftInvalidStopsTheMigrationAlsoInBatches)
{
    EntityMigrationPolicyRegistry::registerPolicyClass<TestSplitPayeeUnlinkedPolicy>(QStringLiteral("TestSplitPayeeUnlinkedPolicy"));
    QTemporaryDir folder;
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v3 = modelFromJson(kPersonModel);
    const QUrl source = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v1.sql")));
    createStore(v1, source, fillPayeesWithAddresses);
    Error error;
    const auto mapping = MappingModel::fromFile(orvtest::fixturePath(QStringLiteral("migration/split-payee.mapping.json")), &error);
    ASSERT_TRUE(mapping) << error.debugDescription().toStdString();
    // The mapping loaded from the file is reused, with its first entity mapping pointed at the
    // unlinked policy.
    QList<EntityMapping> mappings = mapping->entityMappings();
    mappings[0].setEntityMigrationPolicyClassName(QStringLiteral("TestSplitPayeeUnlinkedPolicy"));
    mapping->setEntityMappings(mappings);

    // A batch of 1 saves objects apart, while 2000 is far more than the five source objects. Every
    // round writes to the same v3.sql, which works because a failed migration is expected to leave
    // no file behind.
    for (const int batchSize : {0, 1, 2000}) {
        const auto manager = MigrationManager::create(v1, v3);
        manager->setBatchSize(batchSize);
        // Declared inside the loop so that an error from an earlier round cannot satisfy the
        // checks of this one.
        Error failure;
        EXPECT_FALSE(manager->migrateStoreFromURL(source, NSSQLiteStoreType, {}, mapping,
                                                  QUrl::fromLocalFile(folder.filePath(QStringLiteral("v3.sql"))), NSSQLiteStoreType, {},
                                                  &failure))
            << "batch size " << batchSize;
        // One missing link reports itself; several at once come combined.
        EXPECT_TRUE(failure.is(NSCocoaErrorDomain, NSValidationMissingMandatoryPropertyError)
                    || failure.is(NSCocoaErrorDomain, NSValidationMultipleErrorsError))
            << failure.debugDescription().toStdString();
        // The exact listing also catches a partly written destination or a side file left next to
        // it.
        EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("v1.sql")}) << "batch size " << batchSize;
    }
}

// A bare false must be enough to stop the migration, and the caller must still get an error that
// tells which entity mapping failed.
TEST(CustomMigrationPolicy, APolicyThatFailsWithoutAReasonStillStopsTheMigration)
{
    EntityMigrationPolicyRegistry::registerPolicyClass<TestSilentlyFailingPolicy>(QStringLiteral("TestSilentlyFailingPolicy"));
    QTemporaryDir folder;
    const auto v1 = modelFromJson(kPayeeModelV1);
    const QUrl source = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v1.sql")));
    createStore(v1, source, fillPayeesWithAddresses);
    auto mapping = identityMappingWithPolicy(v1, 0, QStringLiteral("TestSilentlyFailingPolicy"), EntityMappingType::Custom);

    Error error;
    EXPECT_FALSE(MigrationManager::create(v1, v1)->migrateStoreFromURL(source, NSSQLiteStoreType, {}, mapping,
                                                                       QUrl::fromLocalFile(folder.filePath(QStringLiteral("copy.sql"))),
                                                                       NSSQLiteStoreType, {}, &error));
    // Since the policy gave no error, this one has to come from the migration itself, with the
    // name of the mapping in its description.
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSEntityMigrationPolicyError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("PayeeToPayee"))) << error.localizedDescription().toStdString();
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("v1.sql")});
}

namespace {

// Holds the first object until another thread has cancelled the migration.
class TestWaitForCancelPolicy : public EntityMigrationPolicy {
public:
    // Static because registration takes a type and not an object, which gives the test no instance
    // to set it on. It has to be set before the migration starts.
    static inline std::function<void()> waitForCancel;
    bool createDestinationInstancesForSourceInstance(const ManagedObjectRef& source, const EntityMapping& mapping,
                                                     MigrationManager& manager, Error* error) override
    {
        // Runs for the first object only. The function is cleared after it has returned, not while
        // it is still running, and clearing it also drops the references it holds to the test's
        // locals.
        if (waitForCancel) {
            waitForCancel();
            waitForCancel = nullptr;
        }
        // The object is created as usual after the cancellation, so the stop has to come from the
        // manager and not from a false result here.
        return EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    }
};

} // namespace

TEST(CustomMigrationPolicy, AnotherThreadCancelsWithItsOwnError)
{
    EntityMigrationPolicyRegistry::registerPolicyClass<TestWaitForCancelPolicy>(QStringLiteral("TestWaitForCancelPolicy"));
    QTemporaryDir folder;
    const auto v1 = modelFromJson(kPayeeModelV1);
    const QUrl source = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v1.sql")));
    createStore(v1, source, fillPayeesWithAddresses);
    auto mapping = identityMappingWithPolicy(v1, 0, QStringLiteral("TestWaitForCancelPolicy"));

    const auto manager = MigrationManager::create(v1, v1);
    const Error reason = Error::make(QStringLiteral("TestDomain"), 7, QStringLiteral("The user closed the window."));
    // The join makes sure that the cancellation has been recorded before the policy goes on, so
    // the outcome does not depend on timing. It also means that cancelMigrationWithError must not
    // wait for the migrating thread, which is blocked in this join.
    TestWaitForCancelPolicy::waitForCancel = [&] {
        std::thread canceller([&] { manager->cancelMigrationWithError(reason); });
        canceller.join();
    };
    Error error;
    EXPECT_FALSE(manager->migrateStoreFromURL(source, NSSQLiteStoreType, {}, mapping,
                                              QUrl::fromLocalFile(folder.filePath(QStringLiteral("copy.sql"))), NSSQLiteStoreType, {},
                                              &error));
    // The whole error is compared, so the caller must receive the canceller's reason itself and
    // not a general error wrapped around it.
    EXPECT_EQ(error, reason);
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("v1.sql")});
}

namespace {

// Leaves the hook by an exception instead of a result.
class TestThrowingPolicy : public EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const ManagedObjectRef&, const EntityMapping&, MigrationManager&, Error*) override
    {
        throw std::runtime_error("policy bug");
    }
};

} // namespace

// An exception from a policy must not escape migrateStoreFromURL; it has to become a false result
// with an error, just like an ordinary failure.
TEST(CustomMigrationPolicy, APolicyThatThrowsFailsTheMigrationWithAnError)
{
    EntityMigrationPolicyRegistry::registerPolicyClass<TestThrowingPolicy>(QStringLiteral("TestThrowingPolicy"));
    QTemporaryDir folder;
    const auto v1 = modelFromJson(kPayeeModelV1);
    const QUrl source = QUrl::fromLocalFile(folder.filePath(QStringLiteral("v1.sql")));
    createStore(v1, source, fillPayeesWithAddresses);
    // Index 1 puts the policy on a different entity mapping than the payee one that the tests
    // above use.
    auto mapping = identityMappingWithPolicy(v1, 1, QStringLiteral("TestThrowingPolicy"));

    // Created before the migration so that messages logged while it runs are captured.
    orvtest::LogCapture log;
    Error error;
    EXPECT_FALSE(MigrationManager::create(v1, v1)->migrateStoreFromURL(source, NSSQLiteStoreType, {}, mapping,
                                                                       QUrl::fromLocalFile(folder.filePath(QStringLiteral("copy.sql"))),
                                                                       NSSQLiteStoreType, {}, &error));
    // The caller gets the general migration error, and the exception's own text is looked for in
    // the log.
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSMigrationError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("policy bug")));
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("v1.sql")});
}
