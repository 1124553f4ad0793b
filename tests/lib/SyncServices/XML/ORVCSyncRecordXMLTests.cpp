/*
 * Checks the XML form of sync entities in both directions: entities built in code are written and
 * compared with golden documents, and documents are parsed so that the resulting entity or error
 * can be inspected. Input that must load goes through the support helper read, input that must be
 * refused through readError. What a parse learns about undeclared fields, record types and
 * enumerations is kept by static registries and outlives the entity. That is why learning tests
 * use field names of their own, and why LearningBoundScope sets its limits relative to what has
 * been learned so far.
 */
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"
#include "SyncServices/Records/ORVCSyncLearningBounds.h"
#include "SyncServices/Records/ORVCSyncRecordDescription.h"
#include "SyncServices/XML/ORVCSyncCompression.h"
#include "SyncServices/XML/ORVCSyncXMLParser.h"

#include "../Support/SyncTestRecords.h"
#include "support/LogCapture.h"

#include "Foundation/XML/ORVFXMLParser.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using synctest::fixture;
using synctest::makeLine;
using synctest::makeTransaction;
using synctest::read;
using synctest::xmlOf;

// Documents are compared as std::string because a failed EXPECT_EQ then prints them as readable
// text, with a diff when they have several lines.
std::string text(const QByteArray& bytes)
{
    return bytes.toStdString();
}

// The document of long-names.xml, built in code.
std::shared_ptr<synctest::Transaction> sampleTransaction()
{
    const auto transaction = makeTransaction(QStringLiteral("G-6"));
    transaction->setCount(-42);
    transaction->setDataValue(ORVCSyncValue::fromObject(makeLine(QStringLiteral("rent"))), QStringLiteral("line"));
    // The clear acts on the record held by the transaction, so it must come after "line" is
    // stored. The cast is unchecked and relies on the value set just above being the object from
    // makeLine.
    std::static_pointer_cast<ORVCSyncObject>(ORVCSyncValue::object(transaction->data().value(QStringLiteral("line"))))
        ->clearValueForProperty(QStringLiteral("sequence"));
    transaction->setDataValue(QVariantList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("letters"));
    transaction->setSubtype(1);
    return transaction;
}

// Parses a document that must be refused and hands back the error for the caller to inspect.
// Registering the classes first makes sure that a refusal comes from the document and not from an
// unknown "test-transaction" type. The check inside is EXPECT because the fatal ASSERT macros
// can't be used in a function that returns a value.
orv::Error readError(const QByteArray& document)
{
    synctest::registerClasses();
    orv::Error error;
    const ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(document, &error);
    EXPECT_FALSE(entity) << "the document was read";
    return error;
}

// Compares the domain and leaves the code to the caller, since malformed XML, type conflicts,
// exceeded limits and broken compression are all reported under this one domain.
void expectParserError(const orv::Error& error)
{
    EXPECT_TRUE(error);
    EXPECT_EQ(error.domain(), NSXMLParserErrorDomain) << qPrintable(error.debugDescription());
}

// Writes, reads back, writes again: the second document must equal the first and the entities.
void expectSurvives(const QByteArray& document)
{
    const ORVCSyncEntityRef first = read(document);
    // A fatal failure returns from this helper alone, so the calling test still goes on with its
    // next document.
    ASSERT_TRUE(first) << document.constData();
    // The input has to be spelled exactly as the writer spells it, including attribute order and
    // the absence of whitespace between elements. A document that is merely equivalent would fail
    // here.
    EXPECT_EQ(xmlOf(*first).toStdString(), text(document));
    // The second argument asks for compression, so the second read also takes the document through
    // gzip and back.
    const ORVCSyncEntityRef second = read(first->writeXMLDataPretty(false, true, nullptr));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isEqualToSyncObject(first.get())) << qPrintable(second->description());
    EXPECT_EQ(xmlOf(*second).toStdString(), text(document));
}

TEST(ORVCSyncRecordXML, AnEntityWithoutFieldsIsOneSelfClosedElement)
{
    EXPECT_EQ(xmlOf(*makeTransaction(QStringLiteral("G-1"))).toStdString(), text(fixture(QStringLiteral("entity-without-fields.xml"))));
}

