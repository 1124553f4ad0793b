/*
 * Checks that a store model and the C++ classes registered for its entities agree, and that
 * objects of those classes work on the model's own attributes and relationships. The models are
 * built from small JSON texts: the attachment entities form a shared base, and a Ledger entity
 * plays the part of another extension. The checker is first called directly on sound and faulty
 * models, then a sound model is used in a context, and at last a data store is given a faulty
 * extension to show that it refuses the merged model. Classes have to be registered before a model
 * is checked or used.
 */
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

namespace {

struct EntityClassesCase {
    const char* description;
    QByteArray entitiesJson;
    // When true, an entity that is not on the core list is an error; when false, such an entity is
    // let through, as another extension's would be.
    bool listedEntitiesOnly;
    bool passes;
    // Left empty for a passing case, where it is not looked at.
    const char* fault; // a piece of the error's text
};

// Takes the entities without the enclosing brackets, joined by commas. Registration runs on each
// call, so repeating it in one process must do no harm.
orv::ManagedObjectModelRef entityClassesModel(const QByteArray& entities)
{
    orvcRegisterAccountingEntityClasses();
    return orv::ManagedObjectModel::fromJson("{\"entities\": [" + entities + "]}");
}

// The relationship points at a Ledger that this text does not define. A model made from it needs a
// Ledger entity whose pFileAttachment is the inverse, so the tests append one.
const QByteArray entityClassesAttachment = R"(
  { "name": "FileAttachment", "class": "ORVCAccountingFileAttachment", "abstract": true,
    "attributes": [ { "name": "pUniqueID", "type": "string" }, { "name": "pFileID", "type": "string" },
                    { "name": "pName", "type": "string" }, { "name": "pExtension", "type": "string" } ] },
  { "name": "TransactionFileAttachment", "class": "ORVCAccountingTransactionFileAttachment", "parent": "FileAttachment",
    "attributes": [ { "name": "pUseAsDisplayImage", "type": "boolean" } ],
    "relationships": [ { "name": "pTransaction", "destination": "Ledger", "inverse": "pFileAttachment" } ] })";

} // namespace

TEST(ORVCAccountingEntityClasses, ModelsAreCheckedAgainstTheListAndTheRegisteredClasses)
{
    // An entity of another extension (not on the core list) that the attachments point at.
    const QByteArray ledger = R"({ "name": "Ledger", "relationships": [
        { "name": "pFileAttachment", "destination": "TransactionFileAttachment", "inverse": "pTransaction" } ] })";
    // The first two cases use the same JSON and differ only in the flag, so the second fails
    // because of the list alone. The last two edit a copy of the shared text, as replace() works
    // in place. The searched text has to match the shared one to the letter, or nothing is
    // replaced and the model stays sound.
    const EntityClassesCase cases[] = {
        {"listed classes beside another extension's entity", entityClassesAttachment + "," + ledger, false, true, ""},
        {"an entity missing from the list", entityClassesAttachment + "," + ledger, true, false, "Ledger is not on the list"},
        {"a listed entity without its class in the core", QByteArray(R"({ "name": "Tag" })"), true, false,
         "the list gives \"ORVCAccountingTag\""},
        {"a class nobody registered", R"({ "name": "Ledger", "class": "ORVCAccountingLedger" })", false, false,
         "ORVCAccountingLedger of the entity Ledger is not registered"},
        {"a class whose key the entity lacks",
         QByteArray(entityClassesAttachment)
                 .replace(R"({ "name": "pExtension", "type": "string" })", R"({ "name": "pOther", "type": "string" })")
             + "," + ledger,
         false, false, "no property pExtension"},
        {"a key of another type",
         QByteArray(entityClassesAttachment)
                 .replace(R"("pUseAsDisplayImage", "type": "boolean")", R"("pUseAsDisplayImage", "type": "string")")
             + "," + ledger,
         false, false, "pUseAsDisplayImage is not of the kind"},
    };
    for (const EntityClassesCase& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        const auto model = entityClassesModel(testCase.entitiesJson);
        // Even the faulty models must load: their faults are for the check to find, not for the
        // JSON reader.
        ASSERT_TRUE(model);
        orv::Error error;
        EXPECT_EQ(orvcCheckAccountingEntityClasses(*model, testCase.listedEntitiesOnly, &error), testCase.passes);
        if (!testCase.passes) {
            EXPECT_EQ(error.code(), orv::ORVInvalidModelError);
            EXPECT_TRUE(error.localizedDescription().contains(QString::fromUtf8(testCase.fault)))
                << error.localizedDescription().toStdString();
        }
    }
}

