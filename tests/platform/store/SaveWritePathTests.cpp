// What a save writes, read back from the file: every attribute type and nil as bound from the
// objects' values (decimals printed straight into the parameter's buffer, texts narrowed in
// place), the keys of to-one relationships between new objects and to saved ones, the join rows
// of a many-to-many relationship, a large first save (renamed in the inserted list's order), and
// a save that follows one the store refused part way through its rows.

#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreValueTransformer.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

using namespace orv;

namespace {

// One entity of every attribute type, all optional, and two entities joined many-to-many.
const char* const kSaveWritePathModel = R"({"entities": [
  {"name": "Sample", "attributes": [
     {"name": "pShort", "type": "integer16"}, {"name": "pInt", "type": "integer32"}, {"name": "pLong", "type": "integer64"},
     {"name": "pDouble", "type": "double"}, {"name": "pFlag", "type": "boolean"}, {"name": "pText", "type": "string", "indexed": true},
     {"name": "pAmount", "type": "decimal"}, {"name": "pDate", "type": "date"}, {"name": "pData", "type": "binary"},
     {"name": "pInfo", "type": "transformable", "transformer": "SaveWritePathJSON"}],
   "relationships": [{"name": "pOwner", "destination": "Owner", "inverse": "pSamples"},
                     {"name": "pLabels", "destination": "Label", "toMany": true, "inverse": "pSamples"}]},
  {"name": "Owner", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pSamples", "destination": "Sample", "toMany": true, "inverse": "pOwner"}]},
  {"name": "Label", "attributes": [{"name": "pName", "type": "string"}],
   "relationships": [{"name": "pSamples", "destination": "Sample", "toMany": true, "inverse": "pLabels"}]}
]})";

// The model is built once, on the first call, and the same reference is returned from then on, so
// each store a test opens works from one model. A function-local static is initialised exactly
// once even when two threads arrive together, which also keeps the transformer from being
// registered twice.
ManagedObjectModelRef saveWritePathModel()
{
    static const ManagedObjectModelRef model = [] {
        // The transformer is registered before the JSON is read, because pInfo refers to it by
        // name. The two functions are inverses for text: the first gives the UTF-8 bytes to store,
        // the second turns those bytes back into a string.
        StoreValueTransformer::registerTransformer(
            QStringLiteral("SaveWritePathJSON"),
            [](const QVariant& value) -> std::optional<QByteArray> {
                // The check is on the variant's exact type, not on whether it could be converted.
                // A QVariantMap therefore gives nullopt, and SaveAfterARefusedSaveWritesEveryRow
                // depends on that to make a save fail on demand.
                if (value.typeId() != QMetaType::QString)
                    return std::nullopt; // anything else cannot be stored: the save fails
                return value.toString().toUtf8();
            },
            [](const QByteArray& data) { return QVariant(QString::fromUtf8(data)); });
        return ManagedObjectModel::fromJson(kSaveWritePathModel);
    }();
    return model;
}

// Owns the temporary folder, which is removed with the file in it when this struct is destroyed.
// Each test declares it before its contexts, so they are destroyed first and the file outlives
// them.
struct SaveWritePathStore {
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("samples.sqlite")); }
    // Each call builds a new coordinator and a new context over the same file. Two contexts from
    // two calls share no objects, so what the second one reads of the first one's work must have
    // come through the file.
    std::shared_ptr<ManagedObjectContext> open() const
    {
        auto coordinator = PersistentStoreCoordinator::create(saveWritePathModel());
        Error error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one. On failure the context is still returned and the
        // test goes on with the failure recorded.
        EXPECT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path()), {}, &error))
            << error.debugDescription().toStdString();
        auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }
};

// Runs the save on the context's own queue and hands its result back. Capturing the local by
// reference is sound because performAndWait does not return until the block has run.
bool saveWritePathSave(const std::shared_ptr<ManagedObjectContext>& context, Error* error = nullptr)
{
    bool saved = false;
    context->performAndWait([&] { saved = context->save(error); });
    return saved;
}

// The text one column of a row holds in the file, read with SQLite alone.
QString saveWritePathColumnText(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    // Stays empty when the file cannot be opened, the SQL cannot be prepared or no row comes back.
    // A stored null gives the word NULL instead, so a failed read is not mistaken for a null
    // column, and a count of zero reads as 0, not as nothing.
    QString text;
    // Opened read-only and without the create flag, so a missing file is an error here instead of
    // a new empty database, and the check cannot change what it looks at.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            text = sqlite3_column_type(statement, 0) == SQLITE_NULL
                ? QStringLiteral("NULL")
                : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), sqlite3_column_bytes(statement, 0));
        // The statement has to be finalized before the close, since sqlite3_close refuses with
        // SQLITE_BUSY while a statement is left. When the prepare failed the pointer is null,
        // which sqlite3_finalize accepts.
        sqlite3_finalize(statement);
    }
    // Outside the condition on purpose: sqlite3_open_v2 usually hands out a handle even when it
    // fails, and that handle must be closed too. Closing a null handle does nothing.
    sqlite3_close(db);
    return text;
}

