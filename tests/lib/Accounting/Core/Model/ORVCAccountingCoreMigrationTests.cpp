// Core documents recorded at older versions of the core extension, written here in the current
// model format, are migrated in place: each fix-up applies by the recorded version, exactly once.

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/Calendar.h"
#include "platform/Decimal.h"
#include "platform/PropertyList.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {

const QString coreMigrationTestsVersions = ORVCAccountingDataStoreAttributeExtensionVersionsKey;
// The three dates differ so that a value read back shows where it came from: a source time of
// 1.55e9 can only be the line item's creation time, while the transaction's date is 1.5e9.
const orv::Date coreMigrationTestsEndDate = orv::Date::fromSecondsSince1970(1.6e9);
const orv::Date coreMigrationTestsWritten = orv::Date::fromSecondsSince1970(1.5e9);
const orv::Date coreMigrationTestsLineItemCreated = orv::Date::fromSecondsSince1970(1.55e9);

QUrl coreMigrationTestsURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

QString coreMigrationTestsAttributesPath(const QString& package)
{
    return QDir(package).filePath(QStringLiteral("StoreAttributes.plist"));
}

// A file that can't be opened reads as empty bytes, so two unreadable files would compare equal.
// The test of a failed fix-up therefore asserts that the database bytes are not empty before it
// compares them.
QByteArray coreMigrationTestsRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The map is keyed by stored key. An invalid QVariant is passed on like any other value, which is
// how a row gets an explicitly empty attribute.
orv::ManagedObjectRef coreMigrationTestsInsert(orv::ManagedObjectContext& context, const QString& entity, const QVariantMap& values)
{
    auto object = context.insertNewObject(entity);
    EXPECT_TRUE(object) << entity.toStdString();
    for (auto it = values.begin(); it != values.end(); ++it)
        object->setValueForKey(it.value(), it.key());
    return object;
}

// Relationships go through setObjectForKey with an error, so a refused target fails the test with
// the key and the error's text instead of leaving the objects unlinked without notice.
void coreMigrationTestsLink(const orv::ManagedObjectRef& object, const QString& key, const orv::ManagedObjectRef& target)
{
    orv::Error error;
    EXPECT_TRUE(object->setObjectForKey(target, key, &error)) << key.toStdString() << ": " << error.debugDescription().toStdString();
}

// orv::Date is not a type QVariant has a constructor for, so it has to be wrapped with fromValue
// and read back with value<orv::Date>().
QVariant coreMigrationTestsDate(const orv::Date& date)
{
    return QVariant::fromValue(date);
}

