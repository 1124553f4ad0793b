/*
 * Runs whole store migrations on SQLite files in a temporary folder and checks the outcome from
 * outside. A typical test fills a source store, obtains a mapping model by inference, sometimes
 * alters it, and passes both to a MigrationManager. It then compares text dumps of the stores,
 * digests of files that must stay unchanged, and the folder listing, which reveals leftover files.
 * Failure tests look at the error code and message too. Models, fill functions and dumps have to
 * match: a store is dumped with the model it was written or migrated to.
 */
#include "../StoreTestSupport.h"
#include "MigrationTestSupport.h"
#include "PayeeModels.h"
#include "support/CallError.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueObserving.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MappingModel.h"
#include "platform/store/migration/MigrationManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace migrationtest;

namespace {

// Fills the ledger model with values that catch lossy copies: long and negative decimals,
// dates before 2001 with fractions of a second, extreme integers, bytes, archived maps, nils,
// a category tree, and line items shared between tags (many-to-many).
void fillLedger(ManagedObjectContext& context)
{
    // Decimals are built from text because a double could not hold the long values used below, and
    // the loss would then happen before the migration starts.
    const auto dec = [](const char* text) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text))); };
    const auto date = [](double seconds) { return QVariant::fromValue(Date(seconds)); };
    auto euro = insertObject(context, QStringLiteral("Currency"),
                             {{QStringLiteral("pCode"), QStringLiteral("EUR")}, {QStringLiteral("pUniqueID"), QStringLiteral("C-1")}});
    auto yen = insertObject(context, QStringLiteral("Currency"), {{QStringLiteral("pCode"), QStringLiteral("JPY")}});
    auto checking = insertObject(context, QStringLiteral("PrimaryAccount"),
                                 {{QStringLiteral("pName"), QStringLiteral("Checking")},
                                  {QStringLiteral("pBalance"), dec("12345678901234567890.123456789")},
                                  {QStringLiteral("pUniqueID"), QStringLiteral("A-1")},
                                  {QStringLiteral("pHidden"), true}});
    auto savings = insertObject(context, QStringLiteral("PrimaryAccount"),
                                {{QStringLiteral("pName"), QStringLiteral("Savings")}, {QStringLiteral("pBalance"), dec("-0.0000000001")}});
    // Relationships are set after both objects exist. callError() and callErrorText() work as a
    // pair: the first receives the error of the call, the second prints it if the expectation
    // fails.
    EXPECT_TRUE(checking->setObjectForKey(euro, QStringLiteral("pCurrency"), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(savings->setObjectForKey(yen, QStringLiteral("pCurrency"), orvtest::callError())) << orvtest::callErrorText();
    auto food = insertObject(context, QStringLiteral("Category"), {{QStringLiteral("pName"), QStringLiteral("Food")}});
    auto groceries = insertObject(context, QStringLiteral("Category"),
                                  {{QStringLiteral("pName"), QStringLiteral("Groceries")}, {QStringLiteral("pExpense"), false}});
    EXPECT_TRUE(groceries->setObjectForKey(food, QStringLiteral("pParent"), orvtest::callError())) << orvtest::callErrorText();
    auto tagA = insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("holiday")}});
    auto tagB = insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("work")}});
    // Seconds relative to 2001, so the two negative values lie before it. The fractions show up in
    // the dump if a copy rounds to whole seconds.
    const double dates[] = {-0.75, 123456789.123456, -978307200.5};
    for (int i = 0; i < 3; ++i) {
        // The middle transaction gets a null note while the others have text with a non-ASCII
        // letter, so both a nil and a string encoding have to survive the copy.
        auto transaction = insertObject(context, QStringLiteral("Transaction"),
                                        {{QStringLiteral("pUniqueID"), QStringLiteral("T-%1").arg(i)},
                                         {QStringLiteral("pDate"), date(dates[i])},
                                         {QStringLiteral("pNote"), i == 1 ? QVariant() : QVariant(QStringLiteral("note ü %1").arg(i))}});
        // The two items of a transaction differ: j = 0 gets the huge amount and the checking
        // account, j = 1 gets -1.10 and the groceries category. The pAccount relationship
        // therefore points to objects of two different entities.
        for (int j = 0; j < 2; ++j) {
            auto item = insertObject(context, QStringLiteral("LineItem"),
                                     {{QStringLiteral("pUniqueID"), QStringLiteral("L-%1-%2").arg(i).arg(j)},
                                      {QStringLiteral("pAmount"), dec(j ? "-1.10" : "99999999999999999999999999999999999.5")},
                                      {QStringLiteral("pSequence"), j}});
            EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction"), orvtest::callError()))
                << orvtest::callErrorText();
            EXPECT_TRUE(item->setObjectForKey(j ? groceries : checking, QStringLiteral("pAccount"), orvtest::callError()))
                << orvtest::callErrorText();
            // tagA goes on all six items, tagB on the two where i equals j, L-0-0 and L-1-1. Both
            // tags have several items and those two items have both tags, so the relation is
            // many-to-many in the data and not just in the model.
            EXPECT_TRUE(item->addObjectForKey(tagA, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
            if (i == j) {
                EXPECT_TRUE(item->addObjectForKey(tagB, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
            }
        }
    }
    // The byte count 3 is passed because the data starts with a zero byte, at which a plain C
    // string would end. The sum 0.1 + 0.2 differs from 0.3 in its last bits, so a ratio that goes
    // through shortened text comes back changed.
    insertObject(context, QStringLiteral("Attachment"),
                 {{QStringLiteral("pData"), QByteArray("\x00\x01\xff", 3)},
                  {QStringLiteral("pInfo"), QVariantMap{{QStringLiteral("k"), 1}}},
                  {QStringLiteral("pCount"), -32768},
                  {QStringLiteral("pSize"), std::numeric_limits<qlonglong>::max()},
                  {QStringLiteral("pRatio"), 0.1 + 0.2}});
}

// GoogleTest builds a new fixture for each test, so each test starts with an empty folder of its
// own, and QTemporaryDir deletes it afterwards. The folder checks depend on this: any unexpected
// name in the listing was left by the test itself.
class MigrationManagerTest : public ::testing::Test {
protected:
    QUrl urlOf(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
    QString pathOf(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

} // namespace

// Source and destination use the same model, so the dump of the copy must equal the dump of the
// source line by line.
TEST_F(MigrationManagerTest, IdentityMigrationCopiesEveryObjectExactly)
{
    const ManagedObjectModelRef model = storetest::ledgerModel();
    createStore(model, urlOf(QStringLiteral("source.sql")), fillLedger, {{QStringLiteral("DocumentName"), QStringLiteral("Household")}});
    // Taken before the migration and compared afterwards, to prove that reading the source did not
    // alter a byte of its file.
    const QByteArray sourceDigest = fileDigest(pathOf(QStringLiteral("source.sql")));

    Error error;
    const auto mapping = MappingModel::inferredMappingModel(*model, *model, &error);
    ASSERT_TRUE(mapping) << error.debugDescription().toStdString();
    // Copy mappings throughout mean that the comparison below tests plain copying, without any
    // conversion.
    for (const EntityMapping& entityMapping : mapping->entityMappings())
        EXPECT_EQ(entityMapping.mappingType(), EntityMappingType::Copy) << entityMapping.name().toStdString();

    const auto manager = MigrationManager::create(model, model);
    ASSERT_TRUE(manager->migrateStoreFromURL(urlOf(QStringLiteral("source.sql")), NSSQLiteStoreType, {}, mapping,
                                             urlOf(QStringLiteral("copy.sql")), NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    EXPECT_DOUBLE_EQ(manager->migrationProgress(), 1.0);

    const QStringList source = dumpStore(model, urlOf(QStringLiteral("source.sql")));
    // One line per object: 2 currencies, 2 accounts, 2 categories, 2 tags, 3 transactions, 6 line
    // items and 1 attachment make 18. Without this count, two empty dumps would also compare
    // equal.
    EXPECT_EQ(source.size(), 18);
    EXPECT_EQ(dumpStore(model, urlOf(QStringLiteral("copy.sql"))), source);
    EXPECT_EQ(fileDigest(pathOf(QStringLiteral("source.sql"))), sourceDigest);
    // The listing holds the two stores and nothing else, so no journal or working file stays
    // behind after success.
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{QStringLiteral("copy.sql"), QStringLiteral("source.sql")}));

    // Saved and let go in batches (of one object: every relationship crosses a batch), or all at once.
    for (const int batchSize : {1, 4, 0}) {
        const QString name = QStringLiteral("batch-%1.sql").arg(batchSize);
        const auto batched = MigrationManager::create(model, model);
        // Set before the migration starts. A size of 0 means no batches, and it must give the same
        // result as 1 and 4.
        batched->setBatchSize(batchSize);
        ASSERT_TRUE(batched->migrateStoreFromURL(urlOf(QStringLiteral("source.sql")), NSSQLiteStoreType, {}, mapping, urlOf(name),
                                                 NSSQLiteStoreType, {}, &error))
            << batchSize << " " << error.debugDescription().toStdString();
        EXPECT_DOUBLE_EQ(batched->migrationProgress(), 1.0);
        // With batches of one object, the two ends of a relationship are never in the same batch,
        // so equal dumps show that links between objects saved at different times are restored.
        EXPECT_EQ(dumpStore(model, urlOf(name)), source) << "batch size " << batchSize;
    }
}

TEST_F(MigrationManagerTest, MetadataIsCarriedOverAndTheStoreKeepsItsOwnKeys)
{
    const ManagedObjectModelRef model = storetest::ledgerModel();
    // A string and a nested list, so that the comparison also covers a value that is not a plain
    // scalar.
    const QVariantMap custom{{QStringLiteral("DocumentName"), QStringLiteral("Household")},
                             {QStringLiteral("Counts"), QVariantList{1, 2, 3}}};
    // An empty store: the metadata must arrive even when there are no objects to save.
    createStore(
        model, urlOf(QStringLiteral("source.sql")), [](ManagedObjectContext&) {}, custom);
    // Read without opening the store for its objects; the identifier in it is needed below for the
    // comparison with the copy.
    const auto sourceMetadata =
        PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, urlOf(QStringLiteral("source.sql")), {});
    ASSERT_TRUE(sourceMetadata);

    Error error;
    const auto manager = MigrationManager::create(model, model);
    ASSERT_TRUE(manager->migrateStoreFromURL(urlOf(QStringLiteral("source.sql")), NSSQLiteStoreType, {},
                                             MappingModel::inferredMappingModel(*model, *model), urlOf(QStringLiteral("copy.sql")),
                                             NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    const auto metadata =
        PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, urlOf(QStringLiteral("copy.sql")), {}, &error);
    ASSERT_TRUE(metadata) << error.debugDescription().toStdString();
    EXPECT_EQ(metadata->value(QStringLiteral("DocumentName")), custom.value(QStringLiteral("DocumentName")));
    EXPECT_EQ(metadata->value(QStringLiteral("Counts")), custom.value(QStringLiteral("Counts")));
    // The version hashes come from the destination model, and the store's UUID must be its own.
    // Carrying the source's UUID over with the custom keys would leave two different files with
    // one identity.
    EXPECT_EQ(metadata->value(NSStoreModelVersionHashesKey), model->entityVersionHashes());
    EXPECT_NE(metadata->value(NSStoreUUIDKey), sourceMetadata->value(NSStoreUUIDKey));
    EXPECT_TRUE(model->isConfigurationCompatibleWithStoreMetadata(*metadata));
}

namespace {

// Writes seven objects of the V1 model: two payees, four payments and one Obsolete. Even payments
// go to Anna and odd ones to Bert, so Anna has 0.05 and 2.05 and Bert has 1.05 and 3.05. Bert has
// no note, which tests how nil is carried over. Later tests rely on these counts and on who owns
// which payment.
void fillPayeesAndPayments(ManagedObjectContext& context)
{
    auto anna = insertObject(context, QStringLiteral("Payee"),
                             {{QStringLiteral("name"), QStringLiteral("Anna")}, {QStringLiteral("note"), QStringLiteral("landlady")}});
    auto bert = insertObject(context, QStringLiteral("Payee"), {{QStringLiteral("name"), QStringLiteral("Bert")}});
    for (int i = 0; i < 4; ++i) {
        auto payment = insertObject(context, QStringLiteral("Payment"),
                                    {{QStringLiteral("amount"), QVariant::fromValue(Decimal::fromString(QStringLiteral("%1.05").arg(i)))},
                                     {QStringLiteral("memo"), QStringLiteral("m%1").arg(i)},
                                     {QStringLiteral("day"), QVariant::fromValue(Date(1000.25 * i))}});
        EXPECT_TRUE(payment->setObjectForKey(i % 2 ? bert : anna, QStringLiteral("payee"), orvtest::callError()))
            << orvtest::callErrorText();
    }
    insertObject(context, QStringLiteral("Obsolete"), {{QStringLiteral("x"), QStringLiteral("gone")}});
}

} // namespace

TEST_F(MigrationManagerTest, LightweightMigrationRenamesAndFillsNewAttributesWithTheirDefaults)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    // The store is written with V1 and read back with V2 further down; the renames are bridged by
    // the mapping alone.
    createStore(v1, urlOf(QStringLiteral("v1.sql")), fillPayeesAndPayments);

    Error error;
    const auto manager = MigrationManager::create(v1, v2);
    ASSERT_TRUE(manager->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {},
                                             MappingModel::inferredMappingModel(*v1, *v2), urlOf(QStringLiteral("v2.sql")),
                                             NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();

    const QStringList dump = dumpStore(v2, urlOf(QStringLiteral("v2.sql")));
    // Seven source objects become six, because the Obsolete one falls under the Remove mapping.
    // The dump lists the two counterparties at 0 and 1 and the four payments at 2 to 5.
    ASSERT_EQ(dump.size(), 6);
    // Reads across a relationship: Anna's line also lists her payments, m0 and m2, in order. It
    // shows title filled from name, email left nil, and rating and cleared at the model's defaults
    // of 3 and false. The prefix ends before the second payment's day.
    EXPECT_TRUE(dump.at(0).startsWith(
        QStringLiteral("Counterparty|title=QString:Anna|note=QString:landlady|email=nil|rating=qlonglong:3 payments->["
                       "Payment|amount=D:0.05|memo=QString:m0|day=T:0000000000000000|cleared=bool:false; "
                       "Payment|amount=D:2.05|memo=QString:m2|")))
        << dump.at(0).toStdString();
    EXPECT_TRUE(dump.at(1).startsWith(QStringLiteral("Counterparty|title=QString:Bert|note=nil|email=nil|rating=qlonglong:3")))
        << dump.at(1).toStdString();
    EXPECT_TRUE(dump.at(5).startsWith(QStringLiteral("Payment|amount=D:3.05|memo=QString:m3|")));
    // Checks the link from the other end: payment m3 points to the new Counterparty for Bert, and
    // the nil note is still nil there.
    EXPECT_TRUE(dump.at(5).endsWith(
        QStringLiteral("|cleared=bool:false payee->[Counterparty|title=QString:Bert|note=nil|email=nil|rating=qlonglong:3]")))
        << dump.at(5).toStdString();
}

// Source objects must not vanish unnoticed. An entity that is to be dropped needs an explicit
// Remove mapping; without it the migration fails instead of leaving the objects out.
TEST_F(MigrationManagerTest, ObjectsNoMappingClaimsStopTheMigration)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    createStore(v1, urlOf(QStringLiteral("v1.sql")), fillPayeesAndPayments);
    auto mapping = MappingModel::inferredMappingModel(*v1, *v2);
    QList<EntityMapping> withoutRemoval = mapping->entityMappings();
    // Takes out RemoveObsolete, so the one Obsolete object in the store is left without a mapping.
    // The list is a copy and has to be handed back to the model.
    withoutRemoval.removeIf([](const EntityMapping& m) { return m.mappingType() == EntityMappingType::Remove; });
    mapping->setEntityMappings(withoutRemoval);

    Error error;
    EXPECT_FALSE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {}, mapping,
                                                                       urlOf(QStringLiteral("v2.sql")), NSSQLiteStoreType, {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSMigrationError)) << error.debugDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("Obsolete"))) << error.localizedDescription().toStdString();
    // The failed run must leave no destination file, not even a partial one.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("v1.sql")});
}

TEST_F(MigrationManagerTest, MappingsThatDoNotFitTheModelsAreRefusedBeforeAnythingIsWritten)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    createStore(v1, urlOf(QStringLiteral("v1.sql")), fillPayeesAndPayments);
    const auto inferred = MappingModel::inferredMappingModel(*v1, *v2);
    // Each case spoils one field of one mapping and gives the error code and a part of the message
    // that must result. The policy class has a code of its own; the other three share the general
    // migration error.
    const struct {
        std::function<void(EntityMapping&)> change;
        qint64 code;
        const char* message;
    } cases[] = {
        {[](EntityMapping& m) { m.setSourceEntityName(QStringLiteral("Nobody")); }, NSMigrationError, "source entity Nobody"},
        {[](EntityMapping& m) { m.setSourceEntityVersionHash("stale"); }, NSMigrationError, "another version of the entity Payee"},
        {[](EntityMapping& m) { m.setDestinationEntityName(QStringLiteral("Nobody")); }, NSMigrationError, "destination entity Nobody"},
        {[](EntityMapping& m) { m.setEntityMigrationPolicyClassName(QStringLiteral("NoSuchPolicy")); }, NSEntityMigrationPolicyError,
         "NoSuchPolicy"},
    };
    for (const auto& c : cases) {
        // Changes a copy, so the inferred model stays intact and the next case again starts with a
        // single fault.
        auto mapping = std::make_shared<MappingModel>(*inferred);
        QList<EntityMapping> mappings = mapping->entityMappings();
        // Index 0 is PayeeToCounterparty, the first inferred mapping, which is why the stale hash
        // is reported for the entity Payee.
        c.change(mappings[0]);
        mapping->setEntityMappings(mappings);
        Error error;
        EXPECT_FALSE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {}, mapping,
                                                                           urlOf(QStringLiteral("v2.sql")), NSSQLiteStoreType, {}, &error));
        EXPECT_EQ(error.code(), c.code) << c.message;
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(c.message))) << error.localizedDescription().toStdString();
        EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("v1.sql")});
    }
}

