/*
 * Checks the three-way merge that reconciles a remote and a local version of some data against the
 * base both started from. Arguments run base, remote, local, then a flag that makes the remote
 * side win conflicts, then an optional place for an error. The tests climb from single values,
 * through collections whose field description selects the merge rule, to whole objects with nested
 * records, custom hooks and validation. Small builders at the top and between the tests turn short
 * literals into field values and turn merged values back into something easy to compare.
 */
#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"

#include "../Support/SyncTestRecords.h"

#include <gtest/gtest.h>

namespace {

using synctest::lineValue;
using synctest::makeTransaction;

// An invalid variant stands for a field that was not set at all. It must stay distinct from the
// explicit null below: an absent remote value leaves the base value alone, while a remote null
// replaces it.
const QVariant none;
const QVariant nullMarker = ORVCSyncValue::null();
QVariant s(const char* text)
{
    return QString::fromLatin1(text);
}

// Turns a value into text so that a failed comparison reads clearly. The two special cases come
// first because an invalid variant converts to an empty string and would otherwise look the same
// as a field holding empty text.
std::string show(const QVariant& value)
{
    if (!value.isValid())
        return "none";
    if (ORVCSyncValue::isNull(value))
        return "null";
    return value.toString().toStdString();
}

// One row of the merge table: three input versions, the flag and the expected outcome. The rule
// text is what identifies the row in test output, so keep it distinct for each row.
struct PlainCase {
    const char* rule;
    QVariant base;
    QVariant remote;
    QVariant local;
    bool prefer;
    QVariant expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// PlainCase. Without it a row would be printed as raw bytes instead of its rule.
void PrintTo(const PlainCase& row, std::ostream* out)
{
    *out << row.rule;
}

class PlainMergeTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainMergeTest, FollowsTheRules)
{
    const PlainCase& row = GetParam();
    const QVariant merged = ORVCSyncObject::mergedFieldFromBase(row.base, row.remote, row.local, row.prefer, nullptr);
    // The text comparison gives readable failures but loses the type: the double 4.0 and the
    // string "4" both show as 4. The metatype check on the next line tells such values apart.
    EXPECT_EQ(show(merged), show(row.expected)) << row.rule;
    EXPECT_EQ(merged.metaType(), row.expected.metaType()) << row.rule;
}

// A side counts as changed when its value differs from the base. With base a, remote r and local a
// the result is r; with local l as well both changed, so the flag decides between l and r. Absence
// is subtler: if one side lacks the value and the other still equals the base, a stays. If local
// lacks it and remote changed to r, that is a conflict, giving nothing without the flag and r with
// it.
INSTANTIATE_TEST_SUITE_P(
    Merge, PlainMergeTest,
    testing::Values(PlainCase{"remote equals local, base differs", s("a"), s("b"), s("b"), false, s("b")},
                    PlainCase{"remote equals local with prefer", s("a"), s("b"), s("b"), true, s("b")},
                    PlainCase{"no base, only local", none, none, s("l"), false, s("l")},
                    PlainCase{"no base, only remote", none, s("r"), none, false, s("r")},
                    PlainCase{"no base, both, local wins", none, s("r"), s("l"), false, s("l")},
                    PlainCase{"no base, both, prefer remote", none, s("r"), s("l"), true, s("r")},
                    PlainCase{"only remote changed", s("a"), s("r"), s("a"), false, s("r")},
                    PlainCase{"remote absent does not delete", s("a"), none, s("a"), false, s("a")},
                    PlainCase{"remote null replaces", s("a"), nullMarker, s("a"), false, nullMarker},
                    PlainCase{"only local changed", s("a"), s("a"), s("l"), true, s("l")},
                    PlainCase{"local absent keeps remote", s("a"), s("a"), none, false, s("a")},
                    PlainCase{"local null replaces", s("a"), s("a"), nullMarker, true, nullMarker},
                    PlainCase{"both changed, local wins", s("a"), s("r"), s("l"), false, s("l")},
                    PlainCase{"both changed, prefer remote", s("a"), s("r"), s("l"), true, s("r")},
                    PlainCase{"both changed to null and value, prefer remote", s("a"), nullMarker, s("l"), true, nullMarker},
                    PlainCase{"base only is kept", s("a"), none, none, false, s("a")},
                    PlainCase{"remote absent, local changed", s("a"), none, s("l"), false, s("l")},
                    PlainCase{"local absent, remote changed, no prefer", s("a"), s("r"), none, false, none},
                    PlainCase{"local absent, remote changed, prefer", s("a"), s("r"), none, true, s("r")},
                    PlainCase{"null on both sides", none, nullMarker, nullMarker, false, nullMarker},
                    PlainCase{"numbers compare by value", QVariant(qint64(3)), QVariant(quint32(3)), QVariant(4.0), false, QVariant(4.0)}));

// Flattens a merged collection to its element texts in order, so one comparison covers content,
// order and length together.
QStringList strings(const QVariant& array)
{
    QStringList result;
    for (const QVariant& element : orvcSyncCollectionElements(array))
        result.append(element.toString());
    return result;
}

// Makes a list with one single-character string per letter, so "abc" becomes the three elements a,
// b and c, and "" an empty list. The loop stops at the terminating zero, so the text must not be
// null.
QVariantList letters(const char* text)
{
    QVariantList list;
    for (const char* c = text; *c; ++c)
        list.append(QString(QLatin1Char(*c)));
    return list;
}

// The merge rule of a collection belongs to its field description, not to the values passed in.
// The field name given here therefore selects the behaviour under test, and it must be a property
// of Transaction.
ORVCSyncPropertyDescriptionRef describe(const char* field)
{
    return synctest::Transaction::staticSyncClass().descriptionForProperty(QString::fromLatin1(field));
}

// Base abc, remote abce, local acd. Local removed b, so it goes although remote still has it. Both
// sides kept a and c. Remote adds e after c and local adds d after c; at that shared position the
// remote addition comes first, giving a, c, e, d.
TEST(ORVCSyncMerge, OrderedArrayMergePlacesAdditionsWhereEachSideReachesThem)
{
    const QVariant merged =
        ORVCSyncObject::mergedProperty(describe("letters"), letters("abc"), letters("abce"), letters("acd"), false, nullptr);
    EXPECT_EQ(strings(merged), (QStringList{"a", "c", "e", "d"}));
}

// Only local reordered the list, from ab to ba. The flag still decides the order: with it set the
// remote order ab is used, even though remote made no change.
TEST(ORVCSyncMerge, OrderedArrayMergeKeepsLocalOrderUnlessRemoteIsPreferred)
{
    EXPECT_EQ(strings(ORVCSyncObject::mergedProperty(describe("letters"), letters("ab"), letters("ab"), letters("ba"), false, nullptr)),
              (QStringList{"b", "a"}));
    EXPECT_EQ(strings(ORVCSyncObject::mergedProperty(describe("letters"), letters("ab"), letters("ab"), letters("ba"), true, nullptr)),
              (QStringList{"a", "b"}));
}

// Lines are paired by memo, not by position or whole equality. For rent only local changed, 1 to
// 2, and for food only remote changed, 1 to 5, so both edits survive in one list. Comparing whole
// elements would treat each edit as a removal plus an addition.
TEST(ORVCSyncMerge, OrderedArrayMergeMergesElementsByKey)
{
    const QVariantList base{lineValue(QStringLiteral("rent"), 1), lineValue(QStringLiteral("food"), 1)};
    const QVariantList remote{lineValue(QStringLiteral("rent"), 1), lineValue(QStringLiteral("food"), 5)};
    const QVariantList local{lineValue(QStringLiteral("rent"), 2), lineValue(QStringLiteral("food"), 1),
                             lineValue(QStringLiteral("fuel"), 1)};
    const QVariantList merged = ORVCSyncObject::mergedProperty(describe("lines"), base, remote, local, false, nullptr).toList();
    // This has to stop the test on failure, since the checks below index the list with at(), which
    // requires a valid position.
    ASSERT_EQ(merged.size(), 3);
    const auto line = [&](qsizetype index) { return std::static_pointer_cast<synctest::Line>(ORVCSyncValue::object(merged.at(index))); };
    EXPECT_EQ(line(0)->memo(), QStringLiteral("rent"));
    EXPECT_EQ(line(0)->sequence(), 2);
    EXPECT_EQ(line(1)->memo(), QStringLiteral("food"));
    EXPECT_EQ(line(1)->sequence(), 5);
    EXPECT_EQ(line(2)->memo(), QStringLiteral("fuel"));
    // Added elements are copies, not the local objects.
    EXPECT_NE(ORVCSyncValue::object(merged.at(2)), ORVCSyncValue::object(local.at(2)));
}

// Base {a, b}, local {a, c}, remote {b, d}. Remote removed a and local removed b, so neither is
// kept by both; c and d are additions from one side each. The result is {c, d}.
TEST(ORVCSyncMerge, SetMergeKeepsWhatBothKeptAndWhatEitherAdded)
{
    const QVariant base = QVariant::fromValue(ORVCSyncSet(letters("ab")));
    const QVariant local = QVariant::fromValue(ORVCSyncSet(letters("ac")));
    const QVariant remote = QVariant::fromValue(ORVCSyncSet(letters("bd")));
    const QVariant merged = ORVCSyncObject::mergedProperty(describe("tags"), base, remote, local, false, nullptr);
    ASSERT_TRUE(ORVCSyncValue::isSet(merged));
    EXPECT_EQ(merged.value<ORVCSyncSet>(), ORVCSyncSet(letters("cd")));
}

// Works for any collection orvcSyncCollectionElements can list. value() yields an invalid variant
// for an index outside the list instead of asserting. The cast is unchecked, so the elements must
// really be Line objects.
std::shared_ptr<synctest::Line> lineAt(const QVariant& collection, qsizetype index)
{
    return std::static_pointer_cast<synctest::Line>(ORVCSyncValue::object(orvcSyncCollectionElements(collection).value(index)));
}

// The list of keys is taken whole from one side, and only the elements under those keys are
// merged. Local keeps the base keys rent, food and changes just a value, while remote has food,
// rent, fuel, so the remote list and its order are used.
TEST(ORVCSyncMerge, AtomicMergeElementsTakesTheChangedSidesKeysAndForArraysPrefersThatSide)
{
    const QVariantList base{lineValue(QStringLiteral("rent"), 1), lineValue(QStringLiteral("food"), 1)};
    const QVariantList local{lineValue(QStringLiteral("rent"), 2), lineValue(QStringLiteral("food"), 1)};
    const QVariantList remote{lineValue(QStringLiteral("food"), 1), lineValue(QStringLiteral("rent"), 3),
                              lineValue(QStringLiteral("fuel"), 1)};
    // Rent conflicts, 1 to 2 locally and 1 to 3 remotely. Under the plain rule a false flag would
    // give 2; both passes expect 3 because choosing the remote array also makes its values win.
    for (const bool prefer : {false, true}) {
        const QVariant merged = ORVCSyncObject::mergedProperty(describe("keyedLines"), base, remote, local, prefer, nullptr);
        ASSERT_EQ(orvcSyncCollectionElements(merged).size(), 3) << prefer;
        EXPECT_EQ(lineAt(merged, 0)->memo(), QStringLiteral("food"));
        EXPECT_EQ(lineAt(merged, 1)->memo(), QStringLiteral("rent"));
        EXPECT_EQ(lineAt(merged, 1)->sequence(), 3) << "the remote key list was chosen, so its values win whatever the flag";
        EXPECT_EQ(lineAt(merged, 2)->memo(), QStringLiteral("fuel"));
    }
    // Local keys changed and remote keys not: the local list, merged with the caller's flag.
    const QVariant localChosen = ORVCSyncObject::mergedProperty(describe("keyedLines"), base, base, remote, false, nullptr);
    // The three-line list is passed as the local side here, with the base on both other sides.
    // Food comes first, as in that list, whereas the base starts with rent.
    EXPECT_EQ(lineAt(localChosen, 0)->memo(), QStringLiteral("food"));
    EXPECT_EQ(orvcSyncCollectionElements(localChosen).size(), 3);
}

// The contrast to arrays: remote has the changed key set {rent, fuel}, so both elements appear,
// yet the rent conflict between 2 and 3 still follows the false flag and ends as the local 2.
TEST(ORVCSyncMerge, AtomicMergeElementsSetsKeepTheCallersFlag)
{
    const QVariant base = QVariant::fromValue(ORVCSyncSet({lineValue(QStringLiteral("rent"), 1)}));
    const QVariant local = QVariant::fromValue(ORVCSyncSet({lineValue(QStringLiteral("rent"), 2)}));
    const QVariant remote = QVariant::fromValue(ORVCSyncSet({lineValue(QStringLiteral("rent"), 3), lineValue(QStringLiteral("fuel"), 1)}));
    const QVariant merged = ORVCSyncObject::mergedProperty(describe("keyedLineSet"), base, remote, local, false, nullptr);
    ASSERT_TRUE(ORVCSyncValue::isSet(merged));
    ASSERT_EQ(merged.value<ORVCSyncSet>().size(), 2);
    const auto* description = static_cast<const ORVCSyncCollectionDescription*>(describe("keyedLineSet").get());
    // A set has no position to rely on, so the element is looked up by its merge key.
    const ORVCSyncObjectRef rent = ORVCSyncValue::object(description->elementWithMergeKeyValue(QStringLiteral("rent"), merged));
    ASSERT_TRUE(rent);
    EXPECT_EQ(std::static_pointer_cast<synctest::Line>(rent)->sequence(), 2);
}

// The same situation, a field set in the base and absent on both sides, ends differently by kind
// of field. Plain and atomic values stay, a nested record disappears, and collections merged by
// element remain set but empty, because no element was kept by either side.
TEST(ORVCSyncMerge, FieldsOnlyInTheBaseAreKeptForPlainAndAtomicDroppedForRecordsAndEmptiedForElementMerges)
{
    const auto base = makeTransaction(QStringLiteral("M-1"));
    base->setDataValue(QStringLiteral("kept"), QStringLiteral("name"));
    base->setDataValue(QVariantList{lineValue(QStringLiteral("a"))}, QStringLiteral("atomicLines"));
    base->setDataValue(lineValue(QStringLiteral("dropped")), QStringLiteral("line"));
    base->setDataValue(letters("ab"), QStringLiteral("letters"));
    base->setDataValue(QVariantList{lineValue(QStringLiteral("k"))}, QStringLiteral("keyedLines"));
    base->setDataValue(QVariant::fromValue(ORVCSyncSet(letters("ab"))), QStringLiteral("tags"));
    const auto remote = makeTransaction(QStringLiteral("M-1"));
    const auto local = makeTransaction(QStringLiteral("M-1"));
    // A single local change on another field shows that ordinary merging goes on alongside the
    // fields held only by the base.
    local->setDataValue(qint64(1), QStringLiteral("count"));

    const ORVCSyncObjectRef merged = ORVCSyncEntity::syncObjectByMergingBase(base.get(), remote.get(), local.get(), false, nullptr);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(merged->dataValueForKey(QStringLiteral("atomicLines")).toList().size(), 1);
    EXPECT_FALSE(merged->hasValueForProperty(QStringLiteral("line")));
    // Being set is checked apart from being empty: an emptied collection is still a value of the
    // object, unlike the record above, which is no longer there.
    EXPECT_TRUE(merged->hasValueForProperty(QStringLiteral("letters")));
    EXPECT_TRUE(merged->dataValueForKey(QStringLiteral("letters")).toList().isEmpty());
    EXPECT_TRUE(merged->dataValueForKey(QStringLiteral("keyedLines")).toList().isEmpty());
    EXPECT_TRUE(merged->dataValueForKey(QStringLiteral("tags")).value<ORVCSyncSet>().isEmpty());
    EXPECT_EQ(merged->dataValueForKey(QStringLiteral("count")).toLongLong(), 1);
    EXPECT_EQ(std::static_pointer_cast<ORVCSyncEntity>(merged)->uniqueID(), QStringLiteral("M-1"));
}

// Covers each side being missing as a whole object, which differs from an object that exists but
// lacks fields. One surviving side is enough for a result; a base alone is not.
TEST(ORVCSyncMerge, MissingObjects)
{
    const auto remote = makeTransaction(QStringLiteral("R"));
    remote->setDataValue(QStringLiteral("remote"), QStringLiteral("name"));
    const auto local = makeTransaction(QStringLiteral("R"));
    local->setDataValue(QStringLiteral("local"), QStringLiteral("name"));
    const auto base = makeTransaction(QStringLiteral("R"));

    const ORVCSyncObjectRef fromRemote = ORVCSyncObject::syncObjectByMergingBase(base.get(), remote.get(), nullptr, false, nullptr);
    ASSERT_TRUE(fromRemote);
    EXPECT_TRUE(fromRemote->isEqualToSyncObject(remote.get()));
    // Equal content but a different address: the result is a new object, so changing it later does
    // not alter the remote input.
    EXPECT_NE(fromRemote.get(), remote.get());
    const ORVCSyncObjectRef fromLocal = ORVCSyncObject::syncObjectByMergingBase(nullptr, nullptr, local.get(), true, nullptr);
    ASSERT_TRUE(fromLocal);
    EXPECT_TRUE(fromLocal->isEqualToSyncObject(local.get()));
    // With neither a remote nor a local object there is nothing to carry on, so the result is null
    // even though a base exists.
    EXPECT_FALSE(ORVCSyncObject::syncObjectByMergingBase(base.get(), nullptr, nullptr, false, nullptr));
    // Local and base, no remote: the local fields win and the base fills in what local lacks.
    base->setDataValue(QStringLiteral("learned-only-in-base"), QStringLiteral("url"));
    const ORVCSyncObjectRef filled = ORVCSyncObject::syncObjectByMergingBase(base.get(), nullptr, local.get(), false, nullptr);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("local"));
    EXPECT_EQ(filled->dataValueForKey(QStringLiteral("url")).toString(), QStringLiteral("learned-only-in-base"));
}