// The attributes that the row tests set and compare. A key a row leaves out still gets its turn,
// and its missing value stands for nil. An attribute added to Sample must be listed here as well,
// or these tests will not look at it.
const QStringList kSaveWritePathAttributes = {
    QStringLiteral("pShort"), QStringLiteral("pInt"),    QStringLiteral("pLong"), QStringLiteral("pDouble"), QStringLiteral("pFlag"),
    QStringLiteral("pText"),  QStringLiteral("pAmount"), QStringLiteral("pDate"), QStringLiteral("pData"),   QStringLiteral("pInfo")};

// Rows of values, one per sample: every type with ordinary, edge and nil values.
QList<QVariantMap> saveWritePathRows()
{
    // Wraps the parsed Decimal in a QVariant, the form setValueForKey takes. The literals are
    // plain ASCII, so reading them as Latin-1 loses nothing.
    const auto decimal = [](const char* text) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text))); };
    // The second row holds the lowest 16-bit, highest 32-bit and lowest 64-bit integers, and text
    // whose characters take one to four bytes in UTF-8. Its empty QByteArray and the fourth row's
    // empty string are still valid variants, so they are compared as values and not as nil. The
    // byte array in the first row is given its length because it begins with a zero byte.
    return {
        {{QStringLiteral("pShort"), 7},
         {QStringLiteral("pInt"), -123456},
         {QStringLiteral("pLong"), qint64(1) << 50},
         {QStringLiteral("pDouble"), 0.1},
         {QStringLiteral("pFlag"), true},
         {QStringLiteral("pText"), QStringLiteral("plain ascii")},
         {QStringLiteral("pAmount"), decimal("12.34")},
         {QStringLiteral("pDate"), QVariant::fromValue(Date(700000000.5))},
         {QStringLiteral("pData"), QByteArray("\x00\x01\xff", 3)},
         {QStringLiteral("pInfo"), QStringLiteral("{\"a\":1}")}},
        {{QStringLiteral("pShort"), -32768},
         {QStringLiteral("pInt"), 2147483647},
         {QStringLiteral("pLong"), std::numeric_limits<qint64>::min()},
         {QStringLiteral("pDouble"), -1e300},
         {QStringLiteral("pFlag"), false},
         {QStringLiteral("pText"), QStringLiteral("Café – Zürich ✓ 𝄞")},
         {QStringLiteral("pAmount"), decimal("-0.000000000000000000000000000000000001")},
         {QStringLiteral("pDate"), QVariant::fromValue(Date(-1e9))},
         {QStringLiteral("pData"), QByteArray()},
         {QStringLiteral("pInfo"), QStringLiteral("ünïcödé")}},
        {{QStringLiteral("pText"), QStringLiteral("tab\tand\nnewline")},
         {QStringLiteral("pAmount"), decimal("99999999999999999999999999999999999999")}},
        {{QStringLiteral("pText"), QStringLiteral("")}, {QStringLiteral("pAmount"), decimal("0")}},
        {{QStringLiteral("pAmount"), decimal("1.5e30")}, {QStringLiteral("pText"), QString(300, QChar(u'x'))}},
        {}, // every value nil
    };
}

// The values of each sample (by id) in a store opened afresh against the rows expected, and the
// text each decimal is stored as.
void expectSaveWritePathRows(const SaveWritePathStore& store, const QList<ManagedObjectID>& ids, const QList<QVariantMap>& rows)
{
    // Needs ids taken after a save, with ids[i] belonging to rows[i]. The fresh context has none
    // of the saved objects in memory, so the values compared below are those the file gave back.
    const auto reopened = store.open();
    reopened->performAndWait([&] {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            Error error;
            // The ids were handed out under another coordinator. Going through the URI form gives
            // this coordinator's own id for the same row.
            const ManagedObjectRef sample = reopened->existingObjectWithID(
                reopened->persistentStoreCoordinator()->managedObjectIDForURIRepresentation(ids[i].uriRepresentation()), &error);
            // A failure here leaves only the block, not the function, so the check of the decimal
            // texts further down still runs.
            ASSERT_TRUE(sample) << error.debugDescription().toStdString();
            for (const QString& key : kSaveWritePathAttributes) {
                // A key the row leaves out gives an invalid QVariant, which is how this file
                // spells nil. The all-nil row therefore needs no special case.
                const QVariant expected = rows[i].value(key);
                const QVariant stored = sample->valueForKey(key);
                if (!expected.isValid()) {
                    EXPECT_FALSE(stored.isValid()) << "row " << i << " " << key.toStdString();
                    continue;
                }
                // Each value is compared in its own type. Doubles and dates must match exactly,
                // with no tolerance, so 0.1 has to come back as the very same double. The integer
                // attributes share the last branch, where toLongLong is wide enough for the lowest
                // qint64.
                if (key == QLatin1String("pAmount"))
                    EXPECT_EQ(stored.value<Decimal>(), expected.value<Decimal>()) << "row " << i;
                else if (key == QLatin1String("pDate"))
                    EXPECT_EQ(stored.value<Date>().timeIntervalSinceReferenceDate(),
                              expected.value<Date>().timeIntervalSinceReferenceDate());
                else if (key == QLatin1String("pData"))
                    EXPECT_EQ(stored.toByteArray(), expected.toByteArray()) << "row " << i;
                else if (key == QLatin1String("pFlag"))
                    EXPECT_EQ(stored.toBool(), expected.toBool()) << "row " << i;
                else if (key == QLatin1String("pDouble"))
                    EXPECT_EQ(stored.toDouble(), expected.toDouble()) << "row " << i;
                else if (key == QLatin1String("pText") || key == QLatin1String("pInfo"))
                    EXPECT_EQ(stored.toString(), expected.toString()) << "row " << i << " " << key.toStdString();
                else
                    EXPECT_EQ(stored.toLongLong(), expected.toLongLong()) << "row " << i << " " << key.toStdString();
            }
        }
    });
    // A second look that goes past the object layer. Reading a decimal back through the store
    // shows only that writer and reader agree, while this compares the column's own text with
    // Decimal::toString.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString column =
            saveWritePathColumnText(store.path(), QStringLiteral("SELECT pAmount FROM E_Sample WHERE _pk = %1").arg(ids[i].primaryKey()));
        const QVariant amount = rows[i].value(QStringLiteral("pAmount"));
        // The word NULL here is the one saveWritePathColumnText returns for a null column, so a
        // nil amount must be a real SQL null and not an empty text.
        EXPECT_EQ(column, amount.isValid() ? amount.value<Decimal>().toString() : QStringLiteral("NULL")) << "row " << i;
    }
}