namespace {

// Cancels the migration from its own progress notice once it is half done.
class CancelHalfway : public KeyValueObserver {
public:
    // Keeps a reference, so the manager has to outlive the observer. In the test below the manager
    // is declared first and is therefore destroyed last.
    explicit CancelHalfway(MigrationManager& manager) : m_manager(manager) {}
    // Called while the migration is running, on each change of migrationProgress. Cancelling from
    // here thus reaches the manager in the middle of its work, without a second thread.
    void observeValueForKeyPath(const QString&, KeyValueCoding*, const KeyValueChange& change, void*) override
    {
        // The new value is present because the observer is registered with
        // KeyValueObservingOptionNew.
        const double progress = change.newValue.toDouble();
        seen.append(progress);
        // The isCancelled() check keeps a later notice at or above one half from cancelling a
        // second time. The error passed is empty; the test expects the manager to report
        // NSUserCancelledError in that case.
        if (progress >= 0.5 && !m_manager.isCancelled())
            m_manager.cancelMigrationWithError({});
    }
    // Progress values in the order they arrived; the test reads them after the migration has
    // returned.
    QList<double> seen;

private:
    MigrationManager& m_manager;
};

} // namespace

TEST_F(MigrationManagerTest, CancellingHalfwayLeavesTheSourceAndNoDestination)
{
    const ManagedObjectModelRef model = storetest::ledgerModel();
    createStore(model, urlOf(QStringLiteral("source.sql")), fillLedger);
    const QByteArray sourceDigest = fileDigest(pathOf(QStringLiteral("source.sql")));
    const auto manager = MigrationManager::create(model, model);
    CancelHalfway observer(*manager);
    // Registered before the migration starts, so the early progress values are recorded too.
    manager->addObserver(&observer, QStringLiteral("migrationProgress"), KeyValueObservingOptionNew);

    Error error;
    EXPECT_FALSE(manager->migrateStoreFromURL(urlOf(QStringLiteral("source.sql")), NSSQLiteStoreType, {},
                                              MappingModel::inferredMappingModel(*model, *model), urlOf(QStringLiteral("copy.sql")),
                                              NSSQLiteStoreType, {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSUserCancelledError)) << error.debugDescription().toStdString();
    ASSERT_FALSE(observer.seen.isEmpty());
    // The last notice reached the halfway mark but not 1.0, so the run did stop early and did not
    // finish its work before reporting the cancellation. The sorted check further down shows that
    // progress never ran backwards.
    EXPECT_GE(observer.seen.last(), 0.5);
    EXPECT_LT(observer.seen.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(observer.seen.begin(), observer.seen.end()));
    EXPECT_EQ(fileDigest(pathOf(QStringLiteral("source.sql"))), sourceDigest);
    // The destination was already being written when the cancellation came, yet the folder holds
    // just the source.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("source.sql")});

    // A cancelled manager stays cancelled.
    EXPECT_FALSE(manager->migrateStoreFromURL(urlOf(QStringLiteral("source.sql")), NSSQLiteStoreType, {},
                                              MappingModel::inferredMappingModel(*model, *model), urlOf(QStringLiteral("copy.sql")),
                                              NSSQLiteStoreType, {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSUserCancelledError));
    // The observer is a local object registered by pointer and is destroyed before the manager, so
    // it has to be removed while it still exists.
    manager->removeObserver(&observer, QStringLiteral("migrationProgress"));
}

// Splits one migration into two passes over the same source: first the payees, then the payments
// into the store the first pass made. A failing pass in between must leave the result of the first
// as it was.
TEST_F(MigrationManagerTest, PassesIntoAnExistingStoreAddToItAndAFailedPassChangesNothing)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    createStore(v1, urlOf(QStringLiteral("v1.sql")), fillPayeesAndPayments);
    const auto inferred = MappingModel::inferredMappingModel(*v1, *v2);
    // Builds a mapping model that migrates the named mappings and turns the rest into Remove.
    // Leaving the others out would not do, since the migration fails on source objects that no
    // mapping claims. No position changes, so PaymentToPayment stays at index 1, which the code
    // below uses.
    const auto only = [&](const QStringList& names) {
        auto mapping = std::make_shared<MappingModel>();
        for (const EntityMapping& m : inferred->entityMappings())
            mapping->addEntityMapping(m);
        QList<EntityMapping> kept = mapping->entityMappings();
        for (EntityMapping& m : kept)
            if (!names.contains(m.name()))
                m.setMappingType(EntityMappingType::Remove);
        mapping->setEntityMappings(kept);
        return mapping;
    };

    Error error;
    ASSERT_TRUE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {},
                                                                      only({QStringLiteral("PayeeToCounterparty")}),
                                                                      urlOf(QStringLiteral("v2.sql")), NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    // Just Anna and Bert; payments and the Obsolete object were skipped by this pass.
    EXPECT_EQ(dumpStore(v2, urlOf(QStringLiteral("v2.sql"))).size(), 2);

    // A second pass that fails (a memo that is no text): the store keeps the first pass only.
    auto failing = only({QStringLiteral("PaymentToPayment")});
    QList<EntityMapping> mappings = failing->entityMappings();
    // A number for the string attribute memo, which makes this pass fail. The mapping comes from
    // only(), so inferred is not affected.
    mappings[1].addAttributeMapping(PropertyMapping(QStringLiteral("memo"), ValueExpression::constant(42)));
    failing->setEntityMappings(mappings);
    // The digest is taken between the passes, so equality afterwards means that the failed pass
    // did not touch the file's bytes.
    const QByteArray afterFirst = fileDigest(pathOf(QStringLiteral("v2.sql")));
    EXPECT_FALSE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {}, failing,
                                                                       urlOf(QStringLiteral("v2.sql")), NSSQLiteStoreType, {}, &error));
    EXPECT_EQ(fileDigest(pathOf(QStringLiteral("v2.sql"))), afterFirst);

    // The payments pass links its objects to the counterparties of the first pass by hand.
    auto second = only({QStringLiteral("PaymentToPayment")});
    // A fresh list from second, which drops the faulty memo mapping that the variable held until
    // now.
    mappings = second->entityMappings();
    // Replaces the inferred payee link. This pass migrates no payees, so there are no
    // counterparties of its own to link to; the function looks them up among those already in the
    // destination store.
    mappings[1].setRelationshipMappings(
        {PropertyMapping(QStringLiteral("payee"), ValueExpression::function([](const ValueExpressionContext& context) {
                             FetchRequest request(QStringLiteral("Counterparty"));
                             // The value comes from the source payment's payee under its V1 name,
                             // and is matched against title, its V2 name. For payment m1 this
                             // searches for the counterparty titled Bert.
                             request.setPredicate(Predicate::predicateWithFormat(
                                 QStringLiteral("title == %@"), {context.source->valueForKeyPath(QStringLiteral("payee.name"))}));
                             const auto found = context.manager->destinationContext()->executeFetchRequest(request);
                             // When the search fails or finds nothing, the null value leaves the
                             // payment without a payee instead of calling first() on an empty
                             // list.
                             return found && !found->isEmpty() ? variantFromObject(found->first()) : QVariant();
                         }))});
    second->setEntityMappings(mappings);
    ASSERT_TRUE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {}, second,
                                                                      urlOf(QStringLiteral("v2.sql")), NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    const QStringList dump = dumpStore(v2, urlOf(QStringLiteral("v2.sql")));
    // Two counterparties from the first pass and four payments from this one. A repeated first
    // pass or a replaced store would give another count.
    ASSERT_EQ(dump.size(), 6);
    EXPECT_TRUE(dump.at(1).contains(QStringLiteral("title=QString:Bert"))) << dump.at(1).toStdString();
    // Bert's line lists payments m1 and m3, so the links made by the function are also visible
    // from the counterparty saved in the earlier pass.
    EXPECT_EQ(dump.at(1).count(QStringLiteral("Payment|")), 2) << dump.at(1).toStdString();
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{QStringLiteral("v1.sql"), QStringLiteral("v2.sql")}));
}