// Each side edits another field of the same nested line: remote changes the memo, local changes
// the sequence from 1 to 7. Merging inside the record keeps both edits; treating the line as one
// value would lose one of them.
TEST(ORVCSyncMerge, NestedRecordsMergeFieldByField)
{
    const auto base = makeTransaction(QStringLiteral("N"));
    base->setDataValue(lineValue(QStringLiteral("m"), 1), QStringLiteral("line"));
    const auto remote = makeTransaction(QStringLiteral("N"));
    remote->setDataValue(lineValue(QStringLiteral("remote memo"), 1), QStringLiteral("line"));
    const auto local = makeTransaction(QStringLiteral("N"));
    local->setDataValue(lineValue(QStringLiteral("m"), 7), QStringLiteral("line"));
    const ORVCSyncObjectRef merged = ORVCSyncObject::syncObjectByMergingBase(base.get(), remote.get(), local.get(), false, nullptr);
    ASSERT_TRUE(merged);
    const auto line = std::static_pointer_cast<synctest::Line>(ORVCSyncValue::object(merged->data().value(QStringLiteral("line"))));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->memo(), QStringLiteral("remote memo"));
    EXPECT_EQ(line->sequence(), 7);
    // A null record on the remote side and a record locally merge as whole values.
    remote->setDataValue(QVariant(), QStringLiteral("line"));
    // The flag is true here because both sides now differ from the base. It lets the remote null
    // win over the local line with sequence 7.
    const ORVCSyncObjectRef withNull = ORVCSyncObject::syncObjectByMergingBase(base.get(), remote.get(), local.get(), true, nullptr);
    ASSERT_TRUE(withNull);
    EXPECT_TRUE(ORVCSyncValue::isNull(withNull->data().value(QStringLiteral("line"))));
}

