/*
 * Checks the object that records and entities are built on: a store of values by property name,
 * with typed accessors on top that convert through the field descriptions. The generic setter
 * writes to the same store without converting, which the tests use to plant values the typed
 * accessors then have to cope with. From there they go on to equality and hashing, copying,
 * validation, pruning and keyed archives. Equality leaves out the unique id, so tests that care
 * about the id compare it separately.
 */
#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"
#include "SyncServices/Records/ORVCSyncRecordDescription.h"

#include "../Support/SyncTestRecords.h"
#include "support/LogCapture.h"

#include "platform/Date.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace {

using synctest::makeLine;
using synctest::makeTransaction;

const QString nameKey = QStringLiteral("name");

// A property has three states: absent, present but null, and present with a value. dataValueForKey
// returns an invalid QVariant for the first two, so only hasValueForProperty or the raw data tells
// them apart.
TEST(ORVCSyncObject, AbsentAndNullDifferEverywhere)
{
    const auto transaction = makeTransaction();
    EXPECT_FALSE(transaction->hasValueForProperty(nameKey));
    EXPECT_FALSE(transaction->dataValueForKey(nameKey).isValid());

    // Storing an invalid QVariant records a null and does not remove the property;
    // clearValueForProperty below is what removes it.
    transaction->setDataValue(QVariant(), nameKey);
    EXPECT_TRUE(transaction->hasValueForProperty(nameKey));
    EXPECT_FALSE(transaction->dataValueForKey(nameKey).isValid());
    EXPECT_TRUE(ORVCSyncValue::isNull(transaction->data().value(nameKey)));
    EXPECT_TRUE(transaction->data().value(nameKey).isValid()) << "the null marker is a value of its own type";

    transaction->setDataValue(QStringLiteral("Rent"), nameKey);
    EXPECT_EQ(transaction->dataValueForProperty(nameKey).toString(), QStringLiteral("Rent"));
    transaction->clearValueForProperty(nameKey);
    EXPECT_FALSE(transaction->hasValueForProperty(nameKey));
}

TEST(ORVCSyncObject, DescribedKeysAreReachableByNameAndOthersAreNot)
{
    const auto transaction = makeTransaction();
    EXPECT_TRUE(transaction->setValueForDescribedKey(QStringLiteral("x"), nameKey));
    QVariant value;
    EXPECT_TRUE(transaction->valueForDescribedKey(nameKey, &value));
    EXPECT_EQ(value.toString(), QStringLiteral("x"));
    // A key without a description is refused with false and nothing is stored, so the result is
    // the only sign that the value was dropped.
    EXPECT_FALSE(transaction->setValueForDescribedKey(QStringLiteral("x"), QStringLiteral("undeclared")));
    EXPECT_FALSE(transaction->hasValueForProperty(QStringLiteral("undeclared")));
}

TEST(ORVCSyncObject, TypedAccessorsConvertByDeclaredKind)
{
    const auto transaction = makeTransaction();
    // Nothing has been stored yet: an absent property reads as false or 0.
    EXPECT_FALSE(transaction->flag());
    EXPECT_EQ(transaction->count(), 0);
    transaction->setFlag(true);
    EXPECT_TRUE(transaction->flag());
    EXPECT_EQ(transaction->data().value(QStringLiteral("flag")).metaType().id(), QMetaType::Bool);
    // Outside the range of 32 bits, so a narrower step anywhere on the way in or out would change
    // it.
    transaction->setCount(-9000000000LL);
    EXPECT_EQ(transaction->count(), -9000000000LL);
    // Fits into 8 bits only when unsigned; read as a signed byte it would be -6.
    transaction->setSmallCount(250);
    EXPECT_EQ(transaction->smallCount(), 250);
    // A stored number wider than the declared kind reads narrowed to it.
    transaction->setDataValue(qint64(258), QStringLiteral("smallCount"));
    // 258 is 256 + 2, and only the low 8 bits remain. The accessor narrows without any warning.
    EXPECT_EQ(transaction->smallCount(), 2);
    // Null reads as 0.
    transaction->setDataValue(QVariant(), QStringLiteral("count"));
    EXPECT_EQ(transaction->count(), 0);
}

