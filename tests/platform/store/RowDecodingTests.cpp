// Objects read back from the store hold exactly the values that were saved, whichever read made
// them: a fetch, a single fault, a batch of faults by id, the members of a to-many set, and a
// refresh after another context saved. Every attribute type, nil, text of the lengths the text
// decoding handles in blocks, and to-ones whose destination has sub-entities.

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreValueTransformer.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// pHolder is declared with destination Holder, but a row may point at a SpecialHolder, so a read
// has to work out the concrete entity. pInfo needs the transformer that SetUp registers under the
// same name.
const QByteArray rowDecodingModel = R"({ "entities": [
  { "name": "Holder", "attributes": [ { "name": "pName", "type": "string" } ],
    "relationships": [ { "name": "pItems", "destination": "Item", "toMany": true, "inverse": "pHolder" } ] },
  { "name": "SpecialHolder", "parent": "Holder", "attributes": [ { "name": "pLevel", "type": "integer32" } ] },
  { "name": "Item",
    "attributes": [
      { "name": "pShort", "type": "integer16" }, { "name": "pInt", "type": "integer32" }, { "name": "pLong", "type": "integer64" },
      { "name": "pDouble", "type": "double" }, { "name": "pBool", "type": "boolean" }, { "name": "pText", "type": "string" },
      { "name": "pAmount", "type": "decimal" }, { "name": "pDate", "type": "date" }, { "name": "pData", "type": "binary" },
      { "name": "pInfo", "type": "transformable", "transformer": "RowDecodingJSONTransformer" } ],
    "relationships": [ { "name": "pHolder", "destination": "Holder", "inverse": "pItems" } ] } ] })";

// Both the comparisons and the rewrite in the refresh test go through this list. An attribute
// added to Item has to be added here too, or no test looks at it.
const QStringList rowDecodingKeys{"pShort", "pInt", "pLong", "pDouble", "pBool", "pText", "pAmount", "pDate", "pData", "pInfo"};

// Built from text so that each digit is kept; a double could not hold the long amounts below
// exactly.
QVariant rowDecodingDecimal(const char* text)
{
    return QVariant::fromValue(orv::Decimal::fromString(QString::fromUtf8(text)));
}

// One item's values by key; an absent key is nil.
using RowDecodingValues = QVariantMap;

// The position of a case is its identity: index i picks the holder in SetUp and matches ids[i]
// afterwards. There are 16 cases, three written out, eight by length and five with characters
// beyond ASCII.
QList<RowDecodingValues> rowDecodingCases()
{
    // 26 letters, 10 digits and 10 capitals make 46 characters, so the greatest length used below
    // takes the whole text.
    const QString ascii = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ");
    QList<RowDecodingValues> cases;
    cases.append(RowDecodingValues()); // every value nil
    // Limits of the integer widths, all given as qlonglong because the check compares the type as
    // well as the value. pData states its length, as its first byte is zero and would otherwise
    // end the literal. pText is absent, so it must read as nil among set values.
    cases.append(RowDecodingValues{{"pShort", qlonglong(std::numeric_limits<qint16>::min())},
                                   {"pInt", qlonglong(std::numeric_limits<qint32>::max())},
                                   {"pLong", qlonglong(std::numeric_limits<qint64>::min())},
                                   {"pDouble", -1.5e300},
                                   {"pBool", true},
                                   {"pAmount", rowDecodingDecimal("-1234.5")},
                                   {"pDate", QVariant::fromValue(orv::Date(-1234567.125))},
                                   {"pData", QByteArray("\0\1\2\xff", 4)},
                                   {"pInfo", QVariantMap{{"a", 1}, {"b", QStringLiteral("two")}}}});
    // Zero and false are values and must not come back as nil. The amount has 38 digits, far more
    // than a 64-bit integer holds.
    cases.append(RowDecodingValues{{"pShort", qlonglong(0)},
                                   {"pInt", qlonglong(-1)},
                                   {"pLong", qlonglong(std::numeric_limits<qint64>::max())},
                                   {"pDouble", 0.0},
                                   {"pBool", false},
                                   {"pText", QStringLiteral("")},
                                   {"pAmount", rowDecodingDecimal("12345678901234567890123456789012345678")},
                                   {"pDate", QVariant::fromValue(orv::Date(700000000.5))},
                                   {"pData", QByteArray("")}});
    // Text across the lengths widened in blocks, ASCII only and with a character beyond ASCII
    // before, inside and after the first block.
    for (const int length : {1, 15, 16, 17, 31, 32, 33, 46})
        cases.append(RowDecodingValues{{"pText", ascii.left(length)}, {"pAmount", rowDecodingDecimal("0.000000000000000001")}});
    // The first character beyond ASCII comes after 3, 16, 26, 32 and 0 ASCII ones. The emoji is
    // also two UTF-16 units, so it tests a surrogate pair.
    for (const QString& text :
         {QStringLiteral("Café"), QStringLiteral("0123456789abcdefé"), QStringLiteral("0123456789abcdef0123456789日本"),
          QStringLiteral("0123456789abcdef0123456789abcdef🙂"), QString(QStringLiteral("\u00e9") + ascii)})
        cases.append(RowDecodingValues{{"pText", text}});
    return cases;
}