// Inserted (every column of the row bound), then each sample given the next row's values
// (only the changed columns bound) and saved again.
TEST(SaveWritePath, EveryAttributeTypeAndNilReadsBackAsSaved)
{
    const SaveWritePathStore store;
    const QList<QVariantMap> rows = saveWritePathRows();
    const auto context = store.open();
    // Kept in the order of the rows, because the ids gathered from it below are matched to the
    // rows by position.
    QList<ManagedObjectRef> samples;
    for (const QVariantMap& row : rows)
        samples.append(storetest::insert(context, QStringLiteral("Sample"), row));
    ASSERT_TRUE(saveWritePathSave(context));
    // Collected only after the save, since until then the objects carry temporary ids that name no
    // row in the file. The same ids serve the second check too, as an update leaves a row's key
    // alone.
    QList<ManagedObjectID> ids;
    context->performAndWait([&] {
        for (const ManagedObjectRef& sample : samples)
            ids.append(sample->objectID());
    });
    expectSaveWritePathRows(store, ids, rows);

    QList<QVariantMap> rotated;
    context->performAndWait([&] {
        for (qsizetype i = 0; i < samples.size(); ++i) {
            // With six rows, sample 0 takes row 1 and so on, and sample 5 wraps round to row 0.
            // Sample 4 thereby goes from values to all nil and sample 5 from all nil to a full
            // row, so columns are both cleared and filled by an update.
            rotated.append(rows[(i + 1) % rows.size()]);
            // Goes over the full attribute list rather than the row's own keys. A key missing from
            // the new row is set to an invalid value, which clears what the sample held before;
            // otherwise the old value would stay and the comparison would fail.
            for (const QString& key : kSaveWritePathAttributes)
                ASSERT_TRUE(samples[i]->setValueForKey(rotated.last().value(key), key)) << key.toStdString();
        }
    });
    ASSERT_TRUE(saveWritePathSave(context));
    expectSaveWritePathRows(store, ids, rotated);
}

// Holds the store's direct decimal writer to the text of Decimal::toString, first on chosen edge
// values and then on 2000 random ones. The two must agree character for character, since the row
// tests expect the column to hold toString's text.
TEST(SaveWritePath, DecimalTextIsTheCanonicalText)
{
    // Zero, not-a-number, trailing zeros and exponents of both signs, then mantissas near or past
    // the 64-bit limit. The entry with a high word of 1 and a low word of 0 is the first mantissa
    // that no longer fits in the low word.
    QList<Decimal> values = {Decimal(),
                             Decimal(1),
                             Decimal(-1),
                             Decimal::notANumber(),
                             Decimal::fromString(u"0.001"),
                             Decimal::fromString(u"-123.4500"),
                             Decimal::fromString(u"1e5"),
                             Decimal::fromString(u"-7e-40"),
                             Decimal::fromParts(false, 0, 10000000000000000000ULL, -3),
                             Decimal::fromParts(true, 0, 9999999999999999999ULL, 2),
                             Decimal::fromParts(false, 1, 0, -19),
                             Decimal::fromParts(false, 0x4B3B4CA85A86C47AULL, 0x098A223FFFFFFFFFULL, -38)};
    // A fixed seed, so that a value that fails can be met again on the next run.
    QRandomGenerator random(0x5A7E);
    for (int i = 0; i < 2000; ++i) {
        // Each third value has a high word of zero, so its mantissa fits in 64 bits. The others
        // are shifted right by 2 to 61 places, which keeps the top two bits clear and varies the
        // number of digits.
        const quint64 high = i % 3 == 0 ? 0 : random.generate64() >> (2 + i % 60);
        // Gives exponents from -45 to 34, so there are values with leading zeros after the point
        // as well as values with zeros after the last digit.
        const int exponent = int(random.bounded(80)) - 45;
        // The low word is shifted by 0 to 63 places. The remainder keeps the count below 64, where
        // the shift would be undefined.
        values.append(Decimal::fromParts(random.bounded(2) == 1, high, random.generate64() >> (i % 64), exponent));
    }
    // One buffer is used for all the values and starts with text in it. A writer that appended, or
    // left the tail of a longer earlier value behind, would fail the comparison.
    std::string written = "left over from an earlier value";
    for (const Decimal& value : values) {
        sqlite::sqliteStoreWriteDecimalText(value, written);
        EXPECT_EQ(QString::fromLatin1(written.data(), qsizetype(written.size())), value.toString());
    }
}

