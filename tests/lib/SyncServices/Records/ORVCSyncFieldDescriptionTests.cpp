/*
 * Checks how a field description converts the text of a record into a typed value and back. Two
 * tables of cases drive the two directions, each building a description from nothing but a type
 * code. Text that cannot be read gives an invalid QVariant and a value that cannot be written
 * gives a null string, so callers have to test the result. The last tests turn to collection
 * descriptions: how a merge policy and a key path have to agree, and how an element is found by
 * its key.
 */
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"

#include "../Support/SyncTestRecords.h"
#include "support/LogCapture.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    qint32 type;
    const char* text;
    QVariant expected; // invalid: the text reads as none
};

// The quotes make an empty text and leading or trailing spaces visible in the name of a failing
// case.
void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << "type " << row.type << " \"" << row.text << "\"";
}

// Builds the expected number from its digits, because a double could not hold the 38-digit cases
// exactly.
QVariant decimalOf(const char* text)
{
    return QVariant::fromValue(orv::Decimal::fromString(QString::fromLatin1(text)));
}
// The text form is split at the first colon, so "account:A:B" has the type "account" and the id
// "A:B". A text with no colon, or with nothing on one side of it, reads as none.
QVariant referenceOf(const char* type, const char* id)
{
    return QVariant::fromValue(ORVCSyncEntityReference(QString::fromLatin1(type), QString::fromLatin1(id)));
}
// Expected dates are given in UTC, so an offset in the text has to be applied while reading:
// 14:05:09-0800 is 22:05:09 here.
QVariant dateOfUtc(int year, int month, int day, int hour, int minute, int second)
{
    return QVariant::fromValue(orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC)));
}

class FieldReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(FieldReadTest, TextReadsAsTheStoredValue)
{
    const ReadCase& row = GetParam();
    const ORVCSyncFieldDescription description(QStringLiteral("field"), row.type, false);
    const QVariant value = description.valueFromString(QString::fromUtf8(row.text));
    // Has to return before the assertions below, which require a valid value.
    if (!row.expected.isValid()) {
        EXPECT_FALSE(value.isValid()) << row.text << " read as " << qPrintable(value.toString());
        return;
    }
    ASSERT_TRUE(value.isValid()) << row.text;
    // The type is compared apart from the value, since the merge comparison below can treat
    // numbers of different types as equal and would not notice the wrong one.
    EXPECT_EQ(value.metaType(), row.expected.metaType()) << row.text << " read as " << value.typeName();
    EXPECT_TRUE(orvcIsEqualForSyncMerge(value, row.expected)) << row.text << " read as " << qPrintable(value.toString());
}

// A bool field reads exactly "yes" and "no"; "YES" gives none, while "1" and "0" come back as
// 64-bit integers and not as bools. 9007199254740993 is 2 to the 53rd plus 1, which a double
// cannot represent, so it fails if integers are parsed through floating point. Trailing letters
// spoil a number instead of being cut off. Strings keep their whitespace, and an enumeration name
// that is not known is kept as text.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FieldReadTest,
    testing::Values(
        ReadCase{ORVCSyncFieldTypeBool, "yes", QVariant(true)}, ReadCase{ORVCSyncFieldTypeBool, "no", QVariant(false)},
        ReadCase{ORVCSyncFieldTypeBool, "YES", QVariant()}, ReadCase{ORVCSyncFieldTypeBool, "No", QVariant()},
        ReadCase{ORVCSyncFieldTypeBool, "1", QVariant(qint64(1))}, ReadCase{ORVCSyncFieldTypeBool, "0", QVariant(qint64(0))},
        ReadCase{ORVCSyncFieldTypeInt, "-1234567", QVariant(qint64(-1234567))},
        ReadCase{ORVCSyncFieldTypeInt, "9007199254740993", QVariant(qint64(9007199254740993LL))},
        ReadCase{ORVCSyncFieldTypeInt, "12abc", QVariant()}, ReadCase{ORVCSyncFieldTypeInt, "", QVariant()},
        ReadCase{ORVCSyncFieldTypeReal, "2.5", QVariant(2.5)},
        ReadCase{ORVCSyncFieldTypeDecimal, "12345678901234567890123456789012345678", decimalOf("12345678901234567890123456789012345678")},
        ReadCase{ORVCSyncFieldTypeDecimal, "1.5e3", decimalOf("1500")}, ReadCase{ORVCSyncFieldTypeDecimal, "-2.50E-2", decimalOf("-0.025")},
        ReadCase{ORVCSyncFieldTypeDecimal, "twelve", QVariant()},
        ReadCase{ORVCSyncFieldTypeDate, "2024-03-07T14:05:09Z", dateOfUtc(2024, 3, 7, 14, 5, 9)},
        ReadCase{ORVCSyncFieldTypeDate, "2024-03-07T14:05:09-0800", dateOfUtc(2024, 3, 7, 22, 5, 9)},
        ReadCase{ORVCSyncFieldTypeDate, "2024-03-07", QVariant()},
        ReadCase{ORVCSyncFieldTypeURL, "https://example.org/a?b=c", QVariant(QUrl(QStringLiteral("https://example.org/a?b=c")))},
        ReadCase{ORVCSyncFieldTypeReference, "account:A:B", referenceOf("account", "A:B")},
        ReadCase{ORVCSyncFieldTypeReference, "account:", QVariant()}, ReadCase{ORVCSyncFieldTypeReference, ":A1", QVariant()},
        ReadCase{ORVCSyncFieldTypeReference, "accountA1", QVariant()},
        ReadCase{ORVCSyncFieldTypeData, "AAEC/w==", QVariant(QByteArray("\x00\x01\x02\xff", 4))},
        ReadCase{ORVCSyncFieldTypeData, "**not base64**", QVariant()}, ReadCase{ORVCSyncFieldTypePlist, "", QVariant()},
        ReadCase{ORVCSyncFieldTypePlist, "bm90IGEgcGxpc3Q=", QVariant()},
        ReadCase{ORVCSyncFieldTypeString, "  spaced\ttext ", QVariant(QStringLiteral("  spaced\ttext "))},
        ReadCase{ORVCSyncFieldTypeEnumeration, "no-such-member", QVariant(QStringLiteral("no-such-member"))}));