TEST(ORVCSyncRecordXML, NullFieldAndNullRecordAreSelfClosedAndReadBackAsNull)
{
    const auto transaction = makeTransaction(QStringLiteral("G-2"));
    // An invalid QVariant is the way to store null, for a plain field as well as for a record. The
    // field stays part of the entity and is written, which differs from a field that was never
    // set.
    transaction->setDataValue(QVariant(), QStringLiteral("name"));
    transaction->setDataValue(QVariant(), QStringLiteral("line"));
    const QByteArray golden = fixture(QStringLiteral("null-field-and-record.xml"));
    EXPECT_EQ(xmlOf(*transaction).toStdString(), text(golden));
    const ORVCSyncEntityRef back = read(golden);
    ASSERT_TRUE(back);
    EXPECT_TRUE(ORVCSyncValue::isNull(back->data().value(QStringLiteral("name"))));
    EXPECT_TRUE(ORVCSyncValue::isNull(back->data().value(QStringLiteral("line"))));
    EXPECT_TRUE(back->isEqualToSyncObject(transaction.get()));
}

TEST(ORVCSyncRecordXML, AnEmptyStringIsAStartAndEndTag)
{
    const auto transaction = makeTransaction(QStringLiteral("G-3"));
    transaction->setDataValue(QStringLiteral(""), QStringLiteral("name"));
    const QByteArray golden = fixture(QStringLiteral("empty-string.xml"));
    EXPECT_EQ(xmlOf(*transaction).toStdString(), text(golden));
    const ORVCSyncEntityRef back = read(golden);
    ASSERT_TRUE(back);
    const QVariant value = back->data().value(QStringLiteral("name"));
    // The type check is what tells an empty string from null: toString() on an invalid QVariant
    // gives an empty string too, so the next line alone would pass for either.
    EXPECT_EQ(value.metaType(), QMetaType::fromType<QString>());
    EXPECT_TRUE(value.toString().isEmpty());
}

TEST(ORVCSyncRecordXML, TextDropsControlCharactersAndEscapesMarkup)
{
    const auto transaction = makeTransaction(QStringLiteral("G-4"));
    transaction->setDataValue(QStringLiteral("a&b <c> \"d\" it's\tx\ny"), QStringLiteral("name"));
    const QByteArray golden = fixture(QStringLiteral("escaped-text.xml"));
    EXPECT_EQ(xmlOf(*transaction).toStdString(), text(golden));
    const ORVCSyncEntityRef back = read(golden);
    ASSERT_TRUE(back);
    // The round trip loses characters, so the result is compared with a literal and not with the
    // original: "it's", tab, "x", newline, "y" comes back as "it'sxy", while the quotes, the
    // ampersand and the angle brackets survive.
    EXPECT_EQ(back->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("a&b <c> \"d\" it'sxy"));
}

TEST(ORVCSyncRecordXML, DataOver48BytesIsOneLineOfBase64)
{
    const auto transaction = makeTransaction(QStringLiteral("G-5"));
    QByteArray bytes;
    // The values 0 to 59 include a zero byte, which would cut the data short if it were handled as
    // a C string anywhere. Sixty bytes make 80 base64 characters without padding.
    for (char byte = 0; byte < 60; ++byte)
        bytes.append(byte);
    transaction->setDataValue(bytes, QStringLiteral("blob"));
    const QByteArray golden = fixture(QStringLiteral("data-on-one-line.xml"));
    EXPECT_EQ(xmlOf(*transaction).toStdString(), text(golden));
    const ORVCSyncEntityRef back = read(golden);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dataValueForKey(QStringLiteral("blob")).toByteArray(), bytes);
}