// The accessors speak in numbers while the store holds names: 8 is looked up in the map and stored
// as "credit-card", and reading looks the name up again.
TEST(ORVCSyncObject, EnumerationAccessorsStoreNamesAndReadNumbers)
{
    const auto transaction = makeTransaction();
    transaction->setSubtype(8);
    EXPECT_EQ(transaction->dataValueForKey(QStringLiteral("subtype")).toString(), QStringLiteral("credit-card"));
    EXPECT_EQ(transaction->subtype(), 8u);
    // A number without a name stores null.
    transaction->setSubtype(99);
    // The earlier "credit-card" is overwritten, not kept: the property is still present, but with
    // a null that reads as 0.
    EXPECT_TRUE(transaction->hasValueForProperty(QStringLiteral("subtype")));
    EXPECT_TRUE(ORVCSyncValue::isNull(transaction->data().value(QStringLiteral("subtype"))));
    EXPECT_EQ(transaction->subtype(), 0u);
    // A name this map does not know reads as 0 and stays as it is.
    transaction->setDataValue(QStringLiteral("half-even"), QStringLiteral("rounding"));
    EXPECT_EQ(transaction->rounding(), 0);
    // Reading does not repair or clear the stored text, so the unknown name is still there after
    // the accessor has answered 0.
    EXPECT_EQ(transaction->dataValueForKey(QStringLiteral("rounding")).toString(), QStringLiteral("half-even"));
    transaction->setRounding(3);
    EXPECT_EQ(transaction->dataValueForKey(QStringLiteral("rounding")).toString(), QStringLiteral("bankers"));
}

TEST(ORVCSyncObject, DateSetThroughTheTypedSetterLosesItsFraction)
{
    const auto transaction = makeTransaction();
    // The fraction is cut off and not rounded, as .9 would otherwise give 700000001.
    transaction->setFieldValue(QStringLiteral("date"), QVariant::fromValue(orv::Date(700000000.9)));
    EXPECT_EQ(transaction->dataValueForKey(QStringLiteral("date")).value<orv::Date>(), orv::Date(700000000));
    // The generic setter keeps what it is given.
    transaction->setDataValue(QVariant::fromValue(orv::Date(5.5)), QStringLiteral("date"));
    EXPECT_EQ(transaction->dataValueForKey(QStringLiteral("date")).value<orv::Date>(), orv::Date(5.5));
}

TEST(ORVCSyncObject, PlistSetterStoresOnlyPropertyLists)
{
    const auto transaction = makeTransaction();
    const QVariantMap valid{{QStringLiteral("a"), qint64(1)}};
    transaction->setFieldValue(QStringLiteral("settings"), valid);
    EXPECT_TRUE(orvcIsEqualForSyncMerge(transaction->dataValueForKey(QStringLiteral("settings")), valid));
    // An entity reference is not a property list type, and one inside the map makes the whole map
    // unacceptable.
    const QVariantMap invalid{
        {QStringLiteral("a"), QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("t"), QStringLiteral("i")))}};
    transaction->setFieldValue(QStringLiteral("settings"), invalid);
    // The rejected value leaves the previous one in place; it neither clears the field nor stores
    // a null.
    EXPECT_TRUE(orvcIsEqualForSyncMerge(transaction->dataValueForKey(QStringLiteral("settings")), valid));
}

TEST(ORVCSyncObject, RealFieldAccessorsLogThatRealsAreNotSupported)
{
    orvtest::LogCapture log;
    // The message comes when the getter is asked for, not when it is run, so the returned accessor
    // can be thrown away.
    const ORVCSyncFieldDescription description(QStringLiteral("ratio"), ORVCSyncFieldTypeReal, false);
    (void)description.implementationBlockForGetterOfType(ORVCSyncValueKind::Object);
    EXPECT_TRUE(log.contains(QStringLiteral("Condition Failed: [self type] != ORVCSyncFieldTypeReal Reals are currently not supported by "
                                            "sync.  We need to handle writing out different persicsions")));
}