// The opposite direction of ReadCase, with a stored value going in and the text coming out.
struct WriteCase {
    qint32 type;
    QVariant value;
    const char* expected; // nullptr: none
};

// Streaming a null char pointer is undefined behaviour, so a row that expects none prints that
// word instead.
void PrintTo(const WriteCase& row, std::ostream* out)
{
    *out << "type " << row.type << " to \"" << (row.expected ? row.expected : "none") << "\"";
}

class FieldWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(FieldWriteTest, StoredValueWritesAsText)
{
    const WriteCase& row = GetParam();
    const ORVCSyncFieldDescription description(QStringLiteral("field"), row.type, false);
    const QString text = description.stringFromValue(row.value);
    // A null expectation needs its own check: QString compares null and empty as equal, so
    // EXPECT_EQ would also accept an empty text.
    if (!row.expected)
        EXPECT_TRUE(text.isNull()) << qPrintable(text);
    else
        EXPECT_EQ(text, QString::fromUtf8(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, FieldWriteTest,
    testing::Values(
        WriteCase{ORVCSyncFieldTypeBool, QVariant(true), "yes"}, WriteCase{ORVCSyncFieldTypeBool, QVariant(qint64(0)), "no"},
        WriteCase{ORVCSyncFieldTypeInt, QVariant(qint64(-1234567)), "-1234567"},
        WriteCase{ORVCSyncFieldTypeInt, QVariant(quint64(18446744073709551615ULL)), "18446744073709551615"},
        WriteCase{ORVCSyncFieldTypeReal, QVariant(3.14159265), "3.141593"}, WriteCase{ORVCSyncFieldTypeReal, QVariant(-0.5), "-0.5"},
        WriteCase{ORVCSyncFieldTypeDecimal, decimalOf("-0.025"), "-0.025"},
        WriteCase{ORVCSyncFieldTypeDecimal, decimalOf("12345678901234567890123456789012345678"), "12345678901234567890123456789012345678"},
        WriteCase{ORVCSyncFieldTypeReference, referenceOf("account", "A:B"), "account:A:B"},
        WriteCase{ORVCSyncFieldTypeData, QVariant(QByteArray("\x00\x01\x02\xff", 4)), "AAEC/w=="},
        WriteCase{ORVCSyncFieldTypeURL, QVariant(QUrl(QStringLiteral("https://example.org/a b"))), "https://example.org/a%20b"},
        WriteCase{ORVCSyncFieldTypeDate, QVariant(QStringLiteral("not a date")), nullptr},
        WriteCase{ORVCSyncFieldTypeInt, QVariant(QStringLiteral("12")), nullptr}, WriteCase{ORVCSyncFieldTypeString, QVariant(), nullptr}));

// The fraction is dropped on writing, so 700000000.75 reads back as 700000000 and a date with a
// fraction does not survive the trip unchanged.
TEST(ORVCSyncFieldDescription, DatesWriteWholeSecondsWithANumericOffsetAndReadBack)
{
    const ORVCSyncFieldDescription description(QStringLiteral("date"), ORVCSyncFieldTypeDate, false);
    const orv::Date date(700000000.75);
    const QString text = description.stringFromValue(QVariant::fromValue(date));
    // The pattern leaves the offset open, so the test does not depend on the time zone of the
    // machine. It does not accept a "Z", although the reader does.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d{4}$")).match(text).hasMatch())
        << qPrintable(text);
    EXPECT_EQ(description.valueFromString(text).value<orv::Date>(), orv::Date(700000000));
}

TEST(ORVCSyncFieldDescription, TypeNamesAndCodes)
{
    // The comparison includes the order of the names, so a new type name has to be added here at
    // the same position as in the library.
    EXPECT_EQ(ORVCSyncFieldDescription::fieldTypeNames(),
              (QStringList{"string", "bool", "int", "real", "decimal", "date", "url", "enumeration", "reference", "data", "plist"}));
    EXPECT_EQ(ORVCSyncFieldDescription::fieldTypeForFieldTypeName(QStringLiteral("real")), ORVCSyncFieldTypeReal);
    // 0 is the answer for a name that is not known, both here and for collection types below, so
    // no real type may use that code.
    EXPECT_EQ(ORVCSyncFieldDescription::fieldTypeForFieldTypeName(QStringLiteral("quaternion")), 0);
    // The description keeps the foreign type name and passes the text through unconverted, so
    // "1+2i" comes back as it was.
    const auto unknown = ORVCSyncFieldDescription::makeWithUnknownFieldTypeName(QStringLiteral("q"), QStringLiteral("quaternion"));
    EXPECT_EQ(unknown->fieldTypeName(), QStringLiteral("quaternion"));
    EXPECT_TRUE(unknown->inferred());
    EXPECT_EQ(unknown->valueFromString(QStringLiteral("1+2i")).toString(), QStringLiteral("1+2i"));
    EXPECT_EQ(ORVCSyncCollectionDescription::collectionTypeForCollectionTypeName(QStringLiteral("dictionary")),
              ORVCSyncCollectionTypeDictionary);
    EXPECT_EQ(ORVCSyncCollectionDescription::collectionTypeForCollectionTypeName(QStringLiteral("bag")), 0);
}

TEST(ORVCSyncFieldDescription, PropertyListsTravelAsBinaryListsInBase64)
{
    const ORVCSyncFieldDescription description(QStringLiteral("settings"), ORVCSyncFieldTypePlist, false);
    const QVariantMap list{{QStringLiteral("columns"), QVariantList{QStringLiteral("date"), qint64(3)}}, {QStringLiteral("on"), true}};
    const QString text = description.stringFromValue(list);
    ASSERT_FALSE(text.isEmpty());
    // Every binary property list of this format starts with these eight bytes, which shows that
    // the base64 holds the binary form and not XML.
    EXPECT_TRUE(QByteArray::fromBase64(text.toLatin1()).startsWith("bplist00"));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_TRUE(orvcIsEqualForSyncMerge(description.valueFromString(text), list));
}

// A mismatch between policy and key path is only logged. The constructor still finishes, and the
// description reports exactly the policy and path it was given, so later code can meet either
// combination.
TEST(ORVCSyncFieldDescription, CollectionMadeAgainstItsPolicyLogsAndIsMadeAnyway)
{
    // Has to exist before the first description is made, since the messages come from the
    // constructors. One capture serves both because their texts differ.
    orvtest::LogCapture log;
    const ORVCSyncCollectionDescription withoutKey(QStringLiteral("c"), ORVCSyncCollectionTypeArray, {},
                                                   ORVCSyncCollectionMergePolicyAtomicMergeElements, std::nullopt, false);
    EXPECT_TRUE(log.contains(QStringLiteral("Merge Policy ORVCSyncCollectionMergePolicyAtomicMergeElements requires a mergeKeyPath")));
    const ORVCSyncCollectionDescription atomicWithKey(QStringLiteral("c"), ORVCSyncCollectionTypeArray, {},
                                                      ORVCSyncCollectionMergePolicyAtomic, QStringLiteral("memo"), false);
    EXPECT_TRUE(log.contains(QStringLiteral("Merge Policy ORVCSyncCollectionMergePolicyAtomic should not have a mergeKeyPath")));
    EXPECT_EQ(withoutKey.mergePolicy(), ORVCSyncCollectionMergePolicyAtomicMergeElements);
    EXPECT_EQ(atomicWithKey.mergeKeyPath(), QStringLiteral("memo"));
}

// The key path "memo" names the property to compare. Two lines have the memo "rent", and the one
// that comes first in the list is returned, so with duplicate keys the later element is never
// found this way.
TEST(ORVCSyncFieldDescription, ElementWithMergeKeyAnswersTheFirstMatch)
{
    const ORVCSyncCollectionDescription description(QStringLiteral("lines"), ORVCSyncCollectionTypeArray, {},
                                                    ORVCSyncCollectionMergePolicyMergeElements, QStringLiteral("memo"), false);
    const QVariant first = synctest::lineValue(QStringLiteral("rent"), 1);
    const QVariant second = synctest::lineValue(QStringLiteral("rent"), 2);
    const QVariantList lines{synctest::lineValue(QStringLiteral("food"), 0), first, second};
    const ORVCSyncObjectRef found = ORVCSyncValue::object(description.elementWithMergeKeyValue(QStringLiteral("rent"), lines));
    ASSERT_TRUE(found);
    // Compares the object itself with the one put into the list, because both "rent" lines would
    // match by memo.
    EXPECT_EQ(found, ORVCSyncValue::object(first));
    EXPECT_FALSE(description.elementWithMergeKeyValue(QStringLiteral("none"), lines).isValid());
}

} // namespace