namespace {
// Compares sign, mantissa words and exponent one by one instead of the value as a whole. 12 with
// exponent 2 and 1200 with exponent 0 are the same number but would fail here, because the stored
// form itself has to match.
void expectSameDecimal(const Decimal& read, const Decimal& expected, const std::string& text)
{
    EXPECT_EQ(read.isNaN(), expected.isNaN()) << text;
    EXPECT_EQ(read.isNegative(), expected.isNegative()) << text;
    EXPECT_EQ(read.mantissaHigh(), expected.mantissaHigh()) << text;
    EXPECT_EQ(read.mantissaLow(), expected.mantissaLow()) << text;
    EXPECT_EQ(read.exponent(), expected.exponent()) << text;
}
} // namespace

// Stored text read back gives the stored form the general reading gives, digit for digit: the
// text the store writes, and text it never writes (which the general reading takes).
TEST(SaveWritePath, DecimalTextReadsBackAsTheGeneralReadingReadsIt)
{
    // No expected result is written down: for malformed text such as two signs or a trailing
    // letter, the two readers only have to agree. 18446744073709551615 is the largest number 64
    // bits hold, and the forty-digit one is larger than 128 bits can hold, so both readers must
    // also cut it down in the same way.
    const char* const texts[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "0.5",
                                 "-0.001",
                                 "1200",
                                 "12.340",
                                 "007.50",
                                 "9999999999999999999",
                                 "-9999999999999999999.5",
                                 "18446744073709551615",
                                 "0.0000000000000000001",
                                 "123456789012345678.9",
                                 "1234567890123456789012345678901234567890",
                                 "1.",
                                 ".5",
                                 "-",
                                 "",
                                 "+5",
                                 " 5",
                                 "5 ",
                                 "1e5",
                                 "-7E-40",
                                 "NaN",
                                 "nan",
                                 "1.2.3",
                                 "--1",
                                 "12a",
                                 "\u00e9"};
    // Read as UTF-8, not Latin-1, because the last text is not ASCII and the fast reader is given
    // its raw bytes.
    for (const char* text : texts)
        expectSameDecimal(sqlite::sqliteStoreReadDecimalText(QByteArrayView(text)), Decimal::fromString(QString::fromUtf8(text)), text);
    QRandomGenerator random(0x5A7F);
    std::string written;
    for (int i = 0; i < 4000; ++i) {
        // Each second value fits its mantissa in the low word alone, so small and large mantissas
        // are covered about equally.
        const quint64 high = i % 2 == 0 ? 0 : random.generate64() >> (2 + i % 60);
        const int exponent = int(random.bounded(60)) - 40;
        const Decimal value = Decimal::fromParts(random.bounded(2) == 1, high, random.generate64() >> (i % 64), exponent);
        sqlite::sqliteStoreWriteDecimalText(value, written);
        // A view into the string's own buffer, not a copy. It is valid only until the next write
        // into that string, so both reads take place within this pass of the loop.
        const QByteArrayView bytes(written.data(), qsizetype(written.size()));
        // Two separate demands on the same bytes: they must give back the parts the value was made
        // with, and the parts the general reader finds. The first catches a digit lost in writing,
        // the second a difference between the readers.
        expectSameDecimal(sqlite::sqliteStoreReadDecimalText(bytes), value, written);
        expectSameDecimal(sqlite::sqliteStoreReadDecimalText(bytes), Decimal::fromString(QString::fromLatin1(bytes)), written);
    }
}