// Two objects are equal when their class and their stored data match. The hash has to follow the
// same rule, so anything that equality ignores must stay out of it too.
TEST(ORVCSyncObject, EqualityAndHashIgnoreTheUniqueIdButNotTheClass)
{
    const auto a = makeTransaction(QStringLiteral("A"));
    const auto b = makeTransaction(QStringLiteral("B"));
    a->setDataValue(QStringLiteral("Rent"), nameKey);
    b->setDataValue(QStringLiteral("Rent"), nameKey);
    // The same number in two integer types counts as equal, and both have to hash alike for that
    // to hold in a hash table.
    a->setDataValue(qint64(3), QStringLiteral("count"));
    b->setDataValue(quint32(3), QStringLiteral("count"));
    EXPECT_TRUE(a->isEqualToSyncObject(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    // The property is null in one object and absent in the other, which is enough to make them
    // unequal.
    b->setDataValue(QVariant(), QStringLiteral("flag"));
    EXPECT_FALSE(a->isEqualToSyncObject(b.get()));
    EXPECT_FALSE(a->isEqualToSyncObject(nullptr));

    synctest::Line line;
    synctest::SpecialLine special;
    line.setMemo(QStringLiteral("m"));
    special.setMemo(QStringLiteral("m"));
    // Both orders are tried because a class check made from one side only could accept one of
    // them.
    EXPECT_FALSE(line.isEqualToSyncObject(&special));
    EXPECT_FALSE(special.isEqualToSyncObject(&line));
}

// A record held directly in a property is copied along with its owner, but a list is copied with
// the same elements in it. Whoever changes an element through a copy changes the source as well.
TEST(ORVCSyncObject, CopyIsDeepForRecordsAndSharesElementsOfContainers)
{
    const auto source = makeTransaction();
    const auto nested = makeLine(QStringLiteral("nested"));
    const auto element = makeLine(QStringLiteral("element"));
    source->setDataValue(ORVCSyncValue::fromObject(nested), QStringLiteral("line"));
    source->setDataValue(QVariantList{ORVCSyncValue::fromObject(element)}, QStringLiteral("atomicLines"));

    const ORVCSyncObjectRef copy = source->copy();
    ASSERT_TRUE(copy);
    // Checked by itself because the equality below would pass with a different id.
    EXPECT_EQ(std::static_pointer_cast<ORVCSyncEntity>(copy)->uniqueID(), source->uniqueID());
    EXPECT_TRUE(copy->isEqualToSyncObject(source.get()));

    const ORVCSyncObjectRef copiedNested = ORVCSyncValue::object(copy->data().value(QStringLiteral("line")));
    ASSERT_TRUE(copiedNested);
    copiedNested->setDataValue(QStringLiteral("changed"), QStringLiteral("memo"));
    // The change went to the copy's own nested record, so the source still has its old memo.
    EXPECT_EQ(nested->memo(), QStringLiteral("nested"));

    const ORVCSyncObjectRef copiedElement = ORVCSyncValue::object(copy->data().value(QStringLiteral("atomicLines")).toList().first());
    copiedElement->setDataValue(QStringLiteral("seen by both"), QStringLiteral("memo"));
    // This is the shared case: the element was changed through the copy, and the original object
    // shows the new memo.
    EXPECT_EQ(element->memo(), QStringLiteral("seen by both"));
}

TEST(ORVCSyncObject, UsedPropertyNamesAreInCaseInsensitiveOrder)
{
    const auto transaction = makeTransaction();
    for (const char* name : {"url", "Amount", "blob", "account", "name"})
        transaction->setDataValue(QStringLiteral("x"), QString::fromLatin1(name));
    // A case-sensitive sort would put "Amount" before "account", because capitals have the lower
    // character codes.
    EXPECT_EQ(transaction->usedPropertyNames(), (QStringList{"account", "Amount", "blob", "name", "url"}));
}

TEST(ORVCSyncObject, AllPropertyDescriptionsIncludeEveryDeclaredField)
{
    const auto line = makeLine(QStringLiteral("m"));
    QStringList names;
    for (const ORVCSyncPropertyDescriptionRef& description : line->allPropertyDescriptions())
        names.append(description->name());
    // The comparison includes the order, which is by name here, so a field added to the test line
    // has to be inserted at its sorted place.
    EXPECT_EQ(names, (QStringList{"amount", "cleared", "memo", "sequence"}));
}

TEST(ORVCSyncObject, ValidationWalksNestedRecordsAndContainers)
{
    synctest::registerClasses();
    synctest::Line outer;
    outer.setMemo(QStringLiteral("outer"));
    EXPECT_TRUE(outer.validateObjectTreeForSync(nullptr));
    auto holder = std::make_shared<synctest::Line>();
    // The first line is valid and the second is not, so the failure shows that the walk enters the
    // list and does not stop at its first element.
    holder->setDataValue(QVariantList{synctest::lineValue(QStringLiteral("ok")), synctest::lineValue(QStringLiteral("invalid"))},
                         QStringLiteral("elements"));
    orv::Error error;
    EXPECT_FALSE(holder->validateObjectTreeForSync(&error));
    EXPECT_EQ(error.code(), 1);
    // An entity is not validated as a tree.
    const auto transaction = makeTransaction();
    // The same entity passes the tree check and fails its own check, so a successful tree check
    // says nothing about an entity's own fields.
    transaction->setDataValue(QStringLiteral("invalid"), nameKey);
    EXPECT_TRUE(transaction->validateObjectTreeForSync(nullptr));
    EXPECT_FALSE(transaction->validateSelfForSync(nullptr));
}

// Three kinds of field are told apart: declared by the class, learned from the parsed document,
// and stored with no description. Only the first kind survives, in the entity and also in the
// record nested inside it.
TEST(ORVCSyncObject, PruningKeepsDeclaredFieldsOnly)
{
    const ORVCSyncEntityRef entity =
        synctest::read("<entity type=\"test-transaction\" id=\"P-1\">"
                       "<field type=\"string\" name=\"name\">kept</field>"
                       "<field type=\"string\" name=\"prunedLearnedField\">learned</field>"
                       "<record type=\"test-line\" name=\"line\"><field type=\"string\" name=\"memo\">m</field>"
                       "<field type=\"int\" name=\"prunedNestedLearned\">3</field></record>"
                       "</entity>");
    ASSERT_TRUE(entity);
    entity->setDataValue(QStringLiteral("no description at all"), QStringLiteral("undescribed"));
    // The result is a separate object that keeps the unique id.
    const ORVCSyncObjectRef pruned = entity->syncObjectByPruningUndefinedFields();
    ASSERT_TRUE(pruned);
    EXPECT_EQ(pruned->usedPropertyNames(), (QStringList{"line", "name"}));
    const ORVCSyncObjectRef line = ORVCSyncValue::object(pruned->data().value(QStringLiteral("line")));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->usedPropertyNames(), QStringList{"memo"});
    EXPECT_EQ(std::static_pointer_cast<ORVCSyncEntity>(pruned)->uniqueID(), QStringLiteral("P-1"));
}

TEST(ORVCSyncObject, PlaceholderRecordTypeIsFoundByNameAfterwards)
{
    // The new type can be found by name from here on, so this name must not be used by another
    // test in the same process.
    const QString typeName = QStringLiteral("test-placeholder-found");
    const ORVCSyncClass* placeholder = ORVCSyncRecord::makePlaceholderRecordClassForTypeName(typeName);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->typeName(), typeName);
    EXPECT_EQ(placeholder->className(), QStringLiteral("_ORVCSyncRecordPlaceholder_test-placeholder-found"));
    EXPECT_EQ(ORVCSyncRecord::classForTypeName(typeName), placeholder);
    // A name that already has a class is refused with null, so a second request does not hand back
    // the existing placeholder.
    EXPECT_FALSE(ORVCSyncRecord::makePlaceholderRecordClassForTypeName(typeName));
    // A type name with a character outside ASCII is refused as well.
    EXPECT_FALSE(ORVCSyncRecord::makePlaceholderRecordClassForTypeName(QStringLiteral("t\u00e9st")));
    const ORVCSyncObjectRef record = placeholder->makeObject();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCSyncRecord>(record));
    EXPECT_EQ(std::static_pointer_cast<ORVCSyncRecord>(record)->recordTypeName(), typeName);
}

