// The budget store extension after a migration: budgets of stores up to version 3 whose
// include-uncategorized flag was never set come to include uncategorized line items; budget items
// without id or creation time get them; later stores are left alone.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "platform/store/FetchRequest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The budget model as version 3 shipped it (envelopes had no fill priority yet), without classes.
QString budgetMigrationWriteOldModel(const QString& folder, qint64 version)
{
    // The old model is derived from the current one in the Qt resources instead of being kept as a
    // second copy. Whatever else the current model gains therefore shows up in the "old" model
    // too, until it is removed here as pFillPriority is.
    QFile current(QStringLiteral(":/ORVAccounting/Planning/Budgets/ORVCAccountingBudgetDataModel.momd/model.json"));
    EXPECT_TRUE(current.open(QIODevice::ReadOnly));
    QJsonObject model = QJsonDocument::fromJson(current.readAll()).object();
    // The version goes in as a string inside an array, so version 3 is written as ["3"] and
    // version 0 as ["0"].
    model.insert(QStringLiteral("versionIdentifiers"), QJsonArray{QString::number(version)});
    QJsonArray entities;
    for (const QJsonValue& value : model.value(QStringLiteral("entities")).toArray()) {
        // QJsonValue::toObject() returns a copy, so edits to it don't reach the model. That is why
        // the entities are collected in a new array and put back under the same key after the
        // loop.
        QJsonObject entity = value.toObject();
        // Without a class name the entities can only be filled through their attribute keys, which
        // is how budgetMigrationWriteOldDocument writes them.
        entity.remove(QStringLiteral("class"));
        QJsonArray attributes;
        for (const QJsonValue& attribute : entity.value(QStringLiteral("attributes")).toArray())
            if (attribute.toObject().value(QStringLiteral("name")).toString() != QStringLiteral("pFillPriority"))
                attributes.append(attribute);
        entity.insert(QStringLiteral("attributes"), attributes);
        entities.append(entity);
    }
    model.insert(QStringLiteral("entities"), entities);
    // The version is part of the folder name, so models of several versions can lie side by side
    // in one folder.
    const QString bundle = QDir(folder).filePath(QStringLiteral("bundle-v%1").arg(version));
    const QString archive = QDir(bundle).filePath(QStringLiteral("ORVCAccountingBudgetDataModel.momd"));
    EXPECT_TRUE(QDir().mkpath(archive));
    QFile file(QDir(archive).filePath(QStringLiteral("model.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it goes out of scope on return, before the caller can
    // load the model from the returned bundle.
    file.write(QJsonDocument(model).toJson());
    return bundle;
}

// Poses as the budget extension of an earlier version. Only the version and the model's bundle are
// overridden; identifier, model file name, store file name and configuration name are inherited,
// so the document it writes is one that today's extension recognizes as its own.
class BudgetMigrationOldExtension : public ORVCAccountingBudgetExtension {
public:
    BudgetMigrationOldExtension(QString bundle, qint64 version) : m_bundle(std::move(bundle)), m_version(version) {}
    // Version 0 stands for a store that recorded no budget version.
    std::optional<qint64> extensionVersion() const override { return m_version ? std::optional(m_version) : std::nullopt; }
    QString bundlePath() const override { return m_bundle; }

private:
    QString m_bundle;
    qint64 m_version;
};

// Budgets "Unset" (flag never written), "No" and "Yes", and one budget item without id or time.
QString budgetMigrationWriteOldDocument(const QTemporaryDir& folder, qint64 version)
{
    const QString package = folder.filePath(QStringLiteral("Old-v%1.tallora").arg(version));
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // The extension is added before the store is configured and asked for its model, since the
    // Budget and BudgetItem entities inserted below come from the extension's bundle.
    store->addDataStoreExtension(
        std::make_shared<BudgetMigrationOldExtension>(budgetMigrationWriteOldModel(folder.path(), version), version));
    orv::Error error;
    EXPECT_TRUE(store->configureWithURL({}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("w-old-%1").arg(version))), {}, &error))
        << error.debugDescription().toStdString();
    // The coordinator is built from the store's own model, which here includes the old budget
    // model, so the budget store is written in the old shape.
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    EXPECT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        // The null QVariant stands for "never written". It differs from QVariant(false), which is
        // not null, and the migration has to keep the two apart: "Unset" becomes yes while "No"
        // stays no.
        const std::pair<const char*, QVariant> budgets[] = {{"Unset", QVariant()}, {"No", QVariant(false)}, {"Yes", QVariant(true)}};
        for (const auto& [name, flag] : budgets) {
            const auto made = context->insertNewObject(QStringLiteral("Budget"));
            EXPECT_TRUE(made->setValueForKey(QString::fromLatin1(name), QStringLiteral("pName")));
            EXPECT_TRUE(made->setValueForKey(QStringLiteral("B-%1").arg(QString::fromLatin1(name)), QStringLiteral("pUniqueID")));
            // For "Unset" the key is not touched at all, so the attribute stays absent in the
            // saved store.
            if (!flag.isNull()) {
                EXPECT_TRUE(made->setValueForKey(flag, QStringLiteral("pIncludeUncategorizedLineItems")));
            }
            if (QLatin1String(name) == QLatin1String("Unset")) {
                // Only the account and the budget are set. The id and the creation time are left
                // out on purpose, because filling them in is what the test expects of the
                // migration.
                const auto item = context->insertNewObject(QStringLiteral("BudgetItem"));
                EXPECT_TRUE(item->setValueForKey(QStringLiteral("food"), QStringLiteral("pAccountID")));
                EXPECT_TRUE(item->setObjectForKey(made, QStringLiteral("pBudget")));
            }
        }
        EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    });
    // Writes the extension versions into the document's attributes, taken from the store's
    // defaults. The old extension reports its own version there, or none for version 0, and this
    // record is what tells a later opening how old the budget store is.
    EXPECT_TRUE(store->commitDataStoreAttributes(
        QVariantMap{{ORVCAccountingDataStoreAttributeExtensionVersionsKey,
                     store->dataStoreAttributeDefaults().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey)}},
        &error));
    EXPECT_TRUE(store->saveAsURL(QUrl::fromLocalFile(package), &error)) << error.debugDescription().toStdString();
    // The working copy is given up before the reader opens the package with a store of its own.
    store->discardConfiguration();
    return package;
}

