/*
 * Checks the tree of progress items without any indicator: how values are clamped, which
 * descendant supplies the displayed values, and which changes are reported upwards. A change in a
 * child reaches its parent as a pair of will and did calls, and the parent passes them on only
 * along the chain of current children. A recording item at the top of a tree logs the calls that
 * arrive there. Tests that compare notices clear the log after their setup, so that it holds just
 * the effect of the step under test.
 */
#include "Foundation/Progress/ORVFProgressItem.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// An item that records the notices its children send it (and still passes them on).
class RecordingItem : public ORVFProgressItem {
public:
    // One entry per call: the kind of notice, then the message of the item that sent it, or "?" if
    // it has none. Items therefore need a message for a test to recognize them.
    QStringList notices;

    void progressValuesWillChangeForItem(ORVFProgressItem* item) override
    {
        notices << QStringLiteral("valuesWill %1").arg(item->message().value_or(QStringLiteral("?")));
        // The base method has to be called, because it carries the notice on to the next level;
        // without it the chain would end at this item.
        ORVFProgressItem::progressValuesWillChangeForItem(item);
    }
    void progressValuesDidChangeForItem(ORVFProgressItem* item) override
    {
        notices << QStringLiteral("valuesDid %1").arg(item->message().value_or(QStringLiteral("?")));
        ORVFProgressItem::progressValuesDidChangeForItem(item);
    }
    void currentProgressWillChangeForItem(ORVFProgressItem* item) override
    {
        notices << QStringLiteral("currentWill %1").arg(item->message().value_or(QStringLiteral("?")));
        ORVFProgressItem::currentProgressWillChangeForItem(item);
    }
    void currentProgressDidChangeForItem(ORVFProgressItem* item) override
    {
        notices << QStringLiteral("currentDid %1").arg(item->message().value_or(QStringLiteral("?")));
        ORVFProgressItem::currentProgressDidChangeForItem(item);
    }
};

// A recording parent with one named child; notices about the child are what the tests look at.
struct Family {
    std::shared_ptr<RecordingItem> parent = std::make_shared<RecordingItem>();
    ORVFProgressItemRef child;

    // The child gets the range 0 to `count` and isn't current. The log is cleared last, so that
    // creating and naming the child leave nothing in it.
    explicit Family(double count = 3)
    {
        child = parent->childProgressWithTotalCount(count);
        child->setMessage(QStringLiteral("child"));
        parent->notices.clear();
    }
};

} // namespace

TEST(ORVFProgressItem, StartsEmpty)
{
    const ORVFProgressItemRef item = ORVFProgressItem::create();
    EXPECT_FALSE(item->message().has_value());
    EXPECT_EQ(item->value(), 0);
    EXPECT_EQ(item->minValue(), 0);
    EXPECT_EQ(item->maxValue(), 0);
    EXPECT_FALSE(item->isIndeterminate());
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_TRUE(item->children().isEmpty());
    EXPECT_EQ(item->currentIndicator(), nullptr);
}

// In the reversed range the value 4 is below the minimum 5 and above the maximum 1; the maximum
// wins, so the result is 1. This fits raising 4 to 5 first and lowering it to 1 last.
TEST(ORVFProgressItem, UpdatesClampTheValueIntoItsRange)
{
    const struct {
        double value, min, max, expected;
    } cases[] = {
        {2, 0, 3, 2}, {5, 0, 3, 3}, {-1, 0, 3, 0}, {0, 0, 3, 0}, {4, 5, 1, 1} /* minimum above maximum: the maximum */,
    };
    for (const auto& testCase : cases) {
        const ORVFProgressItemRef item = ORVFProgressItem::create();
        item->updateValue(testCase.value, testCase.min, testCase.max);
        EXPECT_EQ(item->value(), testCase.expected) << testCase.value << " in " << testCase.min << ".." << testCase.max;
        // Only the value is adjusted. The limits are kept as they were given, even when the
        // minimum is above the maximum.
        EXPECT_EQ(item->minValue(), testCase.min);
        EXPECT_EQ(item->maxValue(), testCase.max);
    }
}