TEST(ORVCSyncObject, EntityReferencesCompareByBothParts)
{
    const auto transaction = makeTransaction(QStringLiteral("R-1"));
    const ORVCSyncEntityReference fromEntity(*transaction);
    const ORVCSyncEntityReference fromParts(synctest::TransactionType, QStringLiteral("R-1"));
    EXPECT_EQ(fromEntity, fromParts);
    // The hash is a plain sum, so swapping type and id gives the same hash; equality has to tell
    // such a pair apart.
    EXPECT_EQ(fromEntity.hash(), qHash(QStringLiteral("R-1")) + qHash(synctest::TransactionType));
    EXPECT_EQ(fromEntity.description(), QStringLiteral("test-transaction:R-1"));
    EXPECT_FALSE(fromEntity == ORVCSyncEntityReference(synctest::TransactionType, QStringLiteral("R-2")));
    EXPECT_FALSE(fromEntity == ORVCSyncEntityReference(QStringLiteral("other"), QStringLiteral("R-1")));
    // Without a type, two references are unequal even when their parts are the same.
    EXPECT_FALSE(ORVCSyncEntityReference(QString(), QStringLiteral("R-1")) == ORVCSyncEntityReference(QString(), QStringLiteral("R-1")));
}

// The stored values cover a string, a null, a reference, a date, a nested record and a set, so
// each of them has to come through the archive with its type intact.
TEST(ORVCSyncObject, EntityAndReferenceSurviveAKeyedArchive)
{
    const auto transaction = makeTransaction(QStringLiteral("K-1"));
    transaction->setDataValue(QStringLiteral("Rent"), nameKey);
    transaction->setDataValue(QVariant(), QStringLiteral("flag"));
    transaction->setDataValue(QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("account"), QStringLiteral("A-1"))),
                              QStringLiteral("account"));
    transaction->setDataValue(QVariant::fromValue(orv::Date(700000000)), QStringLiteral("date"));
    transaction->setDataValue(ORVCSyncValue::fromObject(makeLine(QStringLiteral("nested"), 4)), QStringLiteral("line"));
    transaction->setDataValue(QVariant::fromValue(ORVCSyncSet(QVariantList{QStringLiteral("b"), QStringLiteral("a")})),
                              QStringLiteral("tags"));

    orv::Error error;
    const QByteArray archive = ORVCSyncObject::archiveSyncValue(ORVCSyncValue::fromObject(transaction), &error);
    ASSERT_FALSE(archive.isEmpty()) << qPrintable(error.debugDescription());
    const QVariant decoded = ORVCSyncObject::unarchiveSyncObject(archive, &error);
    // The cast succeeds only if decoding rebuilt the concrete class and not just some general
    // entity.
    const auto read = std::dynamic_pointer_cast<synctest::Transaction>(ORVCSyncValue::object(decoded));
    ASSERT_TRUE(read) << qPrintable(error.debugDescription());
    EXPECT_EQ(read->uniqueID(), QStringLiteral("K-1"));
    EXPECT_TRUE(read->isEqualToSyncObject(transaction.get())) << qPrintable(read->description());
    // Looks at the raw data to make sure the set did not come back as a list.
    EXPECT_TRUE(ORVCSyncValue::isSet(read->data().value(QStringLiteral("tags"))));

    const ORVCSyncEntityReference reference(QStringLiteral("account"), QStringLiteral("A-2"));
    // A reference is archived here as a value of its own, with no entity around it.
    const QByteArray referenceArchive = ORVCSyncObject::archiveSyncValue(QVariant::fromValue(reference), &error);
    EXPECT_EQ(ORVCSyncObject::unarchiveSyncObject(referenceArchive, &error).value<ORVCSyncEntityReference>(), reference);
}