// Opens the document with today's extension (which migrates it) and reads "name: flag" per
// budget (the stored flag, "unset" when absent) and whether every item has an id and a time.
QStringList budgetMigrationOpenAndRead(const QTemporaryDir& folder, const QString& package, qint64 version)
{
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // The plain extension takes the place of BudgetMigrationOldExtension; the difference in
    // version between the two is what brings about the migration.
    store->addDataStoreExtension(std::make_shared<ORVCAccountingBudgetExtension>());
    orv::Error error;
    EXPECT_TRUE(store->configureWithURL(QUrl::fromLocalFile(package),
                                        QUrl::fromLocalFile(folder.filePath(QStringLiteral("w-new-%1").arg(version))), {}, &error))
        << error.debugDescription().toStdString();
    // The document was written without a passcode, so it is unlocked with none, and this comes
    // before the persistent store is opened.
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    EXPECT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    QStringList read;
    context->performAndWait([&] {
        for (const auto& budget : ORVCAccountingBudget::orderedBudgetsInManagedObjectContext(*context)) {
            // Reads the raw attribute instead of calling includeUncategorizedLineItems(), which
            // answers true for an absent flag and would hide a migration that did nothing.
            const QVariant flag = budget->valueForKey(QStringLiteral("pIncludeUncategorizedLineItems"));
            read.append(QStringLiteral("%1: %2").arg(budget->name(),
                                                     flag.isNull()       ? QStringLiteral("unset")
                                                         : flag.toBool() ? QStringLiteral("yes")
                                                                         : QStringLiteral("no")));
            // Items follow directly after their budget, so the position of a line in the result
            // also shows which budget owns the item.
            for (const auto& item : budget->budgetItems())
                read.append(QStringLiteral("item %1 id %2 time %3")
                                .arg(item->accountID(), item->uniqueID().isEmpty() ? QStringLiteral("missing") : QStringLiteral("set"),
                                     item->creationTime() ? QStringLiteral("set") : QStringLiteral("missing")));
        }
    });
    // Only strings leave the function, so nothing returned depends on the discarded store.
    store->discardConfiguration();
    return read;
}

