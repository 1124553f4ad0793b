/*
 * Checks how an object id turns into a URI and back. The first test saves objects, converts their
 * ids both ways, then repeats the conversion from plain text in a second coordinator on the same
 * file. The second feeds the coordinator URIs that differ from a usable one in a single respect
 * and expects a null id for each, then shows that a well-formed URI for an absent row does give an
 * id. Ids are compared after a save, because an unsaved object has a temporary id whose URI is
 * refused.
 */
#include "StoreTestSupport.h"

#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

TEST(ObjectURIs, RoundTripAndStayTheSameAcrossReopening)
{
    StoreStack stack;
    const auto account =
        storetest::insert(stack.context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("Cash")}});
    const auto item = storetest::insert(stack.context, QStringLiteral("LineItem"), {});
    ASSERT_TRUE(stack.context->save());
    const QUrl uri = account->objectID().uriRepresentation();
    const QString storeID = stack.coordinator->persistentStores().value(0)->identifier();
    // The store identifier stands in the host part of the URI, and QUrl lowers the case of hosts,
    // so the expected text lowers it too. With primary key 1 the path would be /PrimaryAccount/p1.
    EXPECT_EQ(uri.toString(),
              QStringLiteral("x-orvstore://%1/PrimaryAccount/p%2").arg(storeID.toLower()).arg(account->objectID().primaryKey()));
    EXPECT_EQ(stack.coordinator->managedObjectIDForURIRepresentation(uri), account->objectID());
    EXPECT_EQ(stack.coordinator->managedObjectIDForURIRepresentation(item->objectID().uriRepresentation()), item->objectID());

    // Another coordinator on the same file reads the same text back to the same object.
    const QString text = uri.toString();
    const auto coordinator = stack.openCoordinator(); // read-write opens share the file lock within a process
    const auto context = stack.makeRootContext(coordinator);
    // The id is built from the text alone, so nothing held by the first coordinator or its context
    // helps to find the object.
    const ManagedObjectID id = coordinator->managedObjectIDForURIRepresentation(QUrl(text));
    ASSERT_FALSE(id.isNull());
    context->performAndWait([&] {
        Error error;
        const auto found = context->existingObjectWithID(id, &error);
        ASSERT_TRUE(found) << error.debugDescription().toStdString();
        EXPECT_EQ(found->valueForKey(QStringLiteral("pName")), QStringLiteral("Cash"));
    });
}

TEST(ObjectURIs, ForeignOrMalformedURIsGiveNoID)
{
    StoreStack stack;
    const auto account =
        storetest::insert(stack.context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("Cash")}});
    // Taken before the save and kept as its own value; asking the account again after the save
    // would give the permanent id, which does resolve.
    const ManagedObjectID temporary = account->objectID();
    ASSERT_TRUE(stack.context->save());
    const QString store = stack.coordinator->persistentStores().value(0)->identifier().toLower();
    StoreStack other;
    const QString otherStore = other.coordinator->persistentStores().value(0)->identifier().toLower();
    const QString base = QStringLiteral("x-orvstore://") + store;
    // The signed keys and the key with a trailing letter need a strict parse, since lenient number
    // parsing would take "+1" as 1. The twenty-digit key exceeds the largest signed 64-bit number,
    // 9223372036854775807, and must not wrap to some other row.
    const QString cases[] = {
        QString(),
        QStringLiteral("not a uri at all"),
        QStringLiteral("https://") + store + QStringLiteral("/PrimaryAccount/p1"),
        QStringLiteral("x-orvstore://") + otherStore + QStringLiteral("/PrimaryAccount/p1"),
        temporary.uriRepresentation().toString(),
        base + QStringLiteral("/NoSuchEntity/p1"),
        base + QStringLiteral("/Account/p1"), // abstract
        base + QStringLiteral("/PrimaryAccount/p0"),
        base + QStringLiteral("/PrimaryAccount/p-1"),
        base + QStringLiteral("/PrimaryAccount/p+1"),
        base + QStringLiteral("/PrimaryAccount/p1x"),
        base + QStringLiteral("/PrimaryAccount/p99999999999999999999"),
        base + QStringLiteral("/PrimaryAccount/t1"),
        base + QStringLiteral("/PrimaryAccount/p"),
        base + QStringLiteral("/PrimaryAccount"),
        base + QStringLiteral("/PrimaryAccount/p1/extra"),
        base + QStringLiteral("//PrimaryAccount/p1"),
        base + QStringLiteral("/PrimaryAccount/p1?x=1"),
        base + QStringLiteral("/PrimaryAccount/p1#frag"),
        QStringLiteral("x-orvstore://user@") + store + QStringLiteral("/PrimaryAccount/p1"),
        QStringLiteral("x-orvstore://") + store + QStringLiteral(":80/PrimaryAccount/p1"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(stack.coordinator->managedObjectIDForURIRepresentation(QUrl(text)).isNull());
    }
    // A well-formed id of a row that does not exist resolves; looking the object up says it is missing.
    const ManagedObjectID missing =
        stack.coordinator->managedObjectIDForURIRepresentation(QUrl(base + QStringLiteral("/PrimaryAccount/p999")));
    // A non-null id here means that the conversion does not ask whether the row exists; that
    // answer comes from the lookup below, as an error.
    ASSERT_FALSE(missing.isNull());
    stack.context->performAndWait([&] {
        Error error;
        EXPECT_FALSE(stack.context->existingObjectWithID(missing, &error));
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSManagedObjectReferentialIntegrityError));
    });
}
