/*
 * Tests the objects exchanged with the sync service, which are typed views over a variant map that
 * is written and read as JSON. The tests mostly set one side and look at the other: binary data
 * becomes base64, states become words, and dates become text with milliseconds and an offset. A
 * member that does not fit reads as null, nullopt or state 0 instead of raising an error. Members
 * without an accessor stay in the map and are written out again.
 */
#include "SyncServices/Service/ORVCSyncServiceDocument.h"
#include "SyncServices/Service/ORVCSyncServiceEntity.h"

#include "support/TestDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that does not parse, or that holds something other than an object, gives an empty map and
// no error, so a slip in a literal shows up as absent members.
QVariantMap syncServiceObjectJSON(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

TEST(SyncServiceObject, NumericIdentifierReadsAsText)
{
    const ORVCSyncServiceDocument document(syncServiceObjectJSON(R"({"id": 12345, "name": 7.5, "type": true})"));
    EXPECT_EQ(document.documentID(), QStringLiteral("12345"));
    EXPECT_EQ(document.name(), QStringLiteral("7.5"));
    EXPECT_TRUE(document.documentType().isNull()) << "a boolean is no text";
    EXPECT_TRUE(ORVCSyncServiceDocument().documentID().isNull());
}

TEST(SyncServiceObject, KeyDataTravelsAsBase64)
{
    // The first six bytes encode to AP8Q+/4r, which has both the + and the / of the standard
    // alphabet. The 68 bytes give 92 characters, past the 76 at which MIME encoders break lines.
    const QByteArray key = QByteArray::fromHex("00ff10fbfe2b2f3d") + QByteArray(60, '\x7f');
    ORVCSyncServiceDocumentInfo info;
    info.setKeyData(key);
    const QString text = info.data().value(QStringLiteral("keyData")).toString();
    EXPECT_EQ(text, QString::fromLatin1(key.toBase64()));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_EQ(info.keyData(), key);

    const ORVCSyncServiceDocument received(syncServiceObjectJSON(R"({"keyData": "AP8Q+/4rLz0="})"));
    EXPECT_EQ(received.keyData(), QByteArray::fromHex("00ff10fbfe2b2f3d"));
    const ORVCSyncServiceDocument broken(syncServiceObjectJSON(R"({"keyData": "not base64!"})"));
    EXPECT_FALSE(broken.keyData().has_value());

    // Clearing the key takes the member out of the map; a stored null would still be there.
    info.setKeyData(std::nullopt);
    EXPECT_FALSE(info.data().contains(QStringLiteral("keyData")));
}

struct EntityStateCase {
    const char* text; // null: the member is absent
    qint64 state;
};

void PrintTo(const EntityStateCase& row, std::ostream* out)
{
    *out << (row.text ? row.text : "(absent)");
}

class SyncServiceEntityStateTest : public testing::TestWithParam<EntityStateCase> {};

TEST_P(SyncServiceEntityStateTest, StateTextsReadInAnyCase)
{
    ORVCSyncServiceEntity entity;
    if (GetParam().text)
        entity.data().insert(QStringLiteral("currentState"), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(entity.currentState(), GetParam().state);
}

// Letter case is ignored, but the word has to be one of three. DELETED is none of them and reads
// as 0, just like UNKNOWN, an empty text and an absent member.
INSTANTIATE_TEST_SUITE_P(Texts, SyncServiceEntityStateTest,
                         testing::Values(EntityStateCase{"ADDED", 1}, EntityStateCase{"added", 1}, EntityStateCase{"Modified", 2},
                                         EntityStateCase{"rEmOvEd", 3}, EntityStateCase{"UNKNOWN", 0}, EntityStateCase{"DELETED", 0},
                                         EntityStateCase{"", 0}, EntityStateCase{nullptr, 0}));

TEST(SyncServiceObject, SettingAStateStoresItsText)
{
    ORVCSyncServiceEntity entity;
    // Numbers outside 1 to 3 are stored as UNKNOWN, so 7 and -1 are lost and would read back as 0.
    const std::pair<qint64, QString> cases[] = {{1, QStringLiteral("ADDED")},   {2, QStringLiteral("MODIFIED")},
                                                {3, QStringLiteral("REMOVED")}, {0, QStringLiteral("UNKNOWN")},
                                                {7, QStringLiteral("UNKNOWN")}, {-1, QStringLiteral("UNKNOWN")}};
    for (const auto& [state, text] : cases) {
        entity.setCurrentState(state);
        EXPECT_EQ(entity.data().value(QStringLiteral("currentState")).toString(), text) << state;
    }
}

TEST(SyncServiceObject, MillisecondDatesRoundTripInAnotherZone)
{
    // This instant is 22:15:23.457 UTC on 14 November, so Tokyo, 9 hours ahead, is already on the
    // 15th, while New York, 5 hours behind, is still on the 14th.
    const orv::Date date = orv::Date::fromSecondsSince1970(1'700'000'123.457);
    const QString tokyo = ORVCSyncServiceObject::syncServiceDateTimeStringFromDate(date, QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(tokyo, QStringLiteral("2023-11-15T07:15:23.457+0900"));
    const QString newYork = ORVCSyncServiceObject::syncServiceDateTimeStringFromDate(date, QStringLiteral("America/New_York"));
    EXPECT_EQ(newYork, QStringLiteral("2023-11-14T17:15:23.457-0500"));
    // The third text is written in the default zone and is not compared with a literal; it only
    // has to read back to the same instant.
    for (const QString& text : {tokyo, newYork, ORVCSyncServiceObject::syncServiceDateTimeStringFromDate(date)}) {
        const std::optional<orv::Date> read = ORVCSyncServiceObject::dateFromSyncServiceDateTimeString(text);
        ASSERT_TRUE(read.has_value()) << text.toStdString();
        EXPECT_NEAR(read->timeIntervalSince1970(), date.timeIntervalSince1970(), 0.0005) << text.toStdString();
    }
}

TEST(SyncServiceObject, DatesWithoutMillisecondsOrOffsetAreRefused)
{
    // Each text misses the expected form in one way: no milliseconds, no offset, Z as the offset,
    // a space for the T, a colon inside the offset, or no text at all.
    for (const char* text : {"2023-11-15T07:15:23+0900", "2023-11-15T07:15:23.457", "2023-11-15T07:15:23.457Z",
                             "2023-11-15 07:15:23.457+0900", "2023-11-15T07:15:23.457+09:00", ""}) {
        EXPECT_FALSE(ORVCSyncServiceObject::dateFromSyncServiceDateTimeString(QString::fromUtf8(text)).has_value()) << text;
    }
    // The getters are as strict as the parser: a date without milliseconds and a plain number both
    // give nullopt.
    const ORVCSyncServiceDocument document(syncServiceObjectJSON(R"({"creationDate": "2023-11-15T07:15:23+0900",
                                                                     "modificationDate": 5})"));
    EXPECT_FALSE(document.creationDate().has_value());
    EXPECT_FALSE(document.modificationDate().has_value());
}

TEST(SyncServiceObject, UnknownMembersSurviveARoundTrip)
{
    const QByteArray json = R"({"currentState":"ADDED","future":{"nested":[1,"two",null]},"id":"e1","type":"Currency"})";
    ORVCSyncServiceEntity entity(QJsonDocument::fromJson(json).object().toVariantMap());
    entity.setEntityData(QByteArray("cipher"));
    // Going through JSON text checks what would be sent and not just the map in memory. If there
    // were no JSON, value() would throw and fail the test.
    const QVariantMap written = QJsonDocument::fromJson(entity.JSONDataValue().value()).object().toVariantMap();
    EXPECT_EQ(written.value(QStringLiteral("future")), entity.data().value(QStringLiteral("future")));
    EXPECT_EQ(written.value(QStringLiteral("data")).toString(), QStringLiteral("Y2lwaGVy"));
    EXPECT_EQ(ORVCSyncServiceEntity(written).entityData(), QByteArray("cipher"));

    const auto copy = entity.copy();
    EXPECT_TRUE(copy->isEqual(&entity));
    // Both objects hold the same data here, so the class alone makes them unequal.
    EXPECT_FALSE(ORVCSyncServiceEntityInfo(entity.data()).isEqual(&entity)) << "another class is never equal";
}

TEST(SyncServiceObject, ValuesJSONCannotCarryGiveNoJSON)
{
    ORVCSyncServiceDocumentInfo info;
    info.setName(QStringLiteral("Household"));
    EXPECT_EQ(info.JSONStringValue(), QStringLiteral(R"({"name":"Household"})"));
    // Putting a date object straight into the map bypasses its conversion to text. The whole
    // object is then refused; the member is not quietly dropped.
    info.data().insert(QStringLiteral("when"), QVariant::fromValue(orv::Date::now()));
    EXPECT_FALSE(info.JSONDataValue().has_value());
    EXPECT_FALSE(info.JSONStringValue().has_value());
}

TEST(SyncServiceObject, ArrayHelpersKeepOnlyObjectsInOrder)
{
    const QVariantList mixed = QJsonDocument::fromJson(R"([{"id":"a"}, 3, "x", null, [1], {"id":"b"}])").array().toVariantList();
    // Of the six elements the first and the last are objects. The number, the text, the null and
    // the inner array are skipped and leave no gaps in the result.
    const QList<ORVCSyncServiceEntityRef> entities = orvcArrayOfSyncServiceEntities(mixed);
    ASSERT_EQ(entities.size(), 2);
    EXPECT_EQ(entities[0]->entityID(), QStringLiteral("a"));
    EXPECT_EQ(entities[1]->entityID(), QStringLiteral("b"));
    const QList<ORVCSyncServiceDocumentRef> documents = orvcArrayOfSyncServiceDocuments(mixed);
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents[1]->documentID(), QStringLiteral("b"));

    EXPECT_EQ(orvcDataWithJSONSyncServiceObjects(entities), QByteArray(R"([{"id":"a"},{"id":"b"}])"));
    // The list holds references, so this changes the entity inside it. One value that JSON cannot
    // carry is enough to refuse the whole array, although the second entity is unchanged.
    entities[0]->data().insert(QStringLiteral("bad"), QVariant::fromValue(orv::Date::now()));
    EXPECT_FALSE(orvcDataWithJSONSyncServiceObjects(entities).has_value());
}

TEST(SyncServiceObject, FullInitialisersSetEveryMember)
{
    const orv::Date created = orv::Date::fromSecondsSince1970(1'600'000'000.25);
    const ORVCSyncServiceDocument document(QStringLiteral("d1"), ORVCSyncServiceCoffraDocumentType, created, std::nullopt,
                                           QStringLiteral("Home"), QByteArray("k"));
    EXPECT_EQ(document.documentID(), QStringLiteral("d1"));
    EXPECT_EQ(document.documentType(), QStringLiteral("com.orvworks.Coffra.coffrapkg"));
    EXPECT_NEAR(document.creationDate()->timeIntervalSince1970(), created.timeIntervalSince1970(), 0.0005);
    // A date passed as nullopt leaves its member out of the map.
    EXPECT_FALSE(document.data().contains(QStringLiteral("modificationDate")));
    EXPECT_EQ(document.name(), QStringLiteral("Home"));
    EXPECT_EQ(document.keyData(), QByteArray("k"));

    const ORVCSyncServiceEntity entity(QStringLiteral("e"), QStringLiteral("Account"), QByteArray("d"), 2);
    // The initialiser stores state 2 as its word, as setCurrentState does, and not as the number.
    EXPECT_EQ(entity.data().value(QStringLiteral("currentState")).toString(), QStringLiteral("MODIFIED"));
    EXPECT_EQ(entity.entityType(), QStringLiteral("Account"));
}

} // namespace