TEST(BudgetMigration, StoresUpToVersionThreeIncludeUncategorizedWhereTheFlagWasNeverSet)
{
    // Version 3 is the upper edge of the migrated range, 0 is a store with no recorded version,
    // and 2 lies inside the range.
    for (const qint64 version : {qint64(3), qint64(0), qint64(2)}) {
        SCOPED_TRACE(version);
        QTemporaryDir folder;
        const QString package = budgetMigrationWriteOldDocument(folder, version);
        // Budgets come back ordered by name, not in the order they were written. Only "Unset"
        // changes its flag; an explicit no must survive the migration.
        EXPECT_EQ(budgetMigrationOpenAndRead(folder, package, version),
                  (QStringList{QStringLiteral("No: no"), QStringLiteral("Unset: yes"), QStringLiteral("item food id set time set"),
                               QStringLiteral("Yes: yes")}));
    }
}

// The fix-up by version on its own, in a live store.
TEST(BudgetMigration, VersionFourStoresAndEmptyStoresAreLeftAlone)
{
    budgettest::BudgetBook book;
    book.perform([&] {
        const auto budget = book.budget("Unset");
        orv::Error error;
        // Clears the flag explicitly, so the test starts from an absent value whatever the helper
        // stored when it made the budget.
        ASSERT_TRUE(budget->setValueForKey(QVariant(), QStringLiteral("pIncludeUncategorizedLineItems"), &error));
        EXPECT_TRUE(budget->includeUncategorizedLineItems()) << "an absent flag reads YES";
        // Version 4 succeeds without changing anything. The same call with 3 further down does set
        // the flag, which shows that the version made the difference and not the budget.
        EXPECT_TRUE(ORVCAccountingBudgetExtension::updateBudgetEntitiesInManagedObjectContext(book.moc(), QUrl(), 4, &error));
        EXPECT_TRUE(budget->valueForKey(QStringLiteral("pIncludeUncategorizedLineItems")).isNull());
        EXPECT_TRUE(ORVCAccountingBudgetExtension::updateBudgetEntitiesInManagedObjectContext(book.moc(), QUrl(), 3, &error))
            << error.debugDescription().toStdString();
        EXPECT_TRUE(budget->valueForKey(QStringLiteral("pIncludeUncategorizedLineItems")).toBool());
        // With its only budget deleted the store has nothing to update, and the call must still
        // report success, even when no version is known.
        book.moc()->deleteObject(budget);
        EXPECT_TRUE(ORVCAccountingBudgetExtension::updateBudgetEntitiesInManagedObjectContext(book.moc(), QUrl(), std::nullopt, &error));
    });
}

TEST(BudgetMigration, ExtensionIdentity)
{
    ORVCAccountingBudgetExtension extension;
    // The names are spelled out here because the migration tests can't notice a change to them:
    // the old extension inherits them, so writer and reader would change together and still agree,
    // while existing documents would not.
    EXPECT_EQ(extension.extensionIdentifier(), QStringLiteral("ORVCAccountingBudgetExtensionId"));
    EXPECT_EQ(extension.extensionVersion(), std::optional<qint64>(4));
    EXPECT_EQ(extension.modelFileName(), QStringLiteral("ORVCAccountingBudgetDataModel"));
    EXPECT_EQ(extension.storeFileName(), QStringLiteral("budget.sql"));
    EXPECT_EQ(extension.configurationName(), QStringLiteral("budget"));
}

} // namespace