TEST(ORVCSyncRecordXML, LongAndShortNamesReadEqualAndWriteLong)
{
    const auto transaction = sampleTransaction();
    const QByteArray golden = fixture(QStringLiteral("long-names.xml"));
    EXPECT_EQ(xmlOf(*transaction).toStdString(), text(golden));
    const ORVCSyncEntityRef fromLong = read(golden);
    // Short names are an input form: the reader takes them, but the entity doesn't remember them,
    // so writing it again gives the long document.
    const ORVCSyncEntityRef fromShort = read(fixture(QStringLiteral("short-names.xml")));
    ASSERT_TRUE(fromLong);
    ASSERT_TRUE(fromShort);
    EXPECT_TRUE(fromLong->isEqualToSyncObject(transaction.get())) << qPrintable(fromLong->description());
    // Comparing with fromLong, which was just found equal to the entity built in code, ties all
    // three together.
    EXPECT_TRUE(fromShort->isEqualToSyncObject(fromLong.get())) << qPrintable(fromShort->description());
    EXPECT_EQ(xmlOf(*fromShort).toStdString(), text(golden));
}

TEST(ORVCSyncRecordXML, PrettyFormIndentsByOpenElementsAndOnlyWhenNotCompressing)
{
    const auto transaction = sampleTransaction();
    // The first argument asks for indentation and the second for compression.
    const QByteArray pretty = transaction->writeXMLDataPretty(true, false, nullptr);
    EXPECT_EQ(text(pretty), text(fixture(QStringLiteral("pretty.xml"))));
    // Reading the indented text back shows that the whitespace between elements doesn't end up in
    // the values.
    const ORVCSyncEntityRef back = read(pretty);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualToSyncObject(transaction.get()));
    // Compressing ignores the request for the pretty form.
    QByteArray inflated;
    ASSERT_EQ(ORVCSyncCompression::inflate(transaction->writeXMLDataPretty(true, true, nullptr), &inflated),
              ORVCSyncCompression::InflateResult::Inflated);
    EXPECT_EQ(text(inflated), text(fixture(QStringLiteral("long-names.xml"))));
}

TEST(ORVCSyncRecordXML, CompressedFormIsGzip)
{
    const QByteArray compressed = sampleTransaction()->writeXMLDataPretty(false, true, nullptr);
    // A gzip stream has a 10-byte header and an 8-byte trailer, so 18 is the least it can measure.
    // The check is fatal because the next lines index into the array.
    ASSERT_GE(compressed.size(), 18);
    // The casts matter where char is signed: the byte 0x8b would then be -117 and never equal 139.
    EXPECT_EQ(static_cast<unsigned char>(compressed.at(0)), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(compressed.at(1)), 0x8b);
}

TEST(ORVCSyncRecordXML, WritingFailsForAStoredFieldWithoutADescription)
{
    const auto transaction = makeTransaction();
    // Storing under an undescribed name is accepted, and the problem shows up when writing. The
    // whole write then gives a null array, not a document with that field left out.
    transaction->setDataValue(QStringLiteral("x"), QStringLiteral("undescribedField"));
    EXPECT_TRUE(transaction->writeXMLDataPretty(false, true, nullptr).isNull());
    // An entity of the base class itself can't be written either, here without compression.
    const ORVCSyncEntity untyped(ORVCSyncEntity::staticSyncClass(), QStringLiteral("U"));
    EXPECT_TRUE(untyped.writeXMLDataPretty(false, false, nullptr).isNull());
}

TEST(ORVCSyncRecordXML, AnEntityWithoutIdReadsWithANewUniqueId)
{
    const ORVCSyncEntityRef entity = read("<entity type=\"test-transaction\"/>");
    ASSERT_TRUE(entity);
    // A missing id doesn't refuse the document. Its value can't be known beforehand, so the test
    // asks just for one that isn't empty.
    EXPECT_FALSE(entity->uniqueID().isEmpty());
}

