// A batch delete leaves no key naming a deleted row, for every shape a relationship can take
// and for the delete rules that leave the other side standing.

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "support/CallError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Leaf (a sub-entity of Node, sharing its table) is what gets deleted. Partner names it in every
// shape; Twig, a sibling of Leaf, shares the column "link" with Leaf, whose link points elsewhere.
QByteArray shapesModel(const QString& rule)
{
    // RULE marks the delete rule of the four Leaf relationships that have an inverse. Partner's
    // pin and list and Twig's link have no inverse, so nothing on Leaf leads back to the rows that
    // hold these references.
    QString json = QStringLiteral(R"({"entities": [
      {"name": "Node", "attributes": [{"name": "pName", "type": "string"}]},
      {"name": "Leaf", "parent": "Node", "relationships": [
        {"name": "mate", "destination": "Partner", "inverse": "mate", "deleteRule": "RULE"},
        {"name": "owner", "destination": "Partner", "inverse": "leaves", "deleteRule": "RULE"},
        {"name": "children", "destination": "Partner", "toMany": true, "inverse": "parent", "deleteRule": "RULE"},
        {"name": "tags", "destination": "Partner", "toMany": true, "inverse": "docs", "deleteRule": "RULE"},
        {"name": "link", "destination": "Other"}]},
      {"name": "Twig", "parent": "Node", "relationships": [{"name": "link", "destination": "Leaf"}]},
      {"name": "Other", "attributes": [{"name": "pName", "type": "string"}]},
      {"name": "Partner", "attributes": [{"name": "pName", "type": "string"}], "relationships": [
        {"name": "mate", "destination": "Leaf", "inverse": "mate"},
        {"name": "leaves", "destination": "Leaf", "toMany": true, "inverse": "owner"},
        {"name": "parent", "destination": "Leaf", "inverse": "children"},
        {"name": "docs", "destination": "Leaf", "toMany": true, "inverse": "tags"},
        {"name": "pin", "destination": "Node"},
        {"name": "list", "destination": "Leaf", "toMany": true}]}
    ]})");
    // Every occurrence of the upper-case word is replaced, so no entity or relationship in the
    // text may contain RULE in its name.
    return json.replace(QStringLiteral("RULE"), rule).toUtf8();
}

// A missing object gets a visible marker of its own, so it can't be confused with an object whose
// name is empty.
QString nameOf(const ManagedObjectRef& object)
{
    return object ? object->valueForKey(QStringLiteral("pName")).toString() : QStringLiteral("(nil)");
}

// Names in order, one string, so that a failure shows them readably.
std::string namesOf(const QList<ManagedObjectRef>& objects)
{
    QStringList names;
    for (const ManagedObjectRef& object : objects)
        names.append(nameOf(object));
    // A to-many relationship has no order to rely on, so the names are sorted before they are
    // joined. An empty relationship gives an empty string.
    names.sort();
    return names.join(QLatin1Char(',')).toStdString();
}

// The parameter is the delete rule as it is spelled in the model text.
class BatchDeleteReferences : public ::testing::TestWithParam<const char*> {};

} // namespace

