/*
 * Checks how entity models are built from JSON, resolved, hashed, archived, merged and matched
 * against store metadata. Tests that need a rich model take the ledger model from storetest; the
 * others pass small entity fragments to ManagedObjectModel::fromJson, mostly through modelJson.
 * Loading, archiving and merging report failure by a result that tests false plus a filled Error,
 * so the tests check the result before they follow pointers into the model. No variable in this
 * file is shared between tests.
 */
#include "StoreTestSupport.h"

#include "platform/Decimal.h"
#include "platform/store/StoreConstants.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Takes the comma-separated entity objects without the surrounding brackets. Callers with markers
// of their own must fill them first, because the result is already UTF-8 bytes.
QByteArray modelJson(const QString& entities)
{
    return QStringLiteral("{\"entities\": [%1]}").arg(entities).toUtf8();
}

} // namespace

TEST(ManagedObjectModel, ResolvesInheritanceAndInverses)
{
    const auto model = storetest::ledgerModel();
    ASSERT_TRUE(model);
    const EntityDescription* account = model->entityNamed(QStringLiteral("Account"));
    const EntityDescription* primary = model->entityNamed(QStringLiteral("PrimaryAccount"));
    const EntityDescription* category = model->entityNamed(QStringLiteral("Category"));
    ASSERT_TRUE(account && primary && category);
    EXPECT_TRUE(account->isAbstract());
    EXPECT_EQ(primary->superentity(), account);
    // Both subentities belong under the abstract Account, so the root of Category is Account and
    // not Category itself.
    EXPECT_EQ(category->rootEntity(), account);
    EXPECT_EQ(account->subentities().size(), 2);
    // Inherited properties come first and keep their place.
    EXPECT_EQ(primary->propertySlots().front().name(), QStringLiteral("pName"));
    EXPECT_TRUE(primary->slotNamed(QStringLiteral("pLineItems")));
    EXPECT_TRUE(primary->slotNamed(QStringLiteral("pBalance")));
    // Properties pass down and not up: pBalance is found on PrimaryAccount but must not appear on
    // its parent.
    EXPECT_FALSE(account->slotNamed(QStringLiteral("pBalance")));
    const RelationshipDescription* lineItems = primary->relationshipNamed(QStringLiteral("pLineItems"));
    // The left operand guards the call on the right, and the ASSERT ends the test before the name
    // of a missing inverse would be read.
    ASSERT_TRUE(lineItems && lineItems->inverseRelationship());
    EXPECT_EQ(lineItems->inverseRelationship()->name(), QStringLiteral("pAccount"));
    // Tag and LineItem point at each other through to-many relationships, so this side must report
    // many-to-many once its inverse is resolved.
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Tag"))->relationshipNamed(QStringLiteral("pLineItems"))->isManyToMany());
    EXPECT_TRUE(primary->isKindOfEntity(account));
    EXPECT_FALSE(account->isKindOfEntity(primary));
}

TEST(ManagedObjectModel, ArchiveRoundTripKeepsEverythingAndHashes)
{
    const auto model = storetest::ledgerModel();
    QTemporaryDir folder;
    // The archive path lies inside a temporary directory that QTemporaryDir removes at the end of
    // the test.
    const QString archive = folder.filePath(QStringLiteral("core.momd"));
    Error error;
    ASSERT_TRUE(model->archiveToFolder(archive, &error)) << error.debugDescription().toStdString();
    const auto loaded = ManagedObjectModel::fromArchive(archive, &error);
    ASSERT_TRUE(loaded) << error.debugDescription().toStdString();
    // Stores are matched to models by these hashes. If a round trip changed one, a store written
    // with the original model would no longer be compatible with the reloaded one.
    EXPECT_EQ(loaded->entityVersionHashes(), model->entityVersionHashes());
    EXPECT_EQ(loaded->versionIdentifiers(), model->versionIdentifiers());
    EXPECT_EQ(loaded->toJson(), model->toJson());
    // Version hashes leave out class names and default values, so equal hashes would not prove
    // that these survived the archive. They are therefore read back one by one.
    const AttributeDescription* balance = loaded->entityNamed(QStringLiteral("PrimaryAccount"))->attributeNamed(QStringLiteral("pBalance"));
    EXPECT_EQ(balance->defaultValue().value<Decimal>(), Decimal(0));
    EXPECT_EQ(loaded->entityNamed(QStringLiteral("PrimaryAccount"))->managedObjectClassName(), QStringLiteral("TestPrimaryAccount"));
    EXPECT_EQ(loaded->entityNamed(QStringLiteral("Currency"))->relationshipNamed(QStringLiteral("pAccounts"))->deleteRule(),
              DeleteRule::Deny);
}