// Each document reads, writes and reads again unchanged although this program declares nothing of
// what it holds.
TEST(ORVCSyncRecordXML, WhatThisVersionDoesNotKnowSurvives)
{
    // The type "quaternion" has no meaning here, so both the type name and the text have to be
    // kept as they came.
    expectSurvives(
        "<entity type=\"test-transaction\" id=\"S-1\"><field type=\"quaternion\" name=\"survivorQuaternion\">1+2i</field></entity>");
    // An unknown record type gets a placeholder class during the parse, and the fields inside it
    // are learned on that class. The checks at the end of this test look at the class this
    // document leaves behind.
    expectSurvives("<entity type=\"test-transaction\" id=\"S-2\"><record type=\"test-survivor-unknown-record\" name=\"survivorRecord\">"
                   "<field type=\"int\" name=\"depth\">3</field><field type=\"string\" name=\"label\">x</field></record></entity>");
    // Two different cases: a familiar type under an undeclared field name, and a field that names
    // an enumeration map this program doesn't have, whose member must survive by name.
    expectSurvives(
        "<entity type=\"test-transaction\" id=\"S-3\"><field type=\"date\" name=\"survivorLearnedDate\">2024-03-07T14:05:09+0000</field>"
        "<field enum=\"SyncTestSurvivorMap\" name=\"survivorLearnedEnum\">some-member</field></entity>");
    // Here "enumeration" is given as the type and no map is named, which has to be written back in
    // the same way and not as an enum attribute.
    expectSurvives(
        "<entity type=\"test-transaction\" id=\"S-5\"><field type=\"enumeration\" name=\"survivorTypedEnumeration\">x</field></entity>");
    // A dictionary is written flat, as alternating key and element fields: alpha goes with 1 and
    // beta with 2. Their order therefore carries the pairing.
    expectSurvives("<entity type=\"test-transaction\" id=\"S-4\"><collection type=\"dictionary\" name=\"survivorDictionary\">"
                   "<field type=\"string\" name=\"key\">alpha</field><field type=\"int\" name=\"element\">1</field>"
                   "<field type=\"string\" name=\"key\">beta</field><field type=\"int\" name=\"element\">2</field>"
                   "</collection></entity>");
    const ORVCSyncClass* placeholder = ORVCSyncRecord::classForTypeName(QStringLiteral("test-survivor-unknown-record"));
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->className().startsWith(QStringLiteral("_ORVCSyncRecordPlaceholder_")));
    // A description learned from a document is marked as inferred, which sets it apart from a
    // declared one. The "depth" description exists because of the S-2 document above.
    EXPECT_TRUE(placeholder->descriptionForProperty(QStringLiteral("depth"))->inferred());
}

TEST(ORVCSyncRecordXML, AnUnknownCollectionTypeIsNeitherStoredNorLearned)
{
    // The "name" field stands after the collection on purpose: reading it shows that the parser
    // passed over the bag with its element and came back to the level of the entity.
    const ORVCSyncEntityRef entity = read("<entity type=\"test-transaction\" id=\"C-1\"><collection type=\"bag\" name=\"unknownBag\">"
                                          "<field type=\"string\" name=\"element\">a</field></collection>"
                                          "<field type=\"string\" name=\"name\">after</field></entity>");
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->hasValueForProperty(QStringLiteral("unknownBag")));
    EXPECT_FALSE(entity->descriptionForProperty(QStringLiteral("unknownBag")));
    EXPECT_EQ(entity->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("after"));
}

TEST(ORVCSyncRecordXML, AnIntThatIsNotANumberIsSkippedAndTheRestRead)
{
    // A value that doesn't fit its declared type costs that one field. A field written with a
    // conflicting type, by contrast, refuses the whole document, as the next test shows.
    const ORVCSyncEntityRef entity = read("<entity type=\"test-transaction\" id=\"I-1\"><field type=\"int\" name=\"count\">twelve</field>"
                                          "<field type=\"string\" name=\"name\">after</field></entity>");
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->hasValueForProperty(QStringLiteral("count")));
    EXPECT_EQ(entity->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("after"));
}