// Links one Partner to a doomed Leaf in each shape, deletes that leaf in a batch, and reads the
// references back through a second coordinator. The expected results are the same for both rules,
// because the test is about the stored keys.
TEST_P(BatchDeleteReferences, NoKeyNamesADeletedRowInAnyShape)
{
    const auto model = ManagedObjectModel::fromJson(shapesModel(QString::fromLatin1(GetParam())));
    ASSERT_TRUE(model);
    // Declared before the coordinators and contexts, so the folder is removed only after those
    // variables have been released.
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("shapes.sql")));
    auto coordinator = PersistentStoreCoordinator::create(model);
    ASSERT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, url, {}));
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // A private-queue context may only be used on its own queue. performAndWait runs the block
    // there and returns when it is done, so capturing local variables by reference is fine.
    context->performAndWait([&] {
        const auto make = [&](const QString& entity, const QString& name) {
            const auto object = context->insertNewObject(entity);
            object->setValueForKey(name, QStringLiteral("pName"));
            return object;
        };
        // The doomed leaf is made first, so that it and the first Other share a key.
        const auto doomed = make(QStringLiteral("Leaf"), QStringLiteral("doomed"));
        // The surviving leaf stands beside the doomed one in the to-many relationships. It shows
        // that only the deleted member is removed, not the whole relationship.
        const auto kept = make(QStringLiteral("Leaf"), QStringLiteral("kept"));
        const auto other = make(QStringLiteral("Other"), QStringLiteral("other"));
        const auto twig = make(QStringLiteral("Twig"), QStringLiteral("twig"));
        const auto partner = make(QStringLiteral("Partner"), QStringLiteral("partner"));
        EXPECT_TRUE(partner->setObjectForKey(doomed, QStringLiteral("mate"), orvtest::callError())) << orvtest::callErrorText();
        EXPECT_TRUE(partner->setObjectForKey(doomed, QStringLiteral("parent"), orvtest::callError())) << orvtest::callErrorText();
        EXPECT_TRUE(partner->setObjectForKey(doomed, QStringLiteral("pin"), orvtest::callError())) << orvtest::callErrorText();
        EXPECT_TRUE((partner->setObjectsForKey({doomed, kept}, QStringLiteral("leaves"), orvtest::callError())))
            << orvtest::callErrorText();
        EXPECT_TRUE((partner->setObjectsForKey({doomed, kept}, QStringLiteral("docs"), orvtest::callError()))) << orvtest::callErrorText();
        EXPECT_TRUE((partner->setObjectsForKey({doomed, kept}, QStringLiteral("list"), orvtest::callError()))) << orvtest::callErrorText();
        // kept.link and twig.link use the same column and hold the same key number, but the first
        // means a row of Other and the second the doomed leaf. Clearing the column by key alone
        // would wrongly empty this one.
        EXPECT_TRUE(kept->setObjectForKey(other, QStringLiteral("link"), orvtest::callError())) << orvtest::callErrorText();
        EXPECT_TRUE(twig->setObjectForKey(doomed, QStringLiteral("link"), orvtest::callError())) << orvtest::callErrorText();
    });
    // The batch delete works on stored rows, so the objects and their links must be in the file
    // first.
    ASSERT_TRUE(context->save());

    FetchRequest request(QStringLiteral("Leaf"));
    request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pName == 'doomed'")));
    Error error;
    const auto deleted = context->executeBatchDelete(request, &error);
    ASSERT_TRUE(deleted) << error.debugDescription().toStdString();
    // Exactly one row must go. If the predicate had matched nothing, there would be no deleted key
    // for the checks below to look for.
    ASSERT_EQ(deleted->size(), 1);

    // A fresh coordinator reads only what the file holds.
    auto reader = PersistentStoreCoordinator::create(model);
    // Opened read-only, so that reading the result back can't change the file being examined.
    ASSERT_TRUE(reader->addPersistentStore(NSSQLiteStoreType, {}, url, {{NSReadOnlyPersistentStoreOption, true}}));
    auto fresh = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    fresh->setPersistentStoreCoordinator(reader);
    fresh->performAndWait([&] {
        // Gives the first object, or a null reference if the fetch fails or finds nothing. Taking
        // the first is enough here: there is one Partner, one Twig and, after the delete, one
        // Leaf.
        const auto fetchOne = [&](const QString& entity) {
            return fresh->executeFetchRequest(FetchRequest(entity)).value_or(QList<ManagedObjectRef>()).value(0);
        };
        const auto partner = fetchOne(QStringLiteral("Partner"));
        // A fatal check inside the lambda leaves only the lambda, which is enough to avoid using a
        // null partner below.
        ASSERT_TRUE(partner);
        // The shape only labels a failure; the key names Partner's relationship, and expected is
        // the text that nameOf or namesOf should return.
        struct Case {
            const char* shape;
            QString key;
            std::string expected;
        };
        // Each of these pointed at the doomed leaf alone, so nothing may be left. The pin is
        // declared for Node, so its key names the deleted row by way of the super-entity.
        const Case toOne[] = {{"one-to-one", QStringLiteral("mate"), "(nil)"},
                              {"to-one side of one-to-many", QStringLiteral("parent"), "(nil)"},
                              {"inverse-less to-one to the super-entity", QStringLiteral("pin"), "(nil)"}};
        for (const Case& each : toOne)
            EXPECT_EQ(nameOf(partner->objectForKey(each.key)).toStdString(), each.expected) << each.shape;
        // These held doomed and kept, so "kept" alone must remain. "doomed,kept" would mean that a
        // reference survived, and an empty string that too much was removed.
        const Case toMany[] = {{"to-many side of one-to-many", QStringLiteral("leaves"), "kept"},
                               {"many-to-many", QStringLiteral("docs"), "kept"},
                               {"inverse-less to-many", QStringLiteral("list"), "kept"}};
        for (const Case& each : toMany)
            EXPECT_EQ(namesOf(partner->objectsForKey(each.key)), each.expected) << each.shape;
        EXPECT_EQ(nameOf(fetchOne(QStringLiteral("Twig"))->objectForKey(QStringLiteral("link"))), QStringLiteral("(nil)"))
            << "a sibling sub-entity's column";
        // The same column of the kept leaf names a row of another table with the deleted key.
        EXPECT_EQ(nameOf(fetchOne(QStringLiteral("Leaf"))->objectForKey(QStringLiteral("link"))), QStringLiteral("other"));
    });
}

// Runs the test once for each rule. The rule also becomes the end of the test's name, where
// GoogleTest accepts only letters, digits and underscores, so a new value has to keep to those.
INSTANTIATE_TEST_SUITE_P(DeleteRules, BatchDeleteReferences, ::testing::Values("nullify", "noAction"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