// Source and destination are the same URL, but the source has to stay readable until the last
// object is migrated, so the new store cannot be written over it directly.
TEST_F(MigrationManagerTest, MigratingAStoreOntoItselfSwapsInTheNewFileOnlyAtTheEnd)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    createStore(v1, urlOf(QStringLiteral("core.sql")), fillPayeesAndPayments);
    // Asks for a write-ahead log on the destination, which SQLite keeps in side files next to the
    // database. This makes the folder check at the end stricter.
    const QVariantMap wal{{NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("WAL")}}}};

    Error error;
    ASSERT_TRUE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("core.sql")), NSSQLiteStoreType, {},
                                                                      MappingModel::inferredMappingModel(*v1, *v2),
                                                                      urlOf(QStringLiteral("core.sql")), NSSQLiteStoreType, wal, &error))
        << error.debugDescription().toStdString();
    const auto metadata =
        PersistentStoreCoordinator::metadataForPersistentStoreOfType(NSSQLiteStoreType, urlOf(QStringLiteral("core.sql")), {});
    ASSERT_TRUE(metadata);
    // The file under the old name now fits V2, so it is the migrated store and no longer the
    // original.
    EXPECT_TRUE(v2->isConfigurationCompatibleWithStoreMetadata(*metadata));
    EXPECT_EQ(dumpStore(v2, urlOf(QStringLiteral("core.sql"))).size(), 6);
    // No side file of the log and no working file may remain, since the database has to be
    // complete in the one file that takes the old name.
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QStringLiteral("core.sql")});
}

