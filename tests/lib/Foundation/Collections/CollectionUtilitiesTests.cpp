/*
 * Checks the list, predicate and boxed-value helpers together with
 * ORVFNonretainingMutableCollection, which holds objects without keeping them alive. The
 * collection tests own their objects through shared pointers and watch what happens when the last
 * owner goes. The list tests compare results with literal lists, mostly chosen with duplicates,
 * out-of-range indexes or empty input. Observer and the ascending comparator are shared by several
 * of them.
 */
#include "Foundation/Collections/NSArray_Utils.h"
#include "Foundation/Collections/NSMutableArray_Utils.h"
#include "Foundation/Collections/NSPredicate_Utils.h"
#include "Foundation/Collections/NSValue_ORVFUtilityFunctions.h"
#include "Foundation/Collections/ORVFNonretainingMutableCollection.h"
#include "lib/Foundation/FoundationTestPrinting.h"

#include <gtest/gtest.h>

namespace {
// Equality goes by name, so two separate observers can be equal in value; that is what lets the
// tests tell identity from equality.
struct Observer {
    QString name;
    bool operator==(const Observer& other) const { return name == other.name; }
};

// Subtracting the two comparisons gives -1, 0 or 1 and cannot overflow, unlike a - b.
const ORVFComparator<int> ascending = [](const int& a, const int& b) { return (a > b) - (a < b); };
} // namespace

TEST(ORVFNonretainingMutableCollection, MembershipIsByIdentity)
{
    ORVFNonretainingMutableCollection<Observer> set(4);
    auto first = std::make_shared<Observer>(Observer{QStringLiteral("same")});
    auto equalTwin = std::make_shared<Observer>(Observer{QStringLiteral("same")});
    set.addObject(first);
    // Adding the same object again has no effect, while the equal twin counts as a second member,
    // hence a count of 2.
    set.addObject(first);
    set.addObject(equalTwin);
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.member(first), first);
    auto stranger = std::make_shared<Observer>(Observer{QStringLiteral("same")});
    // An equal name is not enough: lookup answers null for an object that was never added.
    EXPECT_EQ(set.member(stranger), nullptr);
    set.removeObject(first);
    EXPECT_EQ(set.count(), 1);
    EXPECT_FALSE(set.containsObject(first));
    EXPECT_EQ(first.use_count(), 1); // never an owner
}

TEST(ORVFNonretainingMutableCollection, DeadMembersLeaveByThemselves)
{
    ORVFNonretainingMutableCollection<Observer> set;
    auto kept = std::make_shared<Observer>(Observer{QStringLiteral("kept")});
    set.addObject(kept);
    set.addObject(std::make_shared<Observer>(Observer{QStringLiteral("gone")})); // dies at once
    // Made right after, typically where the dead one lived: still not a member.
    auto newcomer = std::make_shared<Observer>(Observer{QStringLiteral("new")});
    EXPECT_EQ(set.member(newcomer), nullptr);
    // The dead member is neither counted nor listed, although nothing removed it explicitly.
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(set.allObjects(), (QList<std::shared_ptr<Observer>>{kept}));
}

TEST(ORVFNonretainingMutableCollection, EnumeratorsYieldTheMembersThemselves)
{
    ORVFNonretainingMutableCollection<Observer> set;
    // This list owns the observers; without it they would die right after being added, since the
    // set does not retain them.
    QList<std::shared_ptr<Observer>> members;
    for (const char* name : {"a", "b", "c"}) {
        members.append(std::make_shared<Observer>(Observer{QString::fromLatin1(name)}));
        set.addObject(members.last());
    }
    auto enumerator = set.objectEnumerator();
    const std::shared_ptr<Observer> first = enumerator.nextObject();
    ASSERT_TRUE(first);
    // Only membership is checked, so the test does not depend on the enumeration order.
    EXPECT_TRUE(members.contains(first));
    // allObjects returns what is left after the first nextObject and uses the enumerator up, so
    // the following nextObject gives null.
    const QList<std::shared_ptr<Observer>> rest = enumerator.allObjects();
    EXPECT_EQ(rest.size(), 2);
    EXPECT_FALSE(rest.contains(first));
    EXPECT_EQ(enumerator.nextObject(), nullptr);
}