TEST(ORVCAccountingEntityClasses, ListedClassesReadAndAnnounceThroughTheirBoundSlots)
{
    const auto model = entityClassesModel(entityClassesAttachment + R"(, { "name": "Ledger", "relationships": [
        { "name": "pFileAttachment", "destination": "TransactionFileAttachment", "inverse": "pTransaction" } ] })");
    ASSERT_TRUE(model);
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    // The coordinator has a model but no store added to it, which is enough here because nothing
    // is saved.
    context->setPersistentStoreCoordinator(orv::PersistentStoreCoordinator::create(model));
    context->performAndWait([&] {
        // The cast succeeds only if the context created the class that the model names for the
        // entity, rather than a plain managed object.
        const auto attachment = std::dynamic_pointer_cast<ORVCAccountingTransactionFileAttachment>(
            context->insertNewObject(ORVCAccountingTransactionFileAttachment::EntityName));
        ASSERT_TRUE(attachment);
        const auto transaction = context->insertNewObject(QStringLiteral("Ledger"));
        orv::Error error;
        EXPECT_TRUE(attachment->setName(QStringLiteral("Receipt"), &error));
        EXPECT_TRUE(attachment->setTransaction(transaction, &error));
        // The name set through the class is visible under the stored key "pName" and under the
        // public key "name", so both lead to one value.
        EXPECT_EQ(attachment->primitiveValueForKey(QStringLiteral("pName")).toString(), QStringLiteral("Receipt"));
        EXPECT_EQ(attachment->valueForKey(QStringLiteral("name")).toString(), QStringLiteral("Receipt"));
        // Only the attachment's side was set; the ledger's side follows through the inverse.
        EXPECT_EQ(transaction->objectForKey(QStringLiteral("pFileAttachment")), attachment);
        EXPECT_EQ(attachment->keyPathsForValuesAffectingValueForKey(QStringLiteral("transaction")),
                  QStringList{QStringLiteral("pTransaction")});
        // An object of the wrong entity is refused with an error and leaves the link as it was.
        EXPECT_FALSE(attachment->setTransaction(attachment, &error));
        EXPECT_EQ(error.code(), orv::NSManagedObjectValidationError);
        EXPECT_EQ(attachment->transaction(), transaction);
    });
}

TEST(ORVCAccountingEntityClasses, ADataStoreRefusesAnExtensionModelThatDoesNotFitItsClasses)
{
    QTemporaryDir bundle;
    QFile file(bundle.filePath(QStringLiteral("Broken.mom")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"entities": [{"name": "Ledger", "class": "ORVCAccountingLedgerNobodyWrote"}]})");
    // Closing writes out the buffered text, which has to be on disk before the store loads the
    // model.
    file.close();
    auto broken = std::make_shared<datastoretest::TestExtension>(QStringLiteral("BrokenExtensionId"), QStringLiteral("Broken"),
                                                                 QStringLiteral("broken.sql"), 1);
    broken->setBundlePath(bundle.path());
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // The core alone gives a valid model, so the later refusal is due to the added extension. It
    // also means that adding an extension must make the store build its model anew instead of
    // returning this one.
    ASSERT_TRUE(store->managedObjectModel());
    store->addDataStoreExtension(broken);
    orv::Error error;
    EXPECT_FALSE(store->managedObjectModel(&error));
    EXPECT_EQ(error.code(), orv::ORVInvalidModelError);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORVCAccountingLedgerNobodyWrote")));
}
