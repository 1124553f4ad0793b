/*
 * Runs folded string fetches against a context that holds one saved object and several unsaved
 * ones, and compares the names that come back. A single test builds a SQLite store in a temporary
 * folder, saves the first item, and leaves later inserts and a rename pending. A helper turns a
 * predicate format and its arguments into a sorted list of names, so the expectations are plain
 * list comparisons. The steps depend on one another: later expectations count on the items and the
 * rename made before them.
 */
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray foldedChangeLookupModel = R"({ "entities": [
  { "name": "Item", "attributes": [ { "name": "pName", "type": "string", "foldedIndex": true }, { "name": "pGroup", "type": "integer64" } ] } ] })";

// A failed fetch is recorded as a test failure and gives an empty list. Sorting compares character
// codes, which puts capitals first: CAFE, then Café, then cafe.
QStringList foldedChangeLookupNames(orv::ManagedObjectContext& context, const QString& format, const QVariantList& arguments)
{
    orv::FetchRequest request(QStringLiteral("Item"));
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    orv::Error error;
    const auto found = context.executeFetchRequest(request, &error);
    EXPECT_TRUE(found) << error.debugDescription().toStdString();
    QStringList names;
    for (const auto& object : found.value_or(QList<orv::ManagedObjectRef>()))
        names.append(object->valueForKey(QStringLiteral("pName")).toString());
    names.sort();
    return names;
}

} // namespace

// Unsaved objects are found through the context's index of folded values, with the same answers
// as judging every changed object: renamed ones under their new name only, saved ones from the store.
TEST(FoldedChangeLookup, UnsavedObjectsAreFoundByFoldedEqualityAloneOrInAnAnd)
{
    QTemporaryDir folder;
    auto coordinator = orv::PersistentStoreCoordinator::create(orv::ManagedObjectModel::fromJson(foldedChangeLookupModel));
    ASSERT_TRUE(
        coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.sql"))), {}));
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        const auto insert = [&](const QString& name, qint64 group) {
            auto item = context->insertNewObject(QStringLiteral("Item"));
            EXPECT_TRUE(item->setValueForKey(name, QStringLiteral("pName")));
            EXPECT_TRUE(item->setValueForKey(group, QStringLiteral("pGroup")));
            return item;
        };
        insert(QStringLiteral("Café"), 1);
        ASSERT_TRUE(context->save());
        // From here Café is in the store and the next three items exist only in the context, so a
        // full answer has to join both.
        insert(QStringLiteral("CAFE"), 2);
        const auto renamed = insert(QStringLiteral("cafe"), 1);
        insert(QStringLiteral("Tea"), 1);
        EXPECT_EQ(foldedChangeLookupNames(*context, QStringLiteral("pName ==[cd] %@"), {QStringLiteral("café")}),
                  QStringList({"CAFE", "Café", "cafe"}));
        // CAFE folds to the same text but is in group 2, so the second condition drops it.
        EXPECT_EQ(foldedChangeLookupNames(*context, QStringLiteral("pName ==[cd] %@ AND pGroup == 1"), {QStringLiteral("CAFÉ")}),
                  QStringList({"Café", "cafe"}));
        // The rename stays unsaved, so the old folded value must stop finding this object.
        ASSERT_TRUE(renamed->setValueForKey(QStringLiteral("Cocoa"), QStringLiteral("pName")));
        EXPECT_EQ(foldedChangeLookupNames(*context, QStringLiteral("pName ==[cd] %@"), {QStringLiteral("cafe")}),
                  QStringList({"CAFE", "Café"}));
        EXPECT_EQ(foldedChangeLookupNames(*context, QStringLiteral("pName ==[cd] %@"), {QStringLiteral("COCOA")}), QStringList({"Cocoa"}));
        // Only case folding is not the folded index's comparison: every changed object is judged.
        EXPECT_EQ(foldedChangeLookupNames(*context, QStringLiteral("pName ==[c] %@"), {QStringLiteral("cafe")}), QStringList({"CAFE"}));
    });
}