// Owners saved first and new ones, samples naming either, labels joined to samples many-to-many.
TEST(SaveWritePath, ToOneKeysAndJoinRowsNameTheSavedRows)
{
    const SaveWritePathStore store;
    const auto context = store.open();
    // Saved alone first, so that in the second save one owner already has a row key while the
    // other still gets one. The samples' owner column has to be right in both cases.
    const ManagedObjectRef savedOwner =
        storetest::insert(context, QStringLiteral("Owner"), {{QStringLiteral("pName"), QStringLiteral("saved")}});
    ASSERT_TRUE(saveWritePathSave(context));
    QList<ManagedObjectRef> samples;
    QList<ManagedObjectRef> labels;
    ManagedObjectRef newOwner = storetest::insert(context, QStringLiteral("Owner"), {{QStringLiteral("pName"), QStringLiteral("new")}});
    for (int i = 0; i < 4; ++i)
        labels.append(storetest::insert(context, QStringLiteral("Label"), {{QStringLiteral("pName"), QStringLiteral("L%1").arg(i)}}));
    context->performAndWait([&] {
        // The remainder by 3 picks the owner: 0 for none, 1 for the saved one, 2 for the new one.
        // The low four bits pick the labels. Sample 5 is binary 0101 with remainder 2, so it gets
        // the new owner and labels L0 and L2; sample 0 has neither owner nor labels.
        for (int i = 0; i < 12; ++i) {
            const ManagedObjectRef sample = context->insertNewObject(QStringLiteral("Sample"));
            ASSERT_TRUE(sample->setValueForKey(QStringLiteral("S%1").arg(i), QStringLiteral("pText")));
            ASSERT_TRUE(sample->setObjectForKey(i % 3 == 0 ? nullptr : (i % 3 == 1 ? savedOwner : newOwner), QStringLiteral("pOwner")));
            QList<ManagedObjectRef> joined;
            for (int j = 0; j < 4; ++j)
                if ((i >> j) & 1)
                    joined.append(labels[j]);
            ASSERT_TRUE(sample->setObjectsForKey(joined, QStringLiteral("pLabels")));
            samples.append(sample);
        }
    });
    ASSERT_TRUE(saveWritePathSave(context));
    // In the file: each sample's owner key, and its labels through the join rows.
    const auto reopened = store.open();
    reopened->performAndWait([&] {
        // The sort is by text, which puts S10 before S2, so a sample's place in the result is not
        // its number.
        const auto fetched = storetest::fetchAll(reopened, QStringLiteral("Sample"), {SortDescriptor(QStringLiteral("pText"), true)});
        ASSERT_EQ(fetched.size(), 12);
        for (const ManagedObjectRef& sample : fetched) {
            // The number is read back from the text after the S, and the expected owner and labels
            // are worked out from it by the same rule that set them.
            const int i = sample->valueForKey(QStringLiteral("pText")).toString().mid(1).toInt();
            const ManagedObjectRef owner = sample->objectForKey(QStringLiteral("pOwner"));
            if (i % 3 == 0)
                EXPECT_FALSE(owner) << i;
            else
                EXPECT_EQ(owner ? owner->valueForKey(QStringLiteral("pName")).toString() : QString(),
                          i % 3 == 1 ? QStringLiteral("saved") : QStringLiteral("new"))
                    << i;
            QStringList names;
            for (const ManagedObjectRef& label : sample->objectsForKey(QStringLiteral("pLabels")))
                names.append(label->valueForKey(QStringLiteral("pName")).toString());
            // Sorted because the order of a to-many set is not what is tested. The expected names
            // are built in rising order, which for single digits is also the text order.
            names.sort();
            QStringList expected;
            for (int j = 0; j < 4; ++j)
                if ((i >> j) & 1)
                    expected.append(QStringLiteral("L%1").arg(j));
            EXPECT_EQ(names, expected) << i;
        }
        const auto owners = storetest::fetchAll(reopened, QStringLiteral("Owner"), {SortDescriptor(QStringLiteral("pName"), true)});
        // Stops the block here if the count is wrong, as the next lines index the list. Sorted by
        // name, the new owner comes before the saved one.
        ASSERT_EQ(owners.size(), 2);
        // The inverse side: samples 2, 5, 8 and 11 name the new owner and 1, 4, 7 and 10 the saved
        // one.
        EXPECT_EQ(owners[0]->objectsForKey(QStringLiteral("pSamples")).size(), 4); // "new"
        EXPECT_EQ(owners[1]->objectsForKey(QStringLiteral("pSamples")).size(), 4); // "saved"
    });
}

// A save the store refuses at a row past the first (a value its transformer cannot store) leaves
// nothing in the file and every object new; the save after the value is mended writes every row,
// with the keys and relationships as if the first save had never been tried.
TEST(SaveWritePath, SaveAfterARefusedSaveWritesEveryRow)
{
    const SaveWritePathStore store;
    const auto context = store.open();
    const ManagedObjectRef owner =
        storetest::insert(context, QStringLiteral("Owner"), {{QStringLiteral("pName"), QStringLiteral("owner")}});
    QList<ManagedObjectRef> samples;
    context->performAndWait([&] {
        for (int i = 0; i < 6; ++i) {
            const ManagedObjectRef sample = context->insertNewObject(QStringLiteral("Sample"));
            ASSERT_TRUE(sample->setValueForKey(QStringLiteral("S%1").arg(i), QStringLiteral("pText")));
            // The amount repeats the sample's number, so that after the second save each row can
            // be matched to its sample by more than its text.
            ASSERT_TRUE(sample->setValueForKey(QVariant::fromValue(Decimal(i)), QStringLiteral("pAmount")));
            ASSERT_TRUE(sample->setObjectForKey(owner, QStringLiteral("pOwner")));
            samples.append(sample);
        }
        // Not text: the transformer refuses it when the fourth row is bound.
        ASSERT_TRUE(samples[3]->setValueForKey(QVariantMap{{QStringLiteral("not"), QStringLiteral("text")}}, QStringLiteral("pInfo")));
    });
    Error error;
    ASSERT_FALSE(saveWritePathSave(context, &error));
    // Asked of the file on a connection of its own. The three rows ahead of the refused one must
    // be gone as well, so this shows that the store undid them.
    EXPECT_EQ(saveWritePathColumnText(store.path(), QStringLiteral("SELECT count(*) FROM E_Sample")), QStringLiteral("0"));
    context->performAndWait([&] {
        // The ids must not have been changed by the failed save. An object holding a permanent id
        // for a row that was never written would be taken for saved the next time.
        for (const ManagedObjectRef& sample : samples)
            EXPECT_TRUE(sample->objectID().isTemporaryID());
        ASSERT_TRUE(samples[3]->setValueForKey(QStringLiteral("mended"), QStringLiteral("pInfo")));
    });
    ASSERT_TRUE(saveWritePathSave(context, &error)) << error.debugDescription().toStdString();
    context->performAndWait([&] {
        for (const ManagedObjectRef& sample : samples) {
            EXPECT_FALSE(sample->objectID().isTemporaryID());
            // Looking up the new id must give the very object the test holds, not a second one for
            // the same row.
            EXPECT_EQ(context->objectRegisteredForID(sample->objectID()), sample);
        }
        EXPECT_FALSE(owner->objectID().isTemporaryID());
        EXPECT_EQ(context->objectRegisteredForID(owner->objectID()), owner);
    });
    // Counts by the raw key in the owner column, so all six rows must carry the key that the owner
    // ended up with after the save that worked.
    EXPECT_EQ(saveWritePathColumnText(
                  store.path(), QStringLiteral("SELECT count(*) FROM E_Sample WHERE pOwner = %1").arg(owner->objectID().primaryKey())),
              QStringLiteral("6"));
    const auto reopened = store.open();
    reopened->performAndWait([&] {
        const auto fetched = storetest::fetchAll(reopened, QStringLiteral("Sample"), {SortDescriptor(QStringLiteral("pText"), true)});
        ASSERT_EQ(fetched.size(), 6);
        // With only six samples the numbers have one digit, so text order and number order are the
        // same and the index can stand for the sample.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(fetched[i]->valueForKey(QStringLiteral("pAmount")).value<Decimal>(), Decimal(i));
            EXPECT_EQ(fetched[i]->valueForKeyPath(QStringLiteral("pOwner.pName")).toString(), QStringLiteral("owner"));
            // The other five samples never had a value set. A nil value turns into an empty
            // string, which is what they are compared with.
            EXPECT_EQ(fetched[i]->valueForKey(QStringLiteral("pInfo")).toString(), i == 3 ? QStringLiteral("mended") : QString());
        }
    });
}