// Both sides changed the name, from ab to abcd and to a, and the flag is false, so the generic
// rule would give the local a. Getting abcd shows that the hook decided. The note has the same
// kind of conflict and ends with the local text.
TEST(ORVCSyncMerge, AHookReplacesTheGenericMerge)
{
    synctest::registerClasses();
    synctest::Hooked base(QStringLiteral("H")), remote(QStringLiteral("H")), local(QStringLiteral("H"));
    base.setDataValue(QStringLiteral("ab"), QStringLiteral("name"));
    remote.setDataValue(QStringLiteral("abcd"), QStringLiteral("name"));
    local.setDataValue(QStringLiteral("a"), QStringLiteral("name"));
    base.setDataValue(QStringLiteral("n"), QStringLiteral("note"));
    remote.setDataValue(QStringLiteral("remote note"), QStringLiteral("note"));
    local.setDataValue(QStringLiteral("local note"), QStringLiteral("note"));
    // The three inputs live on the stack and are passed as plain pointers, so the merge may
    // neither delete them nor keep them after the test ends.
    const ORVCSyncObjectRef merged = ORVCSyncEntity::syncObjectByMergingBase(&base, &remote, &local, false, nullptr);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->dataValueForKey(QStringLiteral("name")).toString(), QStringLiteral("abcd"));
    EXPECT_EQ(merged->dataValueForKey(QStringLiteral("note")).toString(), QStringLiteral("local note"));
}