TEST(ORVCSyncRecordXML, ALearnedFieldMetLaterWithAnotherTypeStopsTheParse)
{
    // This read must come first. It teaches the transaction class that "retypedLearned" is an int,
    // and since the class remembers this and not the entity, the document L-2 conflicts with it
    // although it describes another entity.
    ASSERT_TRUE(read("<entity type=\"test-transaction\" id=\"L-1\"><field type=\"int\" name=\"retypedLearned\">1</field></entity>"));
    const orv::Error error =
        readError("<entity type=\"test-transaction\" id=\"L-2\"><field type=\"string\" name=\"retypedLearned\">x</field></entity>");
    expectParserError(error);
    EXPECT_EQ(error.code(), ORVFXMLParserFragmentError);
    // A declared field written with another type too.
    EXPECT_EQ(readError("<entity type=\"test-transaction\" id=\"L-3\"><field type=\"int\" name=\"name\">1</field></entity>").code(),
              ORVFXMLParserFragmentError);
}

TEST(ORVCSyncRecordXML, RecordOfAnotherTypeThanDeclaredLogsAndUsesTheDeclaredClass)
{
    // The capture has to exist before the read, because the message is logged during the parse.
    orvtest::LogCapture log;
    const ORVCSyncEntityRef entity =
        read("<entity type=\"test-transaction\" id=\"M-1\"><record type=\"test-other-record-type\" name=\"line\">"
             "<field type=\"string\" name=\"memo\">m</field></record></entity>");
    ASSERT_TRUE(entity);
    EXPECT_TRUE(log.contains(QStringLiteral("SYNC type mismatch for field \"line\" on class \"SyncTestTransaction\"")));
    // The cast succeeds although the document named another type: the declared class decides which
    // object is created, and the type in the document merely causes the message.
    EXPECT_TRUE(std::dynamic_pointer_cast<synctest::Line>(ORVCSyncValue::object(entity->data().value(QStringLiteral("line")))));
    // A subclass of the declared type reads as the declared class without a message.
    const ORVCSyncEntityRef special = read("<entity type=\"test-transaction\" id=\"M-2\"><record type=\"test-special-line\" name=\"line\">"
                                           "<field type=\"string\" name=\"memo\">m</field></record></entity>");
    ASSERT_TRUE(special);
    const ORVCSyncObjectRef line = ORVCSyncValue::object(special->data().value(QStringLiteral("line")));
    ASSERT_TRUE(line);
    // Class descriptions are compared by address. This is stricter than the dynamic cast above,
    // which would accept an object of a subclass as well.
    EXPECT_EQ(&line->syncClass(), &synctest::Line::staticSyncClass());
    // A collection under a record's name is read but not stored.
    const ORVCSyncEntityRef mismatched =
        read("<entity type=\"test-transaction\" id=\"M-3\"><collection type=\"array\" name=\"line\"/></entity>");
    ASSERT_TRUE(mismatched);
    EXPECT_FALSE(mismatched->hasValueForProperty(QStringLiteral("line")));
}

// One row of the input table. With both flags false the row expects a third outcome, neither an
// entity nor an error, as for empty input or a document that holds no entity.
struct InputCase {
    const char* label;
    QByteArray bytes;
    bool entity; // an entity is read
    bool parserError; // otherwise: an error of the XML parser domain, or no error at all
};

// Wraps the bytes in the zlib format, which has another header than gzip, to show that the reader
// recognises both.
QByteArray zlibCompressed(const QByteArray& bytes)
{
    // The size goes in as the capacity, the worst case for this input, and comes out as the length
    // actually written, which is why the output is truncated afterwards.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray output(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(output.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
             static_cast<uLong>(bytes.size()));
    output.truncate(static_cast<qsizetype>(size));
    return output;
}