// A first save large enough to be written in place and renamed by walking the inserted list:
// every object is found under its new id, its to-one names the owner's new id, and each owner's
// set holds the new ids of its samples.
TEST(SaveWritePath, LargeFirstSaveRenamesEveryObjectAndReference)
{
    const SaveWritePathStore store;
    const auto context = store.open();
    constexpr int kOwners = 300;
    // 300 owners with 40 samples each make 12000 samples, and 12300 new objects in one save.
    constexpr int kSamplesPerOwner = 40;
    QList<ManagedObjectRef> owners;
    QList<ManagedObjectRef> samples;
    context->performAndWait([&] {
        for (int i = 0; i < kOwners; ++i) {
            owners.append(context->insertNewObject(QStringLiteral("Owner")));
            ASSERT_TRUE(owners.last()->setValueForKey(QStringLiteral("O%1").arg(i), QStringLiteral("pName")));
        }
        for (int i = 0; i < kOwners * kSamplesPerOwner; ++i) {
            samples.append(context->insertNewObject(QStringLiteral("Sample")));
            ASSERT_TRUE(samples.last()->setValueForKey(qint64(i), QStringLiteral("pLong")));
            // Samples go to the owners in turn, so owner 7 gets samples 7, 307, 607 and so on up
            // to 11707. The members of one set are thus spread through the inserted list instead
            // of lying side by side.
            ASSERT_TRUE(samples.last()->setObjectForKey(owners[i % kOwners], QStringLiteral("pOwner")));
        }
    });
    ASSERT_TRUE(saveWritePathSave(context));
    context->performAndWait([&] {
        // Fatal assertions are used in these loops so that one broken rename ends the block at the
        // first object instead of reporting thousands.
        for (int i = 0; i < kOwners * kSamplesPerOwner; ++i) {
            const ManagedObjectRef& sample = samples[i];
            ASSERT_FALSE(sample->objectID().isTemporaryID());
            ASSERT_EQ(context->objectRegisteredForID(sample->objectID()), sample);
            ASSERT_EQ(sample->objectForKey(QStringLiteral("pOwner")), owners[i % kOwners]);
        }
        for (const ManagedObjectRef& owner : owners) {
            ASSERT_EQ(context->objectRegisteredForID(owner->objectID()), owner);
            // Read from the owner's side, which the test never set itself: only the samples'
            // to-one was assigned. Going back from each member to its owner shows that both
            // directions agree after the rename.
            const QList<ManagedObjectRef> members = owner->objectsForKey(QStringLiteral("pSamples"));
            ASSERT_EQ(members.size(), kSamplesPerOwner);
            for (const ManagedObjectRef& member : members) {
                ASSERT_FALSE(member->objectID().isTemporaryID());
                ASSERT_EQ(member->objectForKey(QStringLiteral("pOwner")), owner);
            }
        }
    });
    // Checks the keys in the file without the object layer. The sample with pLong 305 must join
    // the owner named O5, since 305 % 300 is 5. A key naming the wrong owner or none drops that
    // sample from the count, so only 12000 is right.
    EXPECT_EQ(saveWritePathColumnText(store.path(),
                                      QStringLiteral("SELECT count(*) FROM E_Sample s JOIN E_Owner o ON o._pk = s.pOwner "
                                                     "WHERE o.pName = 'O' || (s.pLong % %1)")
                                          .arg(kOwners)),
              QString::number(kOwners * kSamplesPerOwner));
}