// Validation looks at the merged result. Only remote changed the name, so the merge picks
// "invalid" and the entity version then returns null and reports the failure through the error
// argument.
TEST(ORVCSyncMerge, AMergedEntityThatFailsValidationMergesToNone)
{
    const auto base = makeTransaction(QStringLiteral("V"));
    base->setDataValue(QStringLiteral("fine"), QStringLiteral("name"));
    const auto remote = makeTransaction(QStringLiteral("V"));
    remote->setDataValue(QStringLiteral("invalid"), QStringLiteral("name"));
    const auto local = makeTransaction(QStringLiteral("V"));
    local->setDataValue(QStringLiteral("fine"), QStringLiteral("name"));
    orv::Error error;
    EXPECT_FALSE(ORVCSyncEntity::syncObjectByMergingBase(base.get(), remote.get(), local.get(), false, &error));
    EXPECT_EQ(error.code(), 2);
    // The generic merge does not validate.
    EXPECT_TRUE(ORVCSyncObject::syncObjectByMergingBase(base.get(), remote.get(), local.get(), false, nullptr));
    // A nested record that fails validation is left out; the entity merges.
    remote->setDataValue(QStringLiteral("fine"), QStringLiteral("name"));
    // The name is valid again at this point, so the nested line is the only part left that can
    // fail. The merge must still succeed, just without that line.
    remote->setDataValue(lineValue(QStringLiteral("invalid")), QStringLiteral("line"));
    const ORVCSyncObjectRef merged = ORVCSyncEntity::syncObjectByMergingBase(base.get(), remote.get(), local.get(), false, nullptr);
    ASSERT_TRUE(merged);
    EXPECT_FALSE(merged->hasValueForProperty(QStringLiteral("line")));
}

} // namespace