TEST(NSArrayUtils, PairwiseEnumeration)
{
    QStringList seen;
    const std::function<void(const int&, const int&, qsizetype, bool&)> record = [&seen](const int& previous, const int& current,
                                                                                         qsizetype index, bool& stop) {
        seen.append(QStringLiteral("%1:%2@%3").arg(previous).arg(current).arg(index));
        // The pair that sets stop is still recorded, and 3:4 is never visited. The index passed is
        // that of the earlier element, so the pair 2, 3 arrives with 1.
        stop = current == 3;
    };
    orvfEnumerateObjectPairsUsingBlock(QList<int>{1, 2, 3, 4}, record);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1:2@0"), QStringLiteral("2:3@1")}));
    seen.clear();
    // A single element forms no pair, so the block is not called.
    orvfEnumerateObjectPairsUsingBlock(QList<int>{7}, record);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(NSArrayUtils, InsertionIndexesOfSortedObjects)
{
    // Indexes refer to the list as it grows, not to the receiver. For 1, 3, 5 with 0, 3, 4, 9: 0
    // goes to 0, 3 goes after the existing 3 at index 3, 4 goes to 4, and 9 goes to 6, the end of
    // the six elements present by then.
    const struct {
        QList<int> receiver;
        QList<int> objects;
        QList<qsizetype> indexes;
    } cases[] = {
        {{1, 3, 5}, {0, 3, 4, 9}, {0, 3, 4, 6}},
        {{1, 3, 5}, {6, 7, 8}, {3, 4, 5}},
        {{1, 3, 5}, {}, {}},
        {{}, {2, 4}, {0, 1}},
        {{2, 2}, {2}, {2}}, // equal elements: after them
    };
    for (const auto& c : cases) {
        EXPECT_EQ(insertionIndexesOfSortedObjects(c.receiver, c.objects, ascending), c.indexes);
        // Inserting at those indexes keeps the list sorted and puts each object where announced.
        QList<int> merged = c.receiver;
        // The order of insertion matters, because each index counts the objects already put in;
        // inserting 9 at 6 first would be out of range.
        for (qsizetype i = 0; i < c.objects.size(); ++i)
            merged.insert(c.indexes.at(i), c.objects.at(i));
        EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()));
    }
}

TEST(NSArrayUtils, FilteringAndRemoving)
{
    const QList<int> numbers{5, 1, 5, 2, 1};
    EXPECT_EQ(orvfFilteredArrayUsingBlock<int>(numbers, [](const int& n) { return n > 1; }), (QList<int>{5, 5, 2}));
    // A null block selects nothing here, whereas the in-place filter further down leaves its list
    // unchanged for a null block.
    EXPECT_TRUE(orvfFilteredArrayUsingBlock<int>(numbers, nullptr).isEmpty());
    EXPECT_EQ(orvfArrayByRemovingObject<int>(numbers, 5), (QList<int>{1, 2, 1}));
    // No object to remove means an unchanged copy.
    EXPECT_EQ(orvfArrayByRemovingObject<int>(numbers, std::nullopt), numbers);
    EXPECT_EQ(orvfArrayByRemovingObjectsFromArray<int>(numbers, {1, 2}), (QList<int>{5, 5}));
    EXPECT_EQ(orvfArrayByRemovingObjectsFromArray<int>(numbers, {}), numbers);
    // Removes the elements equal to the first one, not just the first position: 5, 1, 5, 2, 1
    // loses both fives. The last-object variant likewise drops both ones.
    EXPECT_EQ(orvfArrayByRemovingFirstObject(numbers), (QList<int>{1, 2, 1}));
    EXPECT_EQ(orvfArrayByRemovingLastObject(numbers), (QList<int>{5, 5, 2}));
    EXPECT_TRUE(orvfArrayByRemovingFirstObject(QList<int>{}).isEmpty());
}

TEST(NSArrayUtils, IndexSetFromNumbers)
{
    // Different integer types are accepted, and the result is sorted with duplicates merged: the
    // int 3 and the qint64 3 give one index.
    EXPECT_EQ(orvfIndexSet({3, 1, qint64(3), 0u}), (QList<qsizetype>{0, 1, 3}));
    EXPECT_EQ(orvfIndexSet({}), QList<qsizetype>{});
    // Refused are text even if it holds digits, a negative number, a fraction and an invalid
    // variant. One such element fails the whole call, although the 1 beside it is usable.
    for (const QVariant& bad : {QVariant(QStringLiteral("3")), QVariant(-1), QVariant(1.5), QVariant()}) {
        orv::Error error;
        EXPECT_FALSE(orvfIndexSet({1, bad}, &error).has_value()) << bad.typeName();
        EXPECT_TRUE(error.is(NSInvalidArgumentException, 0));
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Element in NSArray not of type NSNumber"));
    }
}

TEST(NSMutableArrayUtils, FilterInPlaceStopsTestingAtStop)
{
    QList<int> numbers{1, 2, 3, 4, 5, 6};
    // Setting stop at index 3 ends the testing after the element 4, whose own result still counts.
    // 1 and 3 are dropped, while 5 and 6 stay untested, so the odd 5 survives.
    orvfFilterArrayUsingBlock<int>(numbers, [](const int& n, qsizetype index, bool& stop) {
        stop = index == 3;
        return n % 2 == 0;
    });
    EXPECT_EQ(numbers, (QList<int>{2, 4, 5, 6}));
    orvfFilterArrayUsingBlock<int>(numbers, nullptr);
    EXPECT_EQ(numbers.size(), 4);
}