// The objects every fix-up looks at, each in the state an older version left it in.
void coreMigrationTestsFill(orv::ManagedObjectContext& context)
{
    coreMigrationTestsInsert(context, QStringLiteral("Statement"),
                             {{QStringLiteral("pUniqueID"), QStringLiteral("S-END")},
                              {QStringLiteral("pEndDate"), coreMigrationTestsDate(coreMigrationTestsEndDate)}});
    // S-OPEN has no end date: a fix-up that moves end dates has to leave it empty rather than give
    // it one.
    coreMigrationTestsInsert(context, QStringLiteral("Statement"), {{QStringLiteral("pUniqueID"), QStringLiteral("S-OPEN")}});
    const auto typeRow = [&](const char* id, qint64 baseType, const char* name) {
        return coreMigrationTestsInsert(context, QStringLiteral("TransactionType"),
                                        {{QStringLiteral("pUniqueID"), QString::fromUtf8(id)},
                                         {QStringLiteral("pBaseType"), baseType},
                                         {QStringLiteral("pName"), QString::fromUtf8(name)}});
    };
    // T-MII and T-INI lack the closing full stop and are to gain it. T-OTHER has the same name as
    // T-MII but base type 301, so it shows that the repair goes by base type as well as by name.
    // T-DONE already has the full stop.
    typeRow("T-MII", 300, "Investment Inc");
    typeRow("T-INI", 304, "Interest Inc");
    typeRow("T-OTHER", 301, "Investment Inc");
    typeRow("T-DONE", 300, "Investment Inc.");
    const auto sell = typeRow("T-SELL", 101, "Sell");
    const auto buy = typeRow("T-BUY", 100, "Buy");
    // Only these two types get a creation time. The repair has to fill the missing one of T-MII
    // and still leave the 1.5e9 of T-SELL alone, so both states must be present.
    for (const auto& type : {sell, buy}) {
        type->setValueForKey(coreMigrationTestsDate(coreMigrationTestsWritten), QStringLiteral("pCreationTime"));
        type->setValueForKey(coreMigrationTestsDate(coreMigrationTestsWritten), QStringLiteral("pModificationDate"));
    }

    // The account and the category carry a known modification date, so a policy that touched them
    // shows as a date other than 1.5e9.
    coreMigrationTestsInsert(context, QStringLiteral("PrimaryAccount"),
                             {{QStringLiteral("pUniqueID"), QStringLiteral("A-1")},
                              {QStringLiteral("pName"), QStringLiteral("Checking")},
                              {QStringLiteral("pAccountClass"), qint64(1001)},
                              {QStringLiteral("pModificationDate"), coreMigrationTestsDate(coreMigrationTestsWritten)}});
    coreMigrationTestsInsert(context, QStringLiteral("Category"),
                             {{QStringLiteral("pUniqueID"), QStringLiteral("C-1")},
                              {QStringLiteral("pName"), QStringLiteral("Food")},
                              {QStringLiteral("pAccountClass"), qint64(7000)},
                              {QStringLiteral("pModificationDate"), coreMigrationTestsDate(coreMigrationTestsWritten)}});

    // Only the empty par value is due for repair, to one. The contract size of 100 is there to
    // prove that a value already set is not reset.
    const auto security = coreMigrationTestsInsert(context, QStringLiteral("Security"),
                                                   {{QStringLiteral("pUniqueID"), QStringLiteral("SEC")},
                                                    {QStringLiteral("pParValue"), QVariant()}, // older versions left it empty
                                                    {QStringLiteral("pContractSize"), QVariant::fromValue(orv::Decimal(100))}});
    // Builds one chain: a transaction of the given type, a line item on it, and a security line
    // item that joins the line item to the shared security. The line item's id derives from the
    // transaction's, so "SELL" gives "L-SELL". The line item is returned so that sources can be
    // attached to it.
    const auto trade = [&](const char* id, const orv::ManagedObjectRef& type) {
        const auto transaction =
            coreMigrationTestsInsert(context, QStringLiteral("Transaction"),
                                     {{QStringLiteral("pUniqueID"), QString::fromUtf8(id)},
                                      {QStringLiteral("pDate"), coreMigrationTestsDate(coreMigrationTestsWritten)},
                                      {QStringLiteral("pModificationDate"), coreMigrationTestsDate(coreMigrationTestsWritten)}});
        coreMigrationTestsLink(transaction, QStringLiteral("pTransactionType"), type);
        const auto lineItem =
            coreMigrationTestsInsert(context, QStringLiteral("LineItem"),
                                     {{QStringLiteral("pUniqueID"), QString(QStringLiteral("L-") + QString::fromUtf8(id))},
                                      {QStringLiteral("pCreationTime"), coreMigrationTestsDate(coreMigrationTestsLineItemCreated)}});
        coreMigrationTestsLink(lineItem, QStringLiteral("pTransaction"), transaction);
        // Both attributes start empty. Migration is expected to set the multiplier to one, and to
        // choose the cost basis method from the type at the far end of the chain: 1 for the sale,
        // 0 for the purchase.
        const auto securityItem =
            coreMigrationTestsInsert(context, QStringLiteral("SecurityLineItem"),
                                     {{QStringLiteral("pPriceMultiplier"), QVariant()}, {QStringLiteral("pCostBasisMethod"), QVariant()}});
        coreMigrationTestsLink(securityItem, QStringLiteral("pLineItem"), lineItem);
        coreMigrationTestsLink(securityItem, QStringLiteral("pSecurity"), security);
        return lineItem;
    };
    const auto sold = trade("SELL", sell);
    trade("BUY", buy);
    // Attaches a source to the sold line item. With timed false the source time stays empty, the
    // state in which the migration has to supply one.
    const auto source = [&](const char* type, const char* identifier, bool timed) {
        const auto row = coreMigrationTestsInsert(context, QStringLiteral("LineItemSource"),
                                                  {{QStringLiteral("pSourceType"), QString::fromUtf8(type)},
                                                   {QStringLiteral("pSourceIdentifier"), QString::fromUtf8(identifier)}});
        row->setValueForKey(timed ? coreMigrationTestsDate(coreMigrationTestsWritten) : QVariant(), QStringLiteral("pSourceTime"));
        coreMigrationTestsLink(row, QStringLiteral("pLineItem"), sold);
    };
    // Each source meets a different rule: the qif one is dropped from the oldest documents, the
    // adjustment one is renamed, and the ofx one, without a time, takes the creation time of its
    // line item.
    source("qif", "qif-1", true);
    source("adjustment", "adjustment", true);
    source("ofx", "ofx-1", false);
}

