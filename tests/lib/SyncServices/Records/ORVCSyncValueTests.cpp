/*
 * Checks the equality that merging applies to sync values, the hash that goes with it, and the
 * containers and key paths for such values. A table of value pairs runs through one parameterised
 * test. The set and dictionary tests then show the same rule on insertion and lookup, where 2 and
 * 2.0 count as one. The last test walks dotted paths through a map into an object.
 */
#include "SyncServices/Records/ORVCSyncEntityReference.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include "../Support/SyncTestRecords.h"

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

struct EqualityCase {
    const char* label;
    QVariant a;
    QVariant b;
    bool equal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type.
void PrintTo(const EqualityCase& row, std::ostream* out)
{
    *out << row.label;
}

QVariant decimal(const char* text)
{
    return QVariant::fromValue(orv::Decimal::fromString(QString::fromLatin1(text)));
}

class SyncValueEqualityTest : public testing::TestWithParam<EqualityCase> {};

// Rows are compared both ways round because equality has to be symmetric. Hashes are compared for
// equal rows alone: unequal values may share a hash, but equal values with different hashes would
// be missed by a hashed lookup.
TEST_P(SyncValueEqualityTest, EqualityAndHashAgree)
{
    const EqualityCase& row = GetParam();
    EXPECT_EQ(orvcIsEqualForSyncMerge(row.a, row.b), row.equal) << row.label;
    EXPECT_EQ(orvcIsEqualForSyncMerge(row.b, row.a), row.equal) << row.label << " (reversed)";
    if (row.equal) {
        EXPECT_EQ(orvcSyncHashForMerge(row.a), orvcSyncHashForMerge(row.b)) << row.label;
    }
}

// Minus one and the largest quint64 have the same 64 bits, so comparing after a cast would call
// them equal. An invalid QVariant is unequal even to itself, whereas the explicit null equals
// null. Numbers match by value across types, also inside arrays and sets.
INSTANTIATE_TEST_SUITE_P(
    Values, SyncValueEqualityTest,
    testing::Values(
        EqualityCase{"none equals nothing", QVariant(), QVariant(), false},
        EqualityCase{"null equals null", ORVCSyncValue::null(), ORVCSyncValue::null(), true},
        EqualityCase{"null is not none", ORVCSyncValue::null(), QVariant(), false},
        EqualityCase{"null is not an empty string", ORVCSyncValue::null(), QString(), false},
        EqualityCase{"signed and unsigned three", QVariant(qint32(3)), QVariant(quint64(3)), true},
        EqualityCase{"integer and double", QVariant(qint64(3)), QVariant(3.0), true},
        EqualityCase{"integer and decimal", QVariant(qint64(3)), decimal("3.00"), true},
        EqualityCase{"decimal and decimal", decimal("1.50"), decimal("1.5"), true},
        EqualityCase{"different numbers", QVariant(qint64(3)), QVariant(qint64(4)), false},
        EqualityCase{"minus one and the largest unsigned", QVariant(qint64(-1)), QVariant(std::numeric_limits<quint64>::max()), false},
        EqualityCase{"number and its text", QVariant(qint64(3)), QVariant(QStringLiteral("3")), false},
        EqualityCase{"strings by characters", QVariant(QStringLiteral("a")), QVariant(QStringLiteral("a")), true},
        EqualityCase{"strings differ in case", QVariant(QStringLiteral("a")), QVariant(QStringLiteral("A")), false},
        EqualityCase{"dates by instant", QVariant::fromValue(orv::Date(0)), QVariant(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)),
                     true},
        EqualityCase{"references", QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("t"), QStringLiteral("1"))),
                     QVariant::fromValue(ORVCSyncEntityReference(QStringLiteral("t"), QStringLiteral("1"))), true},
        EqualityCase{"arrays in order", QVariantList{qint64(1), QStringLiteral("x")}, QVariantList{quint32(1), QStringLiteral("x")}, true},
        EqualityCase{"arrays out of order", QVariantList{qint64(1), qint64(2)}, QVariantList{qint64(2), qint64(1)}, false},
        EqualityCase{"sets ignore order", QVariant::fromValue(ORVCSyncSet({qint64(1), qint64(2)})),
                     QVariant::fromValue(ORVCSyncSet({qint64(2), quint64(1)})), true},
        EqualityCase{"set and array", QVariant::fromValue(ORVCSyncSet({qint64(1)})), QVariantList{qint64(1)}, false}));

TEST(ORVCSyncValue, SetsKeepOneOfEqualMembersInFirstInsertionOrder)
{
    ORVCSyncSet set;
    EXPECT_TRUE(set.insert(qint64(2)));
    EXPECT_TRUE(set.insert(QStringLiteral("b")));
    // The integer 2 is already a member, so 2.0 and the decimal 2 are refused. With the second
    // line value refused too, six insertions leave three members.
    EXPECT_FALSE(set.insert(2.0));
    EXPECT_FALSE(set.insert(decimal("2")));
    EXPECT_TRUE(set.insert(synctest::lineValue(QStringLiteral("m"))));
    EXPECT_FALSE(set.insert(synctest::lineValue(QStringLiteral("m"))));
    ASSERT_EQ(set.size(), 3);
    EXPECT_EQ(set.members().at(0).toLongLong(), 2);
    EXPECT_EQ(set.members().at(1).toString(), QStringLiteral("b"));
    EXPECT_TRUE(set.contains(quint8(2)));
}

TEST(ORVCSyncValue, DictionariesReplaceTheValueOfAnEqualKey)
{
    ORVCSyncDictionary dictionary;
    dictionary.insert(qint64(1), QStringLiteral("one"));
    dictionary.insert(QStringLiteral("1"), QStringLiteral("text one"));
    // The double 1.0 finds the entry of the integer 1 and replaces its value, while the text key
    // stays separate, so three insertions leave two entries.
    dictionary.insert(1.0, QStringLiteral("uno"));
    ASSERT_EQ(dictionary.size(), 2);
    EXPECT_EQ(dictionary.value(quint16(1))->toString(), QStringLiteral("uno"));
    EXPECT_EQ(dictionary.value(QStringLiteral("1"))->toString(), QStringLiteral("text one"));
    EXPECT_FALSE(dictionary.value(qint64(2)).has_value());
}

TEST(ORVCSyncValue, KeyPathsWalkObjectsAndMaps)
{
    const auto line = synctest::makeLine(QStringLiteral("rent"), 4);
    const QVariant holder = QVariantMap{{QStringLiteral("line"), ORVCSyncValue::fromObject(line)}};
    EXPECT_EQ(ORVCSyncValue::valueForKeyPath(holder, QStringLiteral("line.memo")).toString(), QStringLiteral("rent"));
    // A step that finds nothing ends the walk with an invalid value, even when further steps
    // follow it.
    EXPECT_FALSE(ORVCSyncValue::valueForKeyPath(holder, QStringLiteral("line.missing.deeper")).isValid());
    EXPECT_FALSE(ORVCSyncValue::valueForKeyPath(QStringLiteral("text"), QStringLiteral("memo")).isValid());
    // The map refers to the line object and not to a copy, so a change made after the holder was
    // built shows through the path.
    line->setDataValue(QVariant(), QStringLiteral("memo"));
    EXPECT_FALSE(ORVCSyncValue::valueForKeyPath(holder, QStringLiteral("line.memo")).isValid());
}

} // namespace