TEST(ORVFProgressItem, UnchangedValuesSendNoNotice)
{
    Family family;
    family.parent->makeChildCurrent(family.child);
    family.parent->notices.clear();

    // Each of these four calls sets what the child already has, with and without a range, so none
    // of them may send a notice.
    family.child->updateValue(0, 0, 3);
    family.child->updateValue(0);
    family.child->setMessage(QStringLiteral("child"));
    family.child->setIndeterminate(false);
    EXPECT_TRUE(family.parent->notices.isEmpty()) << family.parent->notices.join(QStringLiteral(", ")).toStdString();

    // 5 is clamped to 3, which differs from the old value 0, so exactly one pair of notices goes
    // out.
    family.child->updateValue(5);
    EXPECT_EQ(family.child->value(), 3);
    EXPECT_EQ(family.parent->notices, QStringList({QStringLiteral("valuesWill child"), QStringLiteral("valuesDid child")}));
}

TEST(ORVFProgressItem, IncrementsAlwaysNotifyEvenWhenClamped)
{
    Family family;
    family.child->updateValue(3);
    family.parent->notices.clear();
    // 3 + 1 is clamped back to 3, so nothing changes, but unlike `updateValue` an increment still
    // sends its pair. The child isn't current here: a parent hears from such a child too, it just
    // doesn't pass the notice on.
    family.child->updateValueByIncrement(1);
    EXPECT_EQ(family.child->value(), 3);
    EXPECT_EQ(family.parent->notices, QStringList({QStringLiteral("valuesWill child"), QStringLiteral("valuesDid child")}));

    family.child->updateValue(0);
    family.child->updateValueByIncrement(1.5);
    EXPECT_EQ(family.child->value(), 1.5);
}

TEST(ORVFProgressItem, ChildrenStartAtZeroOfTheirCountAndAreNotCurrent)
{
    const ORVFProgressItemRef parent = ORVFProgressItem::create();
    const ORVFProgressItemRef child = parent->childProgressWithTotalCount(10);
    EXPECT_EQ(child->minValue(), 0);
    EXPECT_EQ(child->maxValue(), 10);
    EXPECT_EQ(child->value(), 0);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->children(), QList<ORVFProgressItemRef>({child}));
    EXPECT_EQ(parent->currentChild(), nullptr);
}

TEST(ORVFProgressItem, MakingAChildCurrentNotifiesOnceAndIgnoresStrangers)
{
    const auto root = std::make_shared<RecordingItem>();
    const ORVFProgressItemRef middle = root->childProgressWithTotalCount(1);
    middle->setMessage(QStringLiteral("middle"));
    // The middle item must be current in the root, or its notices would not get as far as the log.
    root->makeChildCurrent(middle);
    const ORVFProgressItemRef leaf = middle->childProgressWithTotalCount(1);
    root->notices.clear();

    middle->makeChildCurrent(ORVFProgressItem::create());
    EXPECT_EQ(middle->currentChild(), nullptr);
    EXPECT_TRUE(root->notices.isEmpty()) << "an item that is not a child is ignored";

    middle->makeChildCurrent(leaf);
    // The repeated call must add nothing, so the log below holds one pair for two calls.
    middle->makeChildCurrent(leaf);
    EXPECT_EQ(middle->currentChild(), leaf);
    EXPECT_EQ(root->notices, QStringList({QStringLiteral("currentWill middle"), QStringLiteral("currentDid middle")}));

    // Null is accepted, unlike a stranger: it clears the current child and sends a second pair,
    // which makes four entries in all.
    middle->makeChildCurrent(nullptr);
    EXPECT_EQ(middle->currentChild(), nullptr);
    EXPECT_EQ(root->notices.size(), 4);
}