// SetUp saves the cases through one context and keeps just the ids; the tests read them back
// through contexts of their own on the same coordinator. Each test gets a new folder and store.
class RowDecoding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for every test, but the static initialiser runs once per process, so the
        // transformer is registered a single time.
        static const bool registered = [] {
            orv::StoreValueTransformer::registerTransformer(
                QStringLiteral("RowDecodingJSONTransformer"),
                [](const QVariant& value) -> std::optional<QByteArray> {
                    // A value that is not a map is refused with no bytes at all, which keeps it
                    // apart from a map that is empty.
                    if (value.typeId() != QMetaType::QVariantMap)
                        return std::nullopt;
                    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
                },
                [](const QByteArray& data) { return QJsonDocument::fromJson(data).toVariant(); });
            return true;
        }();
        ASSERT_TRUE(registered);
        orv::Error error;
        const auto model = orv::ManagedObjectModel::fromJson(rowDecodingModel, &error);
        ASSERT_TRUE(model) << error.debugDescription().toStdString();
        coordinator = orv::PersistentStoreCoordinator::create(model);
        ASSERT_TRUE(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {},
                                                    QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.sql"))), {}, &error))
            << error.debugDescription().toStdString();
        // The items, each held by a plain or a special holder in turn, saved by a context of their own.
        const auto writer = newContext();
        // A failed ASSERT in here leaves the lambda only, but googletest still counts it as a
        // fatal failure of SetUp and skips the test body.
        writer->performAndWait([&] {
            const auto plain = writer->insertNewObject(QStringLiteral("Holder"));
            const auto special = writer->insertNewObject(QStringLiteral("SpecialHolder"));
            for (qsizetype i = 0; i < cases.size(); ++i) {
                const auto item = writer->insertNewObject(QStringLiteral("Item"));
                for (auto it = cases[i].cbegin(); it != cases[i].cend(); ++it)
                    ASSERT_TRUE(item->setValueForKey(it.value(), it.key())) << it.key().toStdString();
                // Even cases go to the plain holder and odd ones to the special holder, eight
                // items each. expectItemsAsSaved repeats this rule, so the two must change
                // together.
                ASSERT_TRUE(item->setObjectForKey(i % 2 ? special : plain, QStringLiteral("pHolder")));
                items.append(item);
            }
            // The ids are collected after the save because other contexts look up the saved rows
            // by them. They are appended in the order of the cases.
            ASSERT_TRUE(writer->save(&error)) << error.debugDescription().toStdString();
            for (const auto& item : std::as_const(items))
                ids.append(item->objectID());
            plainHolder = plain->objectID();
            specialHolder = special->objectID();
        });
        // Lets go of the writer's objects, so the tests start from ids alone.
        items.clear();
    }

    // A new context has read nothing yet, so its first look at an item must go to the coordinator.
    // It has a private queue, so its objects are used inside performAndWait.
    std::shared_ptr<orv::ManagedObjectContext> newContext() const
    {
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

    // Each item (in the order of the cases) holds its case's values and its holder.
    void expectItemsAsSaved(const QList<orv::ManagedObjectRef>& read, const char* how) const
    {
        // The loop indexes read by case, so a short list has to stop the method here.
        ASSERT_EQ(read.size(), cases.size()) << how;
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const auto& item = read[i];
            ASSERT_TRUE(item) << how;
            for (const QString& key : rowDecodingKeys) {
                // A key missing from the case gives an invalid QVariant, which stands for nil.
                const QVariant expected = cases[i].value(key);
                const QVariant value = item->valueForKey(key);
                // A null QString also counts as nil, although the QVariant around it is valid.
                if (!expected.isValid() || (expected.typeId() == QMetaType::QString && expected.toString().isNull())) {
                    EXPECT_FALSE(value.isValid()) << how << ", case " << i << ", " << key.toStdString();
                    continue;
                }
                // The type is compared separately because QVariant's equality converts between
                // numbers: an int 1 equals a qlonglong 1. It covers the value itself, not the
                // numbers inside pInfo's map.
                EXPECT_EQ(value.metaType(), expected.metaType()) << how << ", case " << i << ", " << key.toStdString();
                EXPECT_EQ(value, expected) << how << ", case " << i << ", " << key.toStdString() << ": " << value.toString().toStdString();
            }
            const auto holder = item->objectForKey(QStringLiteral("pHolder"));
            ASSERT_TRUE(holder) << how << ", case " << i;
            EXPECT_EQ(holder->objectID(), i % 2 ? specialHolder : plainHolder) << how << ", case " << i;
            // The name shows that the holder came back as its concrete entity, even though the
            // relationship names only Holder.
            EXPECT_EQ(holder->entity()->name(), i % 2 ? QStringLiteral("SpecialHolder") : QStringLiteral("Holder"))
                << how << ", case " << i;
        }
    }

    // The objects in the order of the saved ids.
    QList<orv::ManagedObjectRef> inOrderOfIDs(const QList<orv::ManagedObjectRef>& objects) const
    {
        // Starts with one null reference per id. An object that was not read leaves its slot null,
        // which expectItemsAsSaved reports, and an object with an unknown id is left out.
        QList<orv::ManagedObjectRef> ordered(ids.size());
        for (const auto& object : objects) {
            const qsizetype at = ids.indexOf(object->objectID());
            if (at >= 0)
                ordered[at] = object;
        }
        return ordered;
    }

    // Declared first and so destroyed last, after the coordinator member has let go of its
    // reference to the store.
    QTemporaryDir folder;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    const QList<RowDecodingValues> cases = rowDecodingCases();
    // Filled and emptied within SetUp; the tests work from ids.
    QList<orv::ManagedObjectRef> items;
    QList<orv::ManagedObjectID> ids;
    orv::ManagedObjectID plainHolder;
    orv::ManagedObjectID specialHolder;
};