// A document as a store of the given core version (none: no version recorded) left it.
QString coreMigrationTestsWriteDocument(
    const QTemporaryDir& folder, std::optional<qint64> coreVersion,
    const std::shared_ptr<ORVCAccountingCoreExtension>& extension = std::make_shared<ORVCAccountingCoreExtension>(),
    const std::function<void(orv::ManagedObjectContext&)>& fill = coreMigrationTestsFill)
{
    // The package name is fixed, so a temporary folder holds one document; each case of a test
    // needs a folder of its own.
    const QString package = folder.filePath(QStringLiteral("Old.tallora"));
    // The model comes from the extension passed in, so a subclass with an older layout makes the
    // database itself take that layout, not just the recorded version.
    auto store = ORVCAccountingDataStore::create(extension);
    orv::Error error;
    // There is no package to open yet, so the first URL is empty and the content is built in the
    // working folder "w-old" until saveAsURL writes the package.
    EXPECT_TRUE(store->configureWithURL({}, coreMigrationTestsURL(folder.filePath(QStringLiteral("w-old"))), {}, &error))
        << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    EXPECT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // A private-queue context may only be used on its own queue. performAndWait blocks until the
    // block is done, which is what allows it to capture fill and error by reference.
    context->performAndWait([&] {
        fill(*context);
        EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    });
    // Starting from the store's defaults keeps the entries of other ids as they are; only the
    // core's entry is changed. A coreVersion of 3 records 3, and nullopt removes the entry
    // altogether, which is different from recording 0.
    QVariantMap versions = store->dataStoreAttributeDefaults().value(coreMigrationTestsVersions).toMap();
    if (coreVersion)
        versions.insert(ORVCAccountingCoreExtensionId, *coreVersion);
    else
        versions.remove(ORVCAccountingCoreExtensionId);
    // The versions are committed before saveAsURL, so that the package is written with the older
    // version in its attributes.
    EXPECT_TRUE(store->commitDataStoreAttributes(QVariantMap{{coreMigrationTestsVersions, versions}}, &error))
        << error.debugDescription().toStdString();
    EXPECT_TRUE(store->saveAsURL(coreMigrationTestsURL(package), &error)) << error.debugDescription().toStdString();
    store->discardConfiguration();
    return package;
}

// The core extension whose security fix-up (the third) fails.
class CoreMigrationTestsFailingExtension : public ORVCAccountingCoreExtension {
public:
    // Stands in for the real fix-up and fails with an error of its own. Code 3 lets the test
    // recognise that very error after it has passed through migrateDataStore.
    bool updateSecuritiesAfterMigration(const ContextRef&, orv::Error* error) override
    {
        ++calls;
        orv::setError(error, orv::Error::make(QStringLiteral("CoreMigrationTests"), 3, QStringLiteral("injected")));
        return false;
    }
    // Shows that the migration got as far as this fix-up, so that its failure can't be mistaken
    // for an earlier one.
    int calls = 0;
};