TEST(NSMutableArrayUtils, Moving)
{
    const QStringList letters{QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // The target is an index in the list after the element has been taken out: moving w from 0 to
    // 2 first leaves xyz, then gives xywz. An index outside 0 to 3 on either side leaves the list
    // alone.
    const struct {
        qsizetype from;
        qsizetype to;
        const char* expected;
    } cases[] = {{0, 2, "xywz"}, {3, 1, "wzxy"}, {1, 4, "wxyz"}, {4, 0, "wxyz"}, {-1, 0, "wxyz"}, {2, 2, "wxyz"}, {0, 3, "xyzw"}};
    for (const auto& c : cases) {
        QStringList moved = letters;
        orvfMoveObjectAtIndex(moved, c.from, c.to);
        EXPECT_EQ(moved.join(QString()), QString::fromLatin1(c.expected)) << c.from << "->" << c.to;
    }
    QStringList byValue = letters;
    orvfMoveObject(byValue, QStringLiteral("z"), 0);
    EXPECT_EQ(byValue.join(QString()), QStringLiteral("zwxy"));
    // Moving a value that is not in the list changes nothing.
    orvfMoveObject(byValue, QStringLiteral("absent"), 0);
    EXPECT_EQ(byValue.join(QString()), QStringLiteral("zwxy"));

    auto a = std::make_shared<Observer>(Observer{QStringLiteral("twin")});
    auto b = std::make_shared<Observer>(Observer{QStringLiteral("twin")});
    QList<std::shared_ptr<Observer>> observers{a, b};
    orvfMoveObjectIdenticalTo(observers, b, 0);
    // Shared pointers compare by address, so this fails if the equal twin a was moved instead.
    EXPECT_EQ(observers.first(), b);
}

TEST(NSValueUtilityFunctions, BoxedGeometry)
{
    const QVariant point = orvfValueWithCGPoint(QPointF(1.5, -2));
    EXPECT_EQ(orvfCGPointValue(point), QPointF(1.5, -2));
    EXPECT_EQ(orvfCGRectValue(QVariant(QRectF(1, 2, 3, 4))), QRectF(1, 2, 3, 4));
    // A variant holding another type gives a default-constructed result: a point is not widened to
    // a rectangle, and the text 1,2 is not parsed.
    EXPECT_EQ(orvfCGRectValue(point), QRectF());
    EXPECT_EQ(orvfCGPointValue(QVariant(QStringLiteral("1,2"))), QPointF());
}

TEST(NSPredicateUtils, StringPredicatesCarryTheirModifiers)
{
    // The stored name differs from the searched text in both case and accent, so only the
    // predicate with both modifiers can match.
    const QVariantMap payee{{QStringLiteral("name"), QStringLiteral("Caf\u00e9 Nord")}};
    const struct {
        bool caseFold;
        bool diacriticFold;
        QString format;
        bool matchesFolded;
    } cases[] = {
        {false, false, QStringLiteral("name == \"cafe nord\""), false},
        {true, false, QStringLiteral("name ==[c] \"cafe nord\""), false},
        {false, true, QStringLiteral("name ==[d] \"cafe nord\""), false},
        {true, true, QStringLiteral("name ==[cd] \"cafe nord\""), true},
    };
    for (const auto& c : cases) {
        const auto predicate =
            orvfStringEqualsPredicateWithKey(QStringLiteral("name"), c.caseFold, c.diacriticFold, QStringLiteral("cafe nord"));
        // Stops the test here, since the next lines dereference the optional.
        ASSERT_TRUE(predicate.has_value());
        EXPECT_EQ(predicate->predicateFormat(), c.format);
        EXPECT_EQ(predicate->evaluateWithObject(payee), c.matchesFolded) << c.format.toStdString();
    }
    // Only case is folded; the dot in the pattern stands in for the accented letter, so the match
    // needs no accent folding.
    const auto match = orvfStringMatchPredicateWithKey(QStringLiteral("name"), true, false, QStringLiteral("caf. n.*"));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->predicateOperatorType(), orv::PredicateOperatorType::Matches);
    EXPECT_TRUE(match->evaluateWithObject(payee));
    orv::Error error;
    // An unknown operator gives no predicate and reports a parse error through the optional error
    // argument.
    EXPECT_FALSE(orvfStringPredicate(QStringLiteral("<=>"), QStringLiteral("name"), false, false, 1, &error).has_value());
    EXPECT_TRUE(error.is(orv::ORVPredicateErrorDomain, orv::ORVPredicateParseError));
}