TEST_F(MigrationManagerTest, AnExistingDestinationOfAnotherModelIsRefusedAndKept)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    createStore(v1, urlOf(QStringLiteral("v1.sql")), fillPayeesAndPayments);
    // The destination exists and holds V1 data, while the manager is created for V2. Its objects
    // are no part of the migration and must not be lost.
    createStore(v1, urlOf(QStringLiteral("other.sql")), fillPayeesAndPayments);
    const QByteArray before = fileDigest(pathOf(QStringLiteral("other.sql")));

    Error error;
    EXPECT_FALSE(MigrationManager::create(v1, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {},
                                                                       MappingModel::inferredMappingModel(*v1, *v2),
                                                                       urlOf(QStringLiteral("other.sql")), NSSQLiteStoreType, {}, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSMigrationManagerDestinationStoreError)) << error.debugDescription().toStdString();
    // The outer error says which of the two stores failed, the underlying one says why. The
    // pointer is asserted first because the next line dereferences it.
    ASSERT_TRUE(error.underlyingError());
    EXPECT_EQ(error.underlyingError()->code(), NSPersistentStoreIncompatibleVersionHashError);
    EXPECT_EQ(fileDigest(pathOf(QStringLiteral("other.sql"))), before);
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{QStringLiteral("other.sql"), QStringLiteral("v1.sql")}));

    // A source that cannot be opened is named as such.
    EXPECT_FALSE(MigrationManager::create(v2, v2)->migrateStoreFromURL(urlOf(QStringLiteral("v1.sql")), NSSQLiteStoreType, {},
                                                                       MappingModel::inferredMappingModel(*v2, *v2),
                                                                       urlOf(QStringLiteral("new.sql")), NSSQLiteStoreType, {}, &error));
    // The file holds V1 data but the manager expects V2 on the source side, so opening it fails.
    // The listing below shows that new.sql was not created.
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSMigrationManagerSourceStoreError)) << error.debugDescription().toStdString();
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{QStringLiteral("other.sql"), QStringLiteral("v1.sql")}));
}

