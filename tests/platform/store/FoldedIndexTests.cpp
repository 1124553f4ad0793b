// String attributes declared with a folded index: the store keeps their [cd] folding in an
// indexed column through inserts and updates, and the declaration is part of the model.

#include "StoreTestSupport.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The argument is the raw JSON object of the name attribute, put in place of %1, so tests can vary
// its type and its folded flag while the rest of the model stays equal.
QByteArray modelJson(const char* nameAttribute)
{
    return QStringLiteral(R"({"versionIdentifiers": ["1"], "entities": [
        {"name": "Payee", "attributes": [%1, {"name": "pRank", "type": "integer32"}]}]})")
        .arg(QString::fromUtf8(nameAttribute))
        .toUtf8();
}

// Returns -1 when the fetch fails, so a failure cannot pass for an expected count of 0.
qsizetype count(const std::shared_ptr<ManagedObjectContext>& context, const char* format, const QVariantList& arguments)
{
    FetchRequest request(QStringLiteral("Payee"));
    request.setPredicate(Predicate::predicateWithFormat(QString::fromUtf8(format), arguments));
    Error error;
    const auto ids = context->executeFetchRequestForObjectIDs(request, &error);
    EXPECT_TRUE(ids) << qPrintable(error.debugDescription());
    return ids ? ids->size() : -1;
}

TEST(FoldedIndex, TheStoreKeepsTheFoldedCopyThroughInsertsAndUpdates)
{
    Error error;
    const auto model = ManagedObjectModel::fromJson(modelJson(R"({"name": "pName", "type": "string", "foldedIndex": true})"), &error);
    ASSERT_TRUE(model) << qPrintable(error.debugDescription());
    QTemporaryDir folder;
    auto coordinator = PersistentStoreCoordinator::create(model);
    ASSERT_TRUE(
        coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("f.sql"))), {}, &error))
        << qPrintable(error.debugDescription());
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // Three rows are saved: one name with accents and capitals, one plain name and one left nil.
    // The counts below are out of these three.
    const ManagedObjectRef cafe = storetest::insert(context, QStringLiteral("Payee"), {{"pName", QStringLiteral("Café Über")}});
    storetest::insert(context, QStringLiteral("Payee"), {{"pName", QStringLiteral("Bakery")}});
    storetest::insert(context, QStringLiteral("Payee"), {});
    ASSERT_TRUE(context->save(&error)) << qPrintable(error.debugDescription());

    EXPECT_EQ(count(context, "pName ==[cd] %@", {QStringLiteral("CAFE uber")}), 1);
    EXPECT_EQ(count(context, "pName BEGINSWITH[cd] %@", {QStringLiteral("cAf")}), 1);
    // Folded, bakery sorts before c while cafe uber sorts after it, and the nil name does not
    // match, which leaves one.
    EXPECT_EQ(count(context, "pName <[cd] %@", {QStringLiteral("c")}), 1);
    EXPECT_EQ(count(context, "NOT (pName BEGINSWITH[cd] %@)", {QStringLiteral("caf")}), 2); // nil included, as in memory

    // A folded copy left stale by the update would still match cafe uber and miss tea room.
    context->performAndWait([&] { cafe->setValueForKey(QStringLiteral("Tea Room"), QStringLiteral("pName")); });
    ASSERT_TRUE(context->save(&error)) << qPrintable(error.debugDescription());
    EXPECT_EQ(count(context, "pName ==[cd] %@", {QStringLiteral("cafe uber")}), 0);
    EXPECT_EQ(count(context, "pName ==[cd] %@", {QStringLiteral("TEA ROOM")}), 1);

    // An invalid QVariant sets the name to nil; the folded copy has to go with it, or the old text
    // would still be found.
    context->performAndWait([&] { cafe->setValueForKey(QVariant(), QStringLiteral("pName")); });
    ASSERT_TRUE(context->save(&error)) << qPrintable(error.debugDescription());
    EXPECT_EQ(count(context, "pName ==[cd] %@", {QStringLiteral("tea room")}), 0);
}

TEST(FoldedIndex, IsDeclaredOnStringsAndChangesTheVersionHash)
{
    Error error;
    // The two models differ in the flag alone, so a difference in their hashes can come from
    // nothing else.
    const auto plain = ManagedObjectModel::fromJson(modelJson(R"({"name": "pName", "type": "string"})"));
    const auto folded = ManagedObjectModel::fromJson(modelJson(R"({"name": "pName", "type": "string", "foldedIndex": true})"));
    ASSERT_TRUE(plain && folded);
    const AttributeDescription* attribute = folded->entityNamed(QStringLiteral("Payee"))->attributeNamed(QStringLiteral("pName"));
    ASSERT_TRUE(attribute);
    EXPECT_TRUE(attribute->isFoldedIndexed());
    // The flag has to survive writing the model out as JSON and reading it back.
    const auto reread = ManagedObjectModel::fromJson(folded->toJson());
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->entityNamed(QStringLiteral("Payee"))->attributeNamed(QStringLiteral("pName"))->isFoldedIndexed());
    // A store made without the folded column cannot be opened as if it had one.
    EXPECT_NE(plain->entityVersionHashes(), folded->entityVersionHashes());
    // The flag on an integer attribute makes the whole model invalid: fromJson gives a false
    // result and fills the error.
    EXPECT_FALSE(ManagedObjectModel::fromJson(modelJson(R"({"name": "pName", "type": "integer32", "foldedIndex": true})"), &error));
    EXPECT_TRUE(error.is(ORVObjectStoreErrorDomain, ORVInvalidModelError)) << qPrintable(error.debugDescription());
}

} // namespace