TEST(ORVFProgressItem, DisplayedValuesComeFromTheDeepestCurrentDescendant)
{
    const ORVFProgressItemRef root = ORVFProgressItem::create();
    root->setMessage(QStringLiteral("Updating Document..."));
    root->updateValue(1, 0, 4);
    const ORVFProgressItemRef part = root->childProgressWithTotalCount(10);
    const ORVFProgressItemRef leaf = part->childProgressWithTotalCount(200);
    leaf->setIndeterminate(true);
    leaf->updateValue(50);
    // The leaf is left without a message on purpose, to see whether this one shows through when
    // the leaf becomes current.
    part->setMessage(QStringLiteral("Reading accounts"));

    EXPECT_EQ(root->currentMessage(), QStringLiteral("Updating Document..."));
    EXPECT_EQ(root->currentValue(), 1);

    root->makeChildCurrent(part);
    EXPECT_EQ(root->currentMessage(), QStringLiteral("Reading accounts"));
    EXPECT_EQ(root->currentMaxValue(), 10);

    // The lookup now goes from the root through the part to the leaf and takes everything from
    // there: value 50 in 0 to 200, and no message, although both items above have one.
    part->makeChildCurrent(leaf);
    EXPECT_FALSE(root->currentMessage().has_value()) << "a current child without a message shows none";
    EXPECT_TRUE(root->currentIndeterminate());
    EXPECT_EQ(root->currentValue(), 50);
    EXPECT_EQ(root->currentMinValue(), 0);
    EXPECT_EQ(root->currentMaxValue(), 200);
}

TEST(ORVFProgressItem, OnlyTheChainOfCurrentChildrenPassesNoticesOn)
{
    const auto root = std::make_shared<RecordingItem>();
    const ORVFProgressItemRef middle = root->childProgressWithTotalCount(2);
    middle->setMessage(QStringLiteral("middle"));
    const ORVFProgressItemRef running = middle->childProgressWithTotalCount(5);
    const ORVFProgressItemRef waiting = middle->childProgressWithTotalCount(5);
    root->makeChildCurrent(middle);
    middle->makeChildCurrent(running);
    root->notices.clear();

    // The middle item receives this notice but stops it, since the waiting part isn't its current
    // child.
    waiting->updateValue(1);
    EXPECT_TRUE(root->notices.isEmpty()) << "a part that is not running costs one notice to its parent only";

    // Each level reports itself to the next, so the root sees the middle item as the sender and
    // not the leaf that changed.
    running->updateValue(1);
    EXPECT_EQ(root->notices, QStringList({QStringLiteral("valuesWill middle"), QStringLiteral("valuesDid middle")}));

    root->notices.clear();
    middle->makeChildCurrent(waiting);
    EXPECT_EQ(root->notices, QStringList({QStringLiteral("currentWill middle"), QStringLiteral("currentDid middle")}));
}

TEST(ORVFProgressItem, AddingAChildToTheIndicatorMakesItCurrent)
{
    Family family;
    // For an item with a parent this works as `makeChildCurrent` on that parent; no indicator is
    // needed.
    family.child->addToIndicator();
    EXPECT_EQ(family.parent->currentChild(), family.child);
    family.child->addToIndicator();
    EXPECT_TRUE(family.parent->notices.isEmpty()) << "the parent's own notices go to its observer, not to itself";
}

TEST(ORVFProgressItem, RemovingAChildClearsTheCurrentChildWhicheverItWas)
{
    Family family;
    const ORVFProgressItemRef other = family.parent->childProgressWithTotalCount(1);
    family.parent->makeChildCurrent(other);

    // The child being removed isn't the current one, yet the parent's current child is cleared as
    // well. The other part stays among the children and has to be made current again before its
    // values are displayed.
    family.child->removeFromIndicator();
    EXPECT_EQ(family.parent->currentChild(), nullptr);
    EXPECT_EQ(family.parent->children(), QList<ORVFProgressItemRef>({other}));
    EXPECT_EQ(family.child->parent(), nullptr);
}