// After a save every to-many set names its members by their saved ids, whether the set is small
// (renamed in place) or large (built anew), its members all new or partly saved before, and
// whether the set is the inverse of a to-one or many-to-many.
TEST(SaveWritePath, ToManySetsNameTheirMembersByTheirSavedIdsWhateverTheirSize)
{
    const SaveWritePathStore store;
    const auto context = store.open();
    const QList<int> memberCounts = {1, 2, 3, 16, 17, 40};
    QList<ManagedObjectRef> owners;
    QList<ManagedObjectRef> labels;
    QList<QList<ManagedObjectRef>> members;
    // Uses the owner, label and member list at the given position, so all three must have been
    // appended before it is called. It also has to be called inside the context's performAndWait,
    // as it inserts objects.
    const auto addSamples = [&](qsizetype owner, int count) {
        for (int i = 0; i < count; ++i) {
            const ManagedObjectRef sample = context->insertNewObject(QStringLiteral("Sample"));
            // One sample feeds two sets of the same size: the owner's, as the inverse of a to-one,
            // and the label's, as one side of a many-to-many.
            ASSERT_TRUE(sample->setObjectForKey(owners[owner], QStringLiteral("pOwner")));
            ASSERT_TRUE(sample->setObjectsForKey({labels[owner]}, QStringLiteral("pLabels")));
            members[owner].append(sample);
        }
    };
    // The first save: owners, labels and the first half of each set's members (none for a set of one).
    context->performAndWait([&] {
        for (qsizetype owner = 0; owner < memberCounts.size(); ++owner) {
            owners.append(context->insertNewObject(QStringLiteral("Owner")));
            labels.append(context->insertNewObject(QStringLiteral("Label")));
            members.append(QList<ManagedObjectRef>());
            // Half, rounded down: a set of 17 gets 8 members now and 9 in the second save, a set
            // of 40 gets 20 and 20, and a set of 1 gets its only member in the second.
            addSamples(owner, memberCounts[owner] / 2);
        }
    });
    ASSERT_TRUE(saveWritePathSave(context));
    // The second: the rest of each set's members, new.
    context->performAndWait([&] {
        for (qsizetype owner = 0; owner < memberCounts.size(); ++owner)
            addSamples(owner, memberCounts[owner] - memberCounts[owner] / 2);
    });
    ASSERT_TRUE(saveWritePathSave(context));
    context->performAndWait([&] {
        for (qsizetype owner = 0; owner < memberCounts.size(); ++owner) {
            // A failed assertion inside addSamples leaves only that lambda, so the number of
            // samples made is checked before it is used as the expectation.
            ASSERT_EQ(members[owner].size(), memberCounts[owner]);
            QSet<ManagedObjectID> expected;
            for (const ManagedObjectRef& member : std::as_const(members[owner])) {
                ASSERT_FALSE(member->objectID().isTemporaryID());
                expected.insert(member->objectID());
            }
            // Owner and Label both call the relationship pSamples, so one loop can ask both
            // holders. Ids are compared as sets because the order of the members does not matter.
            for (const ManagedObjectRef& holder : {owners[owner], labels[owner]}) {
                QSet<ManagedObjectID> held;
                for (const ManagedObjectRef& member : holder->objectsForKey(QStringLiteral("pSamples")))
                    held.insert(member->objectID());
                EXPECT_EQ(held, expected) << "set of " << memberCounts[owner];
            }
        }
    });
    // The same counts from the file, by the owner key of each row, so the sets in memory are not
    // the only witness.
    for (qsizetype owner = 0; owner < memberCounts.size(); ++owner) {
        EXPECT_EQ(saveWritePathColumnText(
                      store.path(),
                      QStringLiteral("SELECT count(*) FROM E_Sample WHERE pOwner = %1").arg(owners[owner]->objectID().primaryKey())),
                  QString::number(memberCounts[owner]));
    }
}