TEST(ManagedObjectModel, VersionHashFollowsStoredLayoutOnly)
{
    // The markers stand for class, type and default. The default goes in as raw JSON, so a string
    // has to bring its own escaped quotes, while the number 1 goes in bare.
    const QString base = QStringLiteral(
        "{\"name\": \"Note\", \"class\": \"%1\", \"attributes\": [{\"name\": \"pText\", \"type\": \"%2\", \"default\": %3}]}");
    const auto hashOf = [&](const QString& className, const QString& type, const QString& defaultValue) {
        const auto model = ManagedObjectModel::fromJson(modelJson(base.arg(className, type, defaultValue)));
        // EXPECT is needed here because a gtest ASSERT expands to a plain return, which does not
        // compile in a lambda that returns a value. The check on the next line keeps a failed
        // parse from being dereferenced.
        EXPECT_TRUE(model);
        return model ? model->entityNamed(QStringLiteral("Note"))->versionHash() : QByteArray();
    };
    const QByteArray original = hashOf(QStringLiteral("A"), QStringLiteral("string"), QStringLiteral("\"x\""));
    // Class and default change together here and the hash must stay put; a hash that took in
    // either one would make this fail.
    EXPECT_EQ(original, hashOf(QStringLiteral("B"), QStringLiteral("string"), QStringLiteral("\"y\"")));
    // The class is A again, so the type is the change that matters: a string column and an
    // integer64 column are stored differently.
    EXPECT_NE(original, hashOf(QStringLiteral("A"), QStringLiteral("integer64"), QStringLiteral("1")));
}

TEST(ManagedObjectModel, RefusesBrokenModels)
{
    // Each row breaks one rule, and its label is printed on failure. In the line break row the
    // doubled backslash leaves a JSON escape, so the parsed name really ends in a line feed, which
    // a regular expression closed with $ could let through. In the inverse row, b on A names a,
    // but a on B names "other" instead of b.
    const struct {
        const char* what;
        QString entities;
    } cases[] = {
        {"unknown parent", QStringLiteral("{\"name\": \"A\", \"parent\": \"Missing\"}")},
        {"parent cycle", QStringLiteral("{\"name\": \"A\", \"parent\": \"B\"}, {\"name\": \"B\", \"parent\": \"A\"}")},
        {"repeated entity", QStringLiteral("{\"name\": \"A\"}, {\"name\": \"A\"}")},
        {"name that is no identifier", QStringLiteral("{\"name\": \"A; DROP TABLE x\"}")},
        {"name starting with a digit", QStringLiteral("{\"name\": \"1A\"}")},
        {"name starting with an underscore", QStringLiteral("{\"name\": \"_A\"}")},
        {"empty name", QStringLiteral("{\"name\": \"\"}")},
        {"name ending in a line break", QStringLiteral("{\"name\": \"A\\n\"}")},
        {"name with a letter outside ASCII", QStringLiteral("{\"name\": \"Caf\u00e9\"}")},
        {"property name with a space", QStringLiteral("{\"name\": \"A\", \"attributes\": [{\"name\": \"p q\", \"type\": \"string\"}]}")},
        {"property repeated in a sub-entity",
         QStringLiteral("{\"name\": \"A\", \"attributes\": [{\"name\": \"p\", \"type\": \"string\"}]},"
                        "{\"name\": \"B\", \"parent\": \"A\", \"attributes\": [{\"name\": \"p\", \"type\": \"string\"}]}")},
        {"unknown type", QStringLiteral("{\"name\": \"A\", \"attributes\": [{\"name\": \"p\", \"type\": \"float80\"}]}")},
        {"unknown destination", QStringLiteral("{\"name\": \"A\", \"relationships\": [{\"name\": \"r\", \"destination\": \"Z\"}]}")},
        {"inverse that does not lead back",
         QStringLiteral("{\"name\": \"A\", \"relationships\": [{\"name\": \"b\", \"destination\": \"B\", \"inverse\": \"a\"}]},"
                        "{\"name\": \"B\", \"relationships\": [{\"name\": \"a\", \"destination\": \"A\", \"inverse\": \"other\"}]}")},
        {"unknown delete rule",
         QStringLiteral("{\"name\": \"A\", \"relationships\": [{\"name\": \"r\", \"destination\": \"A\", \"deleteRule\": \"explode\"}]}")},
    };
    for (const auto& c : cases) {
        // A new Error for each row keeps the code of an earlier refusal from satisfying the check
        // for this one.
        Error error;
        EXPECT_FALSE(ManagedObjectModel::fromJson(modelJson(c.entities), &error)) << c.what;
        EXPECT_TRUE(error.is(ORVObjectStoreErrorDomain, ORVInvalidModelError)) << c.what << " " << error.debugDescription().toStdString();
    }
    Error error;
    // Text that cannot be parsed is reported as a corrupt file in the Cocoa domain, unlike the
    // rows above, which are valid JSON that describes an invalid model.
    EXPECT_FALSE(ManagedObjectModel::fromJson("{ not json", &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSFileReadCorruptFileError));
}