// Each kind of read has a block and a context of its own, so no read can be answered with values
// that an earlier one loaded.
TEST_F(RowDecoding, EveryReadGivesTheSavedValues)
{
    {
        const auto context = newContext();
        context->performAndWait([&] {
            orv::Error error;
            // The request has no sort order, so the result is put in the order of the ids before
            // it is compared.
            const auto fetched = context->executeFetchRequest(orv::FetchRequest(QStringLiteral("Item")), &error);
            ASSERT_TRUE(fetched) << error.debugDescription().toStdString();
            expectItemsAsSaved(inOrderOfIDs(*fetched), "fetched");
        });
    }
    {
        const auto context = newContext();
        context->performAndWait([&] {
            QList<orv::ManagedObjectRef> faults;
            for (const auto& id : std::as_const(ids))
                faults.append(context->objectWithID(id)); // each loads on its own
            expectItemsAsSaved(faults, "single faults");
        });
    }
    {
        const auto context = newContext();
        // The result is not reordered here, so this also checks that objectsWithIDs answers in the
        // order of the list it was given.
        context->performAndWait([&] { expectItemsAsSaved(context->objectsWithIDs(ids), "faults by a list of ids"); });
    }
    {
        const auto context = newContext();
        context->performAndWait([&] {
            // The two holders' sets are joined, eight members from each, and must together give
            // all 16 items.
            QList<orv::ManagedObjectRef> members;
            for (const auto& holder : {plainHolder, specialHolder})
                members += context->objectWithID(holder)->objectsForKey(QStringLiteral("pItems"));
            expectItemsAsSaved(inOrderOfIDs(members), "members of the holders' sets");
        });
    }
}

// A context that read the items sees another context's saved values after a refresh, nil
// included, and the values it had before are gone.
TEST_F(RowDecoding, ARefreshReadsWhatAnotherContextSaved)
{
    const auto reader = newContext();
    QList<orv::ManagedObjectRef> held;
    reader->performAndWait([&] {
        // Checking the values here makes the reader load them before the writer saves, so there
        // are old values for the refresh to replace.
        held = reader->objectsWithIDs(ids);
        expectItemsAsSaved(held, "before the other save");
    });
    // The other context turns each case into the next one's values (the last into the first's).
    QList<RowDecodingValues> shifted = cases;
    // Item i gets the values of case i + 1. Item 0, all nil before, gets values, and the last item
    // gets case 0 and becomes nil throughout.
    shifted.append(shifted.takeFirst());
    const auto writer = newContext();
    writer->performAndWait([&] {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const auto item = writer->objectWithID(ids[i]);
            // Goes over every key, not just those in the case, because an absent key must write
            // nil. Item 2, for example, had pShort 0 and takes case 3, which has no pShort;
            // skipping the key would leave the 0 in place.
            for (const QString& key : rowDecodingKeys)
                ASSERT_TRUE(item->setValueForKey(shifted[i].value(key), key)) << key.toStdString();
        }
        orv::Error error;
        ASSERT_TRUE(writer->save(&error)) << error.debugDescription().toStdString();
    });
    reader->performAndWait([&] {
        // The held objects are refreshed and then read again, so the new values must appear in the
        // same objects.
        for (const auto& item : std::as_const(held))
            reader->refreshObject(item, false);
        for (qsizetype i = 0; i < ids.size(); ++i)
            for (const QString& key : rowDecodingKeys) {
                const QVariant expected = shifted[i].value(key);
                const QVariant value = held[i]->valueForKey(key);
                // The same rule for nil as in expectItemsAsSaved. An old value that survived the
                // refresh fails here when the new one is nil.
                if (!expected.isValid() || (expected.typeId() == QMetaType::QString && expected.toString().isNull()))
                    EXPECT_FALSE(value.isValid()) << "case " << i << ", " << key.toStdString();
                else
                    EXPECT_EQ(value, expected) << "case " << i << ", " << key.toStdString();
            }
    });
}

} // namespace