// New objects are registered in a table by their temporary keys' places while they are made in a
// run: each is found under its id through deletions, inserts of another context drawing from the
// same counter, ids obtained for a few of them, and the save that renames the rest.
TEST(SaveWritePath, NewObjectsAreFoundUnderTheirIdsThroughDeletesAndRenames)
{
    const SaveWritePathStore store;
    const auto context = store.open();
    // Has its own coordinator and is never saved. Its labels serve only to use up temporary keys
    // between the samples, and none of them reaches the file.
    const auto other = store.open();
    QList<ManagedObjectRef> kept;
    QList<ManagedObjectRef> deleted;
    context->performAndWait([&] {
        for (int i = 0; i < 3000; ++i) {
            // Another context's run in between leaves a gap in this one's keys: short ones, and
            // one longer than the table bridges.
            if (i % 500 == 250)
                other->performAndWait([&] {
                    // Happens six times, at 250, 750 and so on up to 2750. The long run of 200
                    // comes at 1750, the others are 10 long, so samples are made both before and
                    // after each kind of gap.
                    for (int j = 0; j < (i == 1750 ? 200 : 10); ++j)
                        ASSERT_TRUE(other->insertNewObject(QStringLiteral("Label")));
                });
            const ManagedObjectRef sample = context->insertNewObject(QStringLiteral("Sample"));
            ASSERT_TRUE(sample->setValueForKey(qint64(i), QStringLiteral("pLong")));
            if (i % 7 == 3) {
                // Held in the list before it is deleted, which keeps the object alive for the
                // lookups below.
                deleted.append(sample);
                context->deleteObject(sample);
            } else {
                kept.append(sample);
            }
        }
        for (const ManagedObjectRef& sample : kept)
            ASSERT_EQ(context->objectRegisteredForID(sample->objectID()), sample);
        // A new object deleted is no change any more; while it is held it is still the one its
        // id names.
        for (const ManagedObjectRef& sample : deleted) {
            // Either answer will do, nothing or the deleted object itself. What must not happen is
            // that its id leads to some other object.
            const ManagedObjectRef found = context->objectRegisteredForID(sample->objectID());
            EXPECT_TRUE(!found || found == sample);
            EXPECT_TRUE(sample->isDeleted());
        }
        // Ids for a few objects first: they move out of the table one by one.
        const QList<ManagedObjectID> before = {kept[5]->objectID(), kept[1000]->objectID()};
        // Gives two objects their permanent ids ahead of the save. Their old temporary ids, kept
        // in the list above, must then find nothing.
        ASSERT_TRUE(context->obtainPermanentIDsForObjects({kept[5], kept[1000]}));
        for (const ManagedObjectID& id : before)
            EXPECT_FALSE(context->objectRegisteredForID(id));
        EXPECT_EQ(context->objectRegisteredForID(kept[5]->objectID()), kept[5]);
        EXPECT_EQ(context->objectRegisteredForID(kept[1000]->objectID()), kept[1000]);
        // An untouched neighbour of a moved object must still be found, and it is still under its
        // temporary id at this point.
        EXPECT_EQ(context->objectRegisteredForID(kept[6]->objectID()), kept[6]);
    });
    // Meets a mixed set: two objects that already have permanent ids, and the rest, which get
    // theirs now.
    ASSERT_TRUE(saveWritePathSave(context));
    context->performAndWait([&] {
        for (const ManagedObjectRef& sample : kept) {
            ASSERT_FALSE(sample->objectID().isTemporaryID());
            ASSERT_EQ(context->objectRegisteredForID(sample->objectID()), sample);
        }
        // The list of registered objects is another way to reach them besides the lookup by id,
        // and it must also hold each kept object after the rename.
        const QList<ManagedObjectRef> registered = context->registeredObjects();
        for (const ManagedObjectRef& sample : kept)
            ASSERT_TRUE(std::find(registered.cbegin(), registered.cend(), sample) != registered.cend());
    });
    // Of the 3000 samples, the 429 whose number leaves 3 when divided by 7 were deleted before any
    // save, so the file must hold the other 2571.
    EXPECT_EQ(saveWritePathColumnText(store.path(), QStringLiteral("SELECT count(*) FROM E_Sample")), QString::number(kept.size()));
}

// A small save in a context that holds many fetched objects: only the new objects are renamed,
// each found under its new id, and the fetched ones stay found under theirs.
TEST(SaveWritePath, ASmallSaveAmongManyFetchedObjectsRenamesOnlyTheNewOnes)
{
    // The inner block fills the file and then lets its context go. The one opened after it has to
    // fetch the 400 samples from the file, so they enter the second save as saved objects and not
    // as new ones.
    const SaveWritePathStore store;
    {
        const auto context = store.open();
        context->performAndWait([&] {
            for (int i = 0; i < 400; ++i)
                ASSERT_TRUE(context->insertNewObject(QStringLiteral("Sample"))->setValueForKey(qint64(i), QStringLiteral("pLong")));
        });
        ASSERT_TRUE(saveWritePathSave(context));
    }
    const auto context = store.open();
    QList<ManagedObjectRef> fetched;
    QList<ManagedObjectRef> added;
    context->performAndWait([&] {
        // The list outlives the block and holds on to the fetched objects, so they are still there
        // when the save runs and when they are looked up after it.
        fetched = storetest::fetchAll(context, QStringLiteral("Sample"));
        ASSERT_EQ(fetched.size(), 400);
        const ManagedObjectRef owner = context->insertNewObject(QStringLiteral("Owner"));
        for (int i = 0; i < 3; ++i) {
            added.append(context->insertNewObject(QStringLiteral("Sample")));
            ASSERT_TRUE(added.last()->setObjectForKey(owner, QStringLiteral("pOwner")));
        }
        // The owner goes in last, after its three samples. The checks below rely on this:
        // positions 0 to 2 are samples and the last one is the owner.
        added.append(owner);
    });
    ASSERT_TRUE(saveWritePathSave(context));
    context->performAndWait([&] {
        for (const ManagedObjectRef& object : std::as_const(added)) {
            ASSERT_FALSE(object->objectID().isTemporaryID());
            EXPECT_EQ(context->objectRegisteredForID(object->objectID()), object);
        }
        // The new objects refer to each other, so besides their own ids the owner's set and the
        // samples' owner have to hold after the rename.
        EXPECT_EQ(added.last()->objectsForKey(QStringLiteral("pSamples")).size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(added[i]->objectForKey(QStringLiteral("pOwner")), added.last());
        // Their ids were permanent before the save, and each must still lead to the same object
        // the test fetched.
        for (const ManagedObjectRef& object : std::as_const(fetched))
            ASSERT_EQ(context->objectRegisteredForID(object->objectID()), object);
    });
}

} // namespace