TEST(ManagedObjectModel, MergesExtensionModelsAndRefusesClashes)
{
    const auto core = ManagedObjectModel::fromJson(modelJson(QStringLiteral("{\"name\": \"Account\"}")));
    // This model is written out whole because modelJson has no place for versionIdentifiers beside
    // the entities.
    const auto budgets = ManagedObjectModel::fromJson(
        R"({"versionIdentifiers": ["budget-3"], "entities": [{"name": "Budget", "attributes": [{"name": "pAccountID", "type": "string"}]}]})");
    ASSERT_TRUE(core && budgets);
    Error error;
    const auto merged = ManagedObjectModel::merged({core, budgets}, &error);
    ASSERT_TRUE(merged) << error.debugDescription().toStdString();
    EXPECT_TRUE(merged->entityNamed(QStringLiteral("Account")));
    EXPECT_TRUE(merged->entityNamed(QStringLiteral("Budget")));
    EXPECT_TRUE(merged->versionIdentifiers().contains(QStringLiteral("budget-3")));
    // Merging core with itself brings in Account twice. That is refused even though the two
    // definitions are identical.
    EXPECT_FALSE(ManagedObjectModel::merged({core, core}, &error));
}

TEST(ManagedObjectModel, CompatibilityWithStoreMetadata)
{
    const auto model = storetest::ledgerModel();
    // The metadata maps the hashes key to a table from entity name to version hash, the same table
    // the model itself returns.
    QVariantMap metadata{{NSStoreModelVersionHashesKey, model->entityVersionHashes()}};
    EXPECT_TRUE(model->isConfigurationCompatibleWithStoreMetadata(metadata));
    QVariantMap hashes = model->entityVersionHashes();
    hashes.insert(QStringLiteral("Tag"), QByteArray("changed"));
    EXPECT_FALSE(model->isConfigurationCompatibleWithStoreMetadata({{NSStoreModelVersionHashesKey, hashes}}));
    hashes = model->entityVersionHashes();
    // Every entity of the model still matches here, but the table also lists one the model does
    // not have. Compatibility therefore has to compare both sets, not just look up the model's own
    // entities.
    hashes.insert(QStringLiteral("Extra"), QByteArray("x"));
    EXPECT_FALSE(model->isConfigurationCompatibleWithStoreMetadata({{NSStoreModelVersionHashesKey, hashes}}));
    // Metadata without any hash table counts as incompatible, not as unrestricted.
    EXPECT_FALSE(model->isConfigurationCompatibleWithStoreMetadata({}));
}

// Keys are found by their length and ends first, so names that share both ends and the length,
// or differ in a single unit anywhere, must still be told apart.
TEST(ManagedObjectModel, SlotsAreFoundByExactName)
{
    // abcd and abce differ in their last unit alone. pIntraDayXIndex and pIntraDayYIndex are both
    // 15 units long with the same ends and differ at the tenth, so length and ends cannot separate
    // them.
    const QStringList names{QStringLiteral("a"),
                            QStringLiteral("ab"),
                            QStringLiteral("abc"),
                            QStringLiteral("abcd"),
                            QStringLiteral("abce"),
                            QStringLiteral("pMemo"),
                            QStringLiteral("pAmount"),
                            QStringLiteral("pAccount"),
                            QStringLiteral("pAccounts"),
                            QStringLiteral("pIntraDayXIndex"),
                            QStringLiteral("pIntraDayYIndex"),
                            QStringLiteral("pIntraDayXYIndex"),
                            QStringLiteral("pRelationshipToSomethingLong")};
    QStringList attributes;
    for (const QString& name : names)
        attributes.append(QStringLiteral("{\"name\": \"%1\", \"type\": \"string\", \"optional\": true}").arg(name));
    Error error;
    const auto model = ManagedObjectModel::fromJson(
        modelJson(QStringLiteral("{\"name\": \"Item\", \"attributes\": [%1]}").arg(attributes.join(QLatin1Char(',')))), &error);
    ASSERT_TRUE(model) << qPrintable(error.debugDescription());
    const EntityDescription* item = model->entityNamed(QStringLiteral("Item"));
    ASSERT_TRUE(item);
    for (const QString& name : names) {
        const QString copy(name.constData(), name.size()); // not the slot's own text
        const PropertySlot* slot = item->slotNamed(copy);
        ASSERT_TRUE(slot) << qPrintable(name);
        EXPECT_EQ(slot->name(), name);
    }
    // The null string has length zero, so a lookup must not read its first or last unit. Other
    // misses copy the length of a real name: pAccountt has 9 units like pAccounts, and
    // pIntraDayXIndexx has 16 like pIntraDayXYIndex.
    const QStringList misses{QString(),
                             QStringLiteral("b"),
                             QStringLiteral("abd"),
                             QStringLiteral("abcde"),
                             QStringLiteral("pMema"),
                             QStringLiteral("pAmounT"),
                             QStringLiteral("pAccountt"),
                             QStringLiteral("pIntraDayZIndex"),
                             QStringLiteral("pIntraDayXIndexx"),
                             QStringLiteral("pRelationshipToSomethingLonG"),
                             QStringLiteral("pRelationshipToSomeThingLong")};
    for (const QString& name : misses)
        EXPECT_FALSE(item->slotNamed(name)) << qPrintable(name);
}