TEST_F(MigrationManagerTest, AWriteAheadLogStoreIsReadWithoutBeingChanged)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const QVariantMap wal{{NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("WAL")}}}};
    {
        // Creates the store file and detaches it again, so that the next coordinator opens an
        // existing database and switches it to write-ahead logging.
        OpenStore open(v1, urlOf(QStringLiteral("wal.sql")));
        EXPECT_TRUE(open.coordinator->removePersistentStore(open.store, orvtest::callError())) << orvtest::callErrorText();
    }
    auto coordinator = PersistentStoreCoordinator::create(v1);
    ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, urlOf(QStringLiteral("wal.sql")), wal));
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // The context has a private queue, so its objects are used inside performAndWait. An ASSERT in
    // the lambda leaves just the lambda, not the test.
    context->performAndWait([&] {
        fillPayeesAndPayments(*context);
        ASSERT_TRUE(context->save());
    });
    // Drops the test's own references to the writing side before the files are listed and hashed,
    // so the migration does not run beside a context still in use.
    coordinator.reset();
    context.reset();
    // Listed rather than spelled out, because it depends on SQLite whether side files of the log
    // remain at this point. Whatever is here must be here afterwards.
    const QStringList before = folderEntries(folder.path());
    const QByteArray digest = fileDigest(pathOf(QStringLiteral("wal.sql")));

    Error error;
    ASSERT_TRUE(MigrationManager::create(v1, v1)->migrateStoreFromURL(urlOf(QStringLiteral("wal.sql")), NSSQLiteStoreType, {},
                                                                      MappingModel::inferredMappingModel(*v1, *v1),
                                                                      urlOf(QStringLiteral("copy.sql")), NSSQLiteStoreType, {}, &error))
        << error.debugDescription().toStdString();
    // The model is the same on both sides and nothing is removed, so all seven objects arrive.
    // Rows still in the log of the source count too.
    EXPECT_EQ(dumpStore(v1, urlOf(QStringLiteral("copy.sql"))).size(), 7);
    EXPECT_EQ(fileDigest(pathOf(QStringLiteral("wal.sql"))), digest);
    QStringList expected = before;
    expected.append(QStringLiteral("copy.sql"));
    // The new name is appended at the end, and sorting brings the expected list into the order
    // used for the comparison.
    expected.sort();
    EXPECT_EQ(folderEntries(folder.path()), expected);
}