TEST(ORVCSyncObject, AnArchiveWithoutDataDecodesEmpty)
{
    // An archived reference names a class the sync classes do not read as entities, so build an
    // entity archive whose object has no "data" key.
    class EmptyArchivedEntity : public orv::KeyedCoding {
    public:
        // Decoding picks the class to build by this name, so it has to be the one under which the
        // transaction class is registered; that is how this stand-alone class comes back as a
        // Transaction.
        QString archivedClassName() const override { return QStringLiteral("SyncTestTransaction"); }
        void encodeWithCoder(orv::KeyedArchiver& coder) const override
        {
            coder.encodeObject(QStringLiteral("E-9"), QStringLiteral("uniqueID"));
        }
    };
    // Has to come before decoding, because the archived name can only be resolved to a registered
    // class.
    synctest::registerClasses();
    const QByteArray archive = orv::KeyedArchiver::archivedData(
        QVariant::fromValue(orv::CodingRef(std::make_shared<EmptyArchivedEntity>())), orv::PropertyListFormat::Binary);
    const auto read = std::dynamic_pointer_cast<synctest::Transaction>(ORVCSyncValue::object(ORVCSyncObject::unarchiveSyncObject(archive)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uniqueID(), QStringLiteral("E-9"));
    // The absent key leaves an entity with its id and no properties; it does not make decoding
    // fail.
    EXPECT_TRUE(read->data().isEmpty());
}

TEST(ORVCSyncObject, AnArchiveNamingAnUnregisteredClassIsRefused)
{
    class Stranger : public orv::KeyedCoding {
    public:
        QString archivedClassName() const override { return QStringLiteral("SyncTestNeverRegistered"); }
        // Nothing is encoded, since the class name alone has to be enough for the refusal.
        void encodeWithCoder(orv::KeyedArchiver&) const override {}
    };
    const QByteArray archive = orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(std::make_shared<Stranger>())),
                                                                orv::PropertyListFormat::Binary);
    orv::Error error;
    // Refusal shows in both places: the returned value is invalid and the error is set.
    EXPECT_FALSE(ORVCSyncObject::unarchiveSyncObject(archive, &error).isValid());
    EXPECT_TRUE(error);
}

} // namespace