TEST(ORVCSyncRecordXML, InputTable)
{
    const QByteArray plain = fixture(QStringLiteral("long-names.xml"));
    const QByteArray gzip = ORVCSyncCompression::gzipCompress(plain);
    // The first three rows hold the same document in different wrappings, and nothing but the
    // bytes tells the reader which one it has. The shortened gzip keeps its leading bytes, so it
    // is still taken for gzip and fails there. The document type declaration is refused although
    // the entity it declares is never used.
    const std::vector<InputCase> cases = {
        {"gzip", gzip, true, false},
        {"zlib", zlibCompressed(plain), true, false},
        {"plain", plain, true, false},
        {"empty", QByteArray(), false, false},
        {"well-formed without an entity",
         "<record type=\"test-line\" name=\"line\"><field type=\"string\" name=\"memo\">m</field></record>", false, false},
        {"malformed", "<entity type=\"test-transaction\" id=\"X\"><field type=\"string\" name=\"name\">x</entity>", false, true},
        {"gzip cut short", gzip.left(gzip.size() / 2), false, true},
        {"unknown element", "<entity type=\"test-transaction\" id=\"X\"><value/></entity>", false, true},
        {"unregistered entity type", "<entity type=\"test-no-such-entity\" id=\"X\"/>", false, true},
        {"field without a name", "<entity type=\"test-transaction\" id=\"X\"><field type=\"string\">x</field></entity>", false, true},
        {"field without type or enumeration", "<entity type=\"test-transaction\" id=\"X\"><field name=\"name\">x</field></entity>", false,
         true},
        {"element inside a field",
         "<entity type=\"test-transaction\" id=\"X\"><field type=\"string\" name=\"name\"><field/></field></entity>", false, true},
        {"second entity inside the first",
         "<entity type=\"test-transaction\" id=\"X\"><entity type=\"test-transaction\" id=\"Y\"/></entity>", false, true},
        {"document type declaration", "<!DOCTYPE entity [<!ENTITY a \"aaaa\">]><entity type=\"test-transaction\" id=\"X\"/>", false, true},
    };
    for (const InputCase& input : cases) {
        synctest::registerClasses();
        // A new error for each row keeps the outcome of one row from showing up in the next.
        orv::Error error;
        const ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(input.bytes, &error);
        EXPECT_EQ(bool(entity), input.entity) << input.label;
        EXPECT_EQ(bool(error), input.parserError) << input.label << ": " << qPrintable(error.debugDescription());
        if (input.parserError) {
            EXPECT_EQ(error.domain(), NSXMLParserErrorDomain) << input.label;
        }
        if (input.entity) {
            // Whatever the wrapping was, the entity must write the plain document again.
            EXPECT_EQ(xmlOf(*entity).toStdString(), text(plain)) << input.label;
        }
    }
}

TEST(ORVCSyncRecordXML, InflatingPastTheCapFails)
{
    QByteArray big = "<entity type=\"test-transaction\" id=\"B-1\"><field type=\"string\" name=\"name\">";
    // The text alone fills the cap, so the surrounding tags push the document past it.
    big.append(QByteArray(ORVCSyncCompression::MaximumInflatedSize, 'a'));
    big.append("</field></entity>");
    const QByteArray compressed = ORVCSyncCompression::gzipCompress(big);
    // The uncompressed copy is no longer needed and is released before the reader starts to
    // inflate its own.
    big.clear();
    ASSERT_FALSE(compressed.isEmpty());
    // The compressed input stays under 1 MiB, so checking the input size wouldn't be enough: the
    // limit has to apply to the output while inflating.
    ASSERT_LT(compressed.size(), 1024 * 1024);
    expectParserError(readError(compressed));
    // Just under the cap reads.
    QByteArray fits = "<entity type=\"test-transaction\" id=\"B-2\"><field type=\"string\" name=\"name\">";
    fits.append(QByteArray(1024 * 1024, 'a'));
    fits.append("</field></entity>");
    QByteArray inflated;
    // The cap is passed explicitly here and is inclusive: a limit of exactly fits.size() succeeds,
    // and one byte less gives TooLarge.
    EXPECT_EQ(ORVCSyncCompression::inflate(ORVCSyncCompression::gzipCompress(fits), &inflated, fits.size()),
              ORVCSyncCompression::InflateResult::Inflated);
    EXPECT_EQ(ORVCSyncCompression::inflate(ORVCSyncCompression::gzipCompress(fits), &inflated, fits.size() - 1),
              ORVCSyncCompression::InflateResult::TooLarge);
}

// Builds a balanced document with the given number of records inside each other, so that depth is
// the one reason to refuse it. The enclosing entity isn't counted in depth.
QByteArray nestedDocument(int depth)
{
    QByteArray document = "<entity type=\"test-transaction\" id=\"N-1\">";
    for (int level = 0; level < depth; ++level)
        document.append("<record type=\"test-line\" name=\"nestedLine\">");
    for (int level = 0; level < depth; ++level)
        document.append("</record>");
    document.append("</entity>");
    return document;
}