// A migration in batches reads the objects of each batch, their sources and the members a
// relationship names in reads of many keys: objects an earlier batch saved and let go are not
// read back one row at a time.
TEST_F(MigrationManagerTest, BatchedMigrationReadsObjectsByListsOfKeys)
{
    const ManagedObjectModelRef model = storetest::ledgerModel();
    // Being constexpr, the value can be used in the lambda below without a capture.
    constexpr int kItems = 120;
    createStore(model, urlOf(QStringLiteral("source.sql")), [](ManagedObjectContext& context) {
        // One transaction and one tag are shared by all 120 items, so each batch has to link its
        // items to objects that an earlier batch may already have saved and let go.
        auto transaction = insertObject(context, QStringLiteral("Transaction"), {{QStringLiteral("pUniqueID"), QStringLiteral("T")}});
        auto tag = insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("all")}});
        for (int i = 0; i < kItems; ++i) {
            auto item = insertObject(context, QStringLiteral("LineItem"),
                                     {{QStringLiteral("pUniqueID"), QStringLiteral("L-%1").arg(i)}, {QStringLiteral("pSequence"), i}});
            EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction"), orvtest::callError()))
                << orvtest::callErrorText();
            EXPECT_TRUE(item->addObjectForKey(tag, QStringLiteral("pTags"), orvtest::callError())) << orvtest::callErrorText();
        }
    });
    Error error;
    const auto mapping = MappingModel::inferredMappingModel(*model, *model, &error);
    ASSERT_TRUE(mapping) << error.debugDescription().toStdString();
    // Switched on after the source was filled and before the manager opens its connections, so the
    // statements of the migration are the ones traced.
    storetest::traceNewConnections();
    const auto manager = MigrationManager::create(model, model);
    // 120 items in batches of 25 need at least five batches. The limit at the end is 120 / 4 = 30
    // single-row reads: room for a few shared objects per batch, but far below one read per item.
    manager->setBatchSize(25);
    // Collects the statements run inside the lambda that contain this condition, which selects one
    // row by its key. Reads by a list of keys do not contain it.
    QStringList singleRowReads = storetest::statementsRun(QStringLiteral("WHERE _pk = ?"), [&] {
        ASSERT_TRUE(manager->migrateStoreFromURL(urlOf(QStringLiteral("source.sql")), NSSQLiteStoreType, {}, mapping,
                                                 urlOf(QStringLiteral("batched.sql")), NSSQLiteStoreType, {}, &error))
            << error.debugDescription().toStdString();
    });
    // Updates and deletes can carry the same condition; just the reads count here.
    singleRowReads.removeIf([](const QString& sql) { return !sql.startsWith(QLatin1String("SELECT")); });
    // A low number of reads would mean little if objects were missing, so the batched copy is
    // first compared with the source.
    EXPECT_EQ(dumpStore(model, urlOf(QStringLiteral("batched.sql"))), dumpStore(model, urlOf(QStringLiteral("source.sql"))));
    // A few objects (the transaction and the tag, after each batch) may load alone; the line
    // items never do.
    EXPECT_LT(singleRowReads.size(), kItems / 4) << singleRowReads.join(QLatin1Char('\n')).left(3000).toStdString();
}