// The core model as version 5 laid it out: accounts kept their kind in an integer "type" and
// categories told expense from income by "pDebit". Written into a bundle folder of its own.
class CoreMigrationTestsVersion5Extension : public ORVCAccountingCoreExtension {
public:
    explicit CoreMigrationTestsVersion5Extension(const QString& bundle) : m_bundle(bundle)
    {
        // The qualified call is needed: a plain bundlePath() would give m_bundle, where no model
        // has been written yet.
        QFile current(ORVCAccountingCoreExtension::bundlePath() + QStringLiteral("/ORVCAccountingCoreModel.momd/model.json"));
        EXPECT_TRUE(current.open(QIODevice::ReadOnly));
        QJsonObject model = QJsonDocument::fromJson(current.readAll()).object();
        model.insert(QStringLiteral("versionIdentifiers"), QJsonArray{QStringLiteral("5")});
        QJsonArray entities = model.value(QStringLiteral("entities")).toArray();
        // The loop variable is a reference into the array, but toObject() and toArray() return
        // copies. Each changed level must be put back: attributes into the entity, the entity into
        // the array through value, and the array into the model. Leaving out one step would drop
        // the old attributes from the written file.
        for (auto&& value : entities) {
            QJsonObject entity = value.toObject();
            const QString name = entity.value(QStringLiteral("name")).toString();
            if (name != QStringLiteral("PrimaryAccount") && name != QStringLiteral("Category"))
                continue;
            QJsonArray attributes = entity.value(QStringLiteral("attributes")).toArray();
            // The old attribute is added and nothing is taken away, so a row of this layout has a
            // "type" or "pDebit" beside its pAccountClass and the two can disagree.
            attributes.append(
                name == QStringLiteral("PrimaryAccount")
                    ? QJsonObject{{QStringLiteral("name"), QStringLiteral("type")}, {QStringLiteral("type"), QStringLiteral("integer64")}}
                    : QJsonObject{{QStringLiteral("name"), QStringLiteral("pDebit")}, {QStringLiteral("type"), QStringLiteral("boolean")}});
            entity.insert(QStringLiteral("attributes"), attributes);
            value = entity;
        }
        model.insert(QStringLiteral("entities"), entities);
        // The folder and file names repeat those the current model is read from, since the model
        // is looked up by the same relative path under bundlePath().
        EXPECT_TRUE(QDir().mkpath(bundle + QStringLiteral("/ORVCAccountingCoreModel.momd")));
        // The file is closed, and its buffered text flushed, when it goes out of scope at the end
        // of the constructor, before managedObjectModel() can be called to read it.
        QFile old(bundle + QStringLiteral("/ORVCAccountingCoreModel.momd/model.json"));
        EXPECT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QJsonDocument(model).toJson());
    }
    // Has to agree with the "5" put into the model's version identifiers.
    std::optional<qint64> extensionVersion() const override { return 5; }
    QString bundlePath() const override { return m_bundle; }

private:
    QString m_bundle;
};

// Opens the package with a fresh store, so nothing cached by an earlier store takes part. Problems
// in configuring or unlocking are reported as test failures of their own; the return value and
// error speak only for migrateDataStore.
bool coreMigrationTestsMigrate(const QString& package, const std::shared_ptr<ORVCAccountingCoreExtension>& extension, orv::Error* error)
{
    auto store = ORVCAccountingDataStore::create(extension);
    EXPECT_TRUE(store->configureWithURL(coreMigrationTestsURL(package), {}, {}));
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt));
    const bool migrated = store->migrateDataStore(error);
    // The configuration is discarded whether or not the migration worked, so the caller can read
    // the package's files or open it again.
    store->discardConfiguration();
    return migrated;
}

// What a document holds, read by stored key.
struct CoreMigrationTestsState {
    QVariantMap values; // "<unique id or source identifier>.<key>" → value
    // Entries have the form "<type>:<identifier>", such as "qif:qif-1", and are sorted.
    QStringList sourceIdentifiers;
    bool compatible = false;
};