TEST(ORVCSyncRecordXML, RecordsNestAtMost64Deep)
{
    // The limit itself still reads and one more level is refused.
    EXPECT_TRUE(read(nestedDocument(ORVCSyncXMLParser::MaximumNestingDepth)));
    expectParserError(readError(nestedDocument(ORVCSyncXMLParser::MaximumNestingDepth + 1)));
    // A depth far beyond the limit must end in the same ordinary error, without the parser
    // following the document all the way down.
    expectParserError(readError(nestedDocument(100000)));
}

// Lowers one learning bound to what is already learned (plus `room`) for the test's duration.
class LearningBoundScope {
public:
    // The previous maximum is read in the initializer list, before the body replaces it.
    LearningBoundScope(ORVCSyncLearningBounds::Kind kind, int room) : m_kind(kind), m_previous(ORVCSyncLearningBounds::maximumCount(kind))
    {
        // Earlier tests in the same process may have taught the registries something already.
        // Adding to the learned count makes room mean "this many more" whatever ran before.
        ORVCSyncLearningBounds::setMaximumCount(kind, ORVCSyncLearningBounds::learnedCount(kind) + room);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~LearningBoundScope() { ORVCSyncLearningBounds::setMaximumCount(m_kind, m_previous); }

private:
    ORVCSyncLearningBounds::Kind m_kind;
    int m_previous;
};

TEST(ORVCSyncRecordXML, LearningPastEachBoundRefusesTheRecord)
{
    synctest::registerClasses();
    {
        // Room for one more: "boundFirst" takes it and "boundSecond" goes over the bound.
        const LearningBoundScope scope(ORVCSyncLearningBounds::Kind::FieldDescription, 1);
        expectParserError(readError("<entity type=\"test-transaction\" id=\"LB-1\"><field type=\"int\" name=\"boundFirst\">1</field>"
                                    "<field type=\"int\" name=\"boundSecond\">2</field></entity>"));
        // A refusal isn't rolled back. What was learned before the bound was hit stays learned,
        // although the document gave no entity.
        EXPECT_TRUE(synctest::Transaction::staticSyncClass().descriptionForProperty(QStringLiteral("boundFirst")));
        EXPECT_FALSE(synctest::Transaction::staticSyncClass().descriptionForProperty(QStringLiteral("boundSecond")));
    }
    {
        // With no room at all, the first new record type is refused and leaves no placeholder
        // class behind. The braces around each block restore one bound before the next is lowered.
        const LearningBoundScope scope(ORVCSyncLearningBounds::Kind::PlaceholderRecordType, 0);
        expectParserError(
            readError("<entity type=\"test-transaction\" id=\"LB-2\"><record type=\"test-bound-record\" name=\"boundRecord\"/></entity>"));
        EXPECT_FALSE(ORVCSyncRecord::classForTypeName(QStringLiteral("test-bound-record")));
    }
    {
        const LearningBoundScope scope(ORVCSyncLearningBounds::Kind::EnumerationMap, 0);
        expectParserError(readError(
            "<entity type=\"test-transaction\" id=\"LB-3\"><field enum=\"SyncTestBoundMap\" name=\"boundEnum\">x</field></entity>"));
        EXPECT_FALSE(ORVCSyncEnumerationMap::findEnumeration(QStringLiteral("SyncTestBoundMap")));
    }
    // The length of a name is limited separately from the counts. This name is one character over
    // the default, so it fails without any scope.
    const QString longName(ORVCSyncLearningBounds::DefaultMaximumNameLength + 1, QLatin1Char('n'));
    expectParserError(
        readError(QStringLiteral("<entity type=\"test-transaction\" id=\"LB-4\"><field type=\"int\" name=\"%1\">1</field></entity>")
                      .arg(longName)
                      .toUtf8()));
    EXPECT_FALSE(synctest::Transaction::staticSyncClass().descriptionForProperty(longName));
}

} // namespace