// Always reads through the current core extension, whatever the document was written with. The
// result is a plain copy of values, usable after the store has been closed.
CoreMigrationTestsState coreMigrationTestsReadDocument(const QString& package)
{
    CoreMigrationTestsState state;
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    EXPECT_TRUE(store->configureWithURL(coreMigrationTestsURL(package), {}, {}));
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt));
    const QVariantMap attributes = orv::PropertyList::fromFile(coreMigrationTestsAttributesPath(package)).toMap();
    // Compatibility is judged from the attributes file as it lies in the package, so it reflects
    // what was really written there.
    state.compatible = store->isCompatibleWithDatabaseAtURL(
        ORVCAccountingDataStore::databaseURLForPackageAtURL(coreMigrationTestsURL(package)), attributes);
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    orv::Error error;
    // This is expected to succeed even before a migration for documents written with the default
    // extension: only their recorded version is old, their layout is the current one.
    EXPECT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // The values are copied out on the context's queue, so no managed object is used outside it or
    // after the store is gone.
    context->performAndWait([&] {
        // Listed here are the entities that have a pUniqueID; the value keys are built from it,
        // for example "S-END.pEndDate". The two entities read further down need another name for
        // their rows.
        const struct {
            const char* entity;
            QStringList keys;
        } reads[] = {
            {"Statement", {QStringLiteral("pEndDate")}},
            {"TransactionType", {QStringLiteral("pName"), QStringLiteral("pCreationTime")}},
            {"Security", {QStringLiteral("pParValue"), QStringLiteral("pContractSize")}},
            {"PrimaryAccount", {QStringLiteral("pModificationDate"), QStringLiteral("pAccountClass")}},
            {"Category", {QStringLiteral("pModificationDate"), QStringLiteral("pAccountClass")}},
            {"Transaction", {QStringLiteral("pModificationDate")}},
        };
        // A failed fetch counts as no rows: its keys are then missing from the map and read as
        // invalid values.
        for (const auto& read : reads) {
            for (const auto& object :
                 context->executeFetchRequest(orv::FetchRequest(QString::fromUtf8(read.entity))).value_or(QList<orv::ManagedObjectRef>()))
                for (const QString& key : read.keys)
                    state.values.insert(object->valueForKey(QStringLiteral("pUniqueID")).toString() + QLatin1Char('.') + key,
                                        object->valueForKey(key));
        }
        // Security line items have no id of their own: they go by their line item's.
        for (const auto& item :
             context->executeFetchRequest(orv::FetchRequest(QStringLiteral("SecurityLineItem"))).value_or(QList<orv::ManagedObjectRef>())) {
            // The price multiplier of the sale ends up under "L-SELL.security.pPriceMultiplier";
            // the middle part keeps it apart from the line item's own keys.
            const QString owner = item->objectForKey(QStringLiteral("pLineItem"))->valueForKey(QStringLiteral("pUniqueID")).toString();
            for (const QString& key : {QStringLiteral("pPriceMultiplier"), QStringLiteral("pCostBasisMethod")})
                state.values.insert(owner + QStringLiteral(".security.") + key, item->valueForKey(key));
        }
        for (const auto& source :
             context->executeFetchRequest(orv::FetchRequest(QStringLiteral("LineItemSource"))).value_or(QList<orv::ManagedObjectRef>())) {
            const QString identifier = source->valueForKey(QStringLiteral("pSourceIdentifier")).toString();
            // The type is part of the entry, so a renamed adjustment shows as
            // "adjustment:adjustment" being gone while the number of sources stays the same.
            state.sourceIdentifiers.append(source->valueForKey(QStringLiteral("pSourceType")).toString() + QLatin1Char(':') + identifier);
            state.values.insert(identifier + QStringLiteral(".pSourceTime"), source->valueForKey(QStringLiteral("pSourceTime")));
        }
        // A fetch without a sort order promises no sequence, so the list is sorted to make it
        // repeatable.
        state.sourceIdentifiers.sort();
    });
    store->discardConfiguration();
    return state;
}

} // namespace

// A policy name ends in the version it starts from, but with a lower bound for some entities: at
// least 5 for accounts and categories and at least 3 for line item sources. So PrimaryAccount at 2
// gives V5 and at 6 gives V6, while Budget has no bound and keeps V2.
TEST(ORVCAccountingCoreMigration, PolicyNamesRaiseTheVersionOfSourcesAccountsAndCategories)
{
    const ORVCAccountingCoreExtension core;
    const struct {
        const char* entity;
        qint64 version;
        const char* name;
    } cases[] = {
        {"PrimaryAccount", 2, "ORVCAccountingMigrationPolicyForPrimaryAccount_fromV5"},
        {"PrimaryAccount", 6, "ORVCAccountingMigrationPolicyForPrimaryAccount_fromV6"},
        {"Category", 0, "ORVCAccountingMigrationPolicyForCategory_fromV5"},
        {"LineItemSource", 1, "ORVCAccountingMigrationPolicyForLineItemSource_fromV3"},
        {"LineItemSource", 4, "ORVCAccountingMigrationPolicyForLineItemSource_fromV4"},
        {"Budget", 2, "ORVCAccountingMigrationPolicyForBudget_fromV2"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(core.entityMigrationPolicyClassNameForSourceEntityName(QString::fromUtf8(testCase.entity), testCase.version),
                  QString::fromUtf8(testCase.name));
}

TEST(ORVCAccountingCoreMigration, EachOlderVersionMigratesWithItsFixUpsAppliedOnce)
{
    // The day is added by the calendar instead of as a count of seconds, so the expected date
    // follows calendar rules.
    const orv::Date shiftedEndDate = *orv::Calendar().dateByAddingUnit(orv::CalendarUnitDay, 1, coreMigrationTestsEndDate);
    // The flags do not simply follow age. A document with no version has its qif source dropped
    // and its adjustment renamed as version 2 does, yet its statements stay where they are.
    const struct {
        std::optional<qint64> version;
        // End dates move one day forward for versions 2 and 3 only.
        bool statementsShift;
        bool qifSourcesKept;
        // Goes along with a new modification date on the sale's transaction, which is checked by
        // the same flag.
        bool adjustmentsRenamed;
        // True for everything before version 6: the account and the category then get a new
        // modification date.
        bool accountPolicies;
    } cases[] = {
        {2, true, false, true, true},
        {3, true, true, true, true},
        {5, false, true, false, true},
        {6, false, true, false, false},
        {std::nullopt, false, false, true, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.version ? std::to_string(*testCase.version) : std::string("none"));
        QTemporaryDir folder;
        const QString package = coreMigrationTestsWriteDocument(folder, testCase.version);
        // A document without a version is left out, because this check speaks only of recorded
        // older versions.
        if (testCase.version) {
            EXPECT_FALSE(coreMigrationTestsReadDocument(package).compatible) << "an older version needs a migration";
        }
        orv::Error error;
        ASSERT_TRUE(coreMigrationTestsMigrate(package, std::make_shared<ORVCAccountingCoreExtension>(), &error))
            << error.debugDescription().toStdString();
        // A second migration, now from the current version, changes none of what the first fixed.
        ASSERT_TRUE(coreMigrationTestsMigrate(package, std::make_shared<ORVCAccountingCoreExtension>(), &error))
            << error.debugDescription().toStdString();
        const CoreMigrationTestsState state = coreMigrationTestsReadDocument(package);
        EXPECT_TRUE(state.compatible);
        const QVariantMap& v = state.values;

        // Two migrations have run by now. If the fix-up went by anything but the recorded version,
        // the end date would be two days later instead of one.
        EXPECT_EQ(v.value(QStringLiteral("S-END.pEndDate")).value<orv::Date>(),
                  testCase.statementsShift ? shiftedEndDate : coreMigrationTestsEndDate);
        EXPECT_FALSE(v.value(QStringLiteral("S-OPEN.pEndDate")).isValid());
        EXPECT_EQ(state.sourceIdentifiers.contains(QStringLiteral("qif:qif-1")), testCase.qifSourcesKept);
        EXPECT_EQ(state.sourceIdentifiers.contains(QStringLiteral("adjustment:adjustment")), !testCase.adjustmentsRenamed);
        // Renaming keeps the source and only dropping removes one: version 3 still has all three,
        // version 2 has the renamed adjustment and the ofx one.
        EXPECT_EQ(state.sourceIdentifiers.size(), testCase.qifSourcesKept ? 3 : 2);
        // Compares two booleans, so it checks both directions: the date has to change where the
        // rename applies and has to stay at 1.5e9 for versions 5 and 6.
        EXPECT_EQ(v.value(QStringLiteral("SELL.pModificationDate")).value<orv::Date>() != coreMigrationTestsWritten,
                  testCase.adjustmentsRenamed);
        EXPECT_EQ(v.value(QStringLiteral("A-1.pModificationDate")).value<orv::Date>() != coreMigrationTestsWritten,
                  testCase.accountPolicies);
        EXPECT_EQ(v.value(QStringLiteral("C-1.pModificationDate")).value<orv::Date>() != coreMigrationTestsWritten,
                  testCase.accountPolicies);
        // These rows were written without a "type" or "pDebit", so the classes must come through
        // unchanged even where the account policies run.
        EXPECT_EQ(v.value(QStringLiteral("A-1.pAccountClass")).toLongLong(), 1001);
        EXPECT_EQ(v.value(QStringLiteral("C-1.pAccountClass")).toLongLong(), 7000);

        // The repairs of every migration.
        EXPECT_EQ(v.value(QStringLiteral("T-MII.pName")).toString(), QStringLiteral("Investment Inc."));
        EXPECT_EQ(v.value(QStringLiteral("T-INI.pName")).toString(), QStringLiteral("Interest Inc."));
        EXPECT_EQ(v.value(QStringLiteral("T-OTHER.pName")).toString(), QStringLiteral("Investment Inc"));
        EXPECT_TRUE(v.value(QStringLiteral("T-MII.pCreationTime")).isValid());
        EXPECT_EQ(v.value(QStringLiteral("T-SELL.pCreationTime")).value<orv::Date>(), coreMigrationTestsWritten);
        EXPECT_EQ(v.value(QStringLiteral("SEC.pParValue")).value<orv::Decimal>(), orv::Decimal::one());
        EXPECT_EQ(v.value(QStringLiteral("SEC.pContractSize")).value<orv::Decimal>(), orv::Decimal(100));
        EXPECT_EQ(v.value(QStringLiteral("L-SELL.security.pPriceMultiplier")).value<orv::Decimal>(), orv::Decimal::one());
        EXPECT_EQ(v.value(QStringLiteral("L-SELL.security.pCostBasisMethod")).toLongLong(), 1) << "a sale closes a position";
        EXPECT_EQ(v.value(QStringLiteral("L-BUY.security.pCostBasisMethod")).toLongLong(), 0);
        // The time comes from the line item's creation, 1.55e9, and not from the transaction's
        // date, 1.5e9.
        EXPECT_EQ(v.value(QStringLiteral("ofx-1.pSourceTime")).value<orv::Date>(), coreMigrationTestsLineItemCreated);
        // A dropped source has no entry in the map, which reads as an invalid value.
        EXPECT_EQ(v.value(QStringLiteral("qif-1.pSourceTime")).isValid(), testCase.qifSourcesKept);
    }
}

// Version 3 is used because its statements are due to move by a day, a change that would add up if
// a failed attempt left part of its work in the document.
TEST(ORVCAccountingCoreMigration, AFailedFixUpLeavesTheDocumentAsItWas)
{
    QTemporaryDir folder;
    const QString package = coreMigrationTestsWriteDocument(folder, 3);
    const QString database = QDir(package).filePath(QStringLiteral("StoreContent/core.sql"));
    const QByteArray databaseBefore = coreMigrationTestsRead(database);
    const QByteArray attributesBefore = coreMigrationTestsRead(coreMigrationTestsAttributesPath(package));
    ASSERT_FALSE(databaseBefore.isEmpty());

    auto failing = std::make_shared<CoreMigrationTestsFailingExtension>();
    orv::Error error;
    EXPECT_FALSE(coreMigrationTestsMigrate(package, failing, &error));
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(error.code(), 3);
    // Comparing the raw bytes covers the whole database, not just the attributes a reader would
    // look at. The recorded versions are compared in the same way, since they decide which fix-ups
    // the next attempt applies.
    EXPECT_EQ(coreMigrationTestsRead(database), databaseBefore);
    EXPECT_EQ(coreMigrationTestsRead(coreMigrationTestsAttributesPath(package)), attributesBefore);
    for (const char* staging : {"Migrated StoreContent", "Temporary StoreContent"})
        EXPECT_FALSE(QFileInfo::exists(QDir(package).filePath(QString::fromUtf8(staging)))) << "no staging folder is left behind";

    // The next try starts from the same data: statements move by exactly one day.
    ASSERT_TRUE(coreMigrationTestsMigrate(package, std::make_shared<ORVCAccountingCoreExtension>(), &error))
        << error.debugDescription().toStdString();
    const CoreMigrationTestsState state = coreMigrationTestsReadDocument(package);
    // An end date two days on would mean that the failed attempt's move had been kept.
    EXPECT_EQ(state.values.value(QStringLiteral("S-END.pEndDate")).value<orv::Date>(),
              *orv::Calendar().dateByAddingUnit(orv::CalendarUnitDay, 1, coreMigrationTestsEndDate));
}

// Unlike the other tests, this one starts from a database whose layout really is the older one, so
// the class of each row has to be worked out from "type" or "pDebit" during the migration.
TEST(ORVCAccountingCoreMigration, AccountsAndCategoriesOfTheVersion5LayoutTakeTheirClasses)
{
    QTemporaryDir folder;
    const auto old = std::make_shared<CoreMigrationTestsVersion5Extension>(folder.filePath(QStringLiteral("bundle-v5")));
    // Stops here if the model file just written can't be loaded; what follows would otherwise fail
    // for a reason hard to trace.
    ASSERT_TRUE(old->managedObjectModel());
    const QString package = coreMigrationTestsWriteDocument(folder, 5, old, [](orv::ManagedObjectContext& context) {
        // The key is a parameter because accounts have "type" and categories "pDebit"; setting one
        // on the other entity would name an attribute it lacks.
        const auto row = [&](const char* entity, const char* id, qint64 accountClass, const char* key, const QVariant& value) {
            coreMigrationTestsInsert(context, QString::fromUtf8(entity),
                                     {{QStringLiteral("pUniqueID"), QString::fromUtf8(id)},
                                      {QStringLiteral("pName"), QString::fromUtf8(id)},
                                      {QStringLiteral("pAccountClass"), accountClass},
                                      {QString::fromUtf8(key), value},
                                      {QStringLiteral("pModificationDate"), coreMigrationTestsDate(coreMigrationTestsWritten)}});
        };
        // Types 2 and 10 both start at class 1001 and must end at 5001 and 4000, so the type
        // decides. Type 5 starts at 1002 and stays there.
        row("PrimaryAccount", "card", 1001, "type", qint64(2));
        row("PrimaryAccount", "loan", 1001, "type", qint64(10));
        row("PrimaryAccount", "kept", 1002, "type", qint64(5));
        // Each category is stored with the class opposite to its flag: false with 7000 must become
        // 6000, and true with 6000 must become 7000. A migration that merely copied the stored
        // class would fail both.
        row("Category", "income", 7000, "pDebit", false);
        row("Category", "expense", 6000, "pDebit", true);
    });
    orv::Error error;
    ASSERT_TRUE(coreMigrationTestsMigrate(package, std::make_shared<ORVCAccountingCoreExtension>(), &error))
        << error.debugDescription().toStdString();
    const CoreMigrationTestsState state = coreMigrationTestsReadDocument(package);
    EXPECT_TRUE(state.compatible);
    const struct {
        const char* id;
        qint64 accountClass;
    } expected[] = {{"card", 5001}, {"loan", 4000}, {"kept", 1002}, {"income", 6000}, {"expense", 7000}};
    for (const auto& row : expected) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(state.values.value(QString::fromUtf8(row.id) + QStringLiteral(".pAccountClass")).toLongLong(), row.accountClass);
        // Holds for "kept" as well: its class stays 1002, but the policy still gives it a new
        // modification date.
        EXPECT_NE(state.values.value(QString::fromUtf8(row.id) + QStringLiteral(".pModificationDate")).value<orv::Date>(),
                  coreMigrationTestsWritten);
    }
}
