/*
 * Checks which child a switch shows for a given value and behaviour code, and what that choice
 * does to its size, its view requests and its observers. A switch normally takes the size of the
 * shown child. With the largest size in use it takes the greatest width and height of its children
 * and places each of them in that box by its own alignment, so switching leaves the size alone.
 */
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

std::shared_ptr<ORVCLayoutSwitchPrimitive> switchOf(QSizeF first, QSizeF second)
{
    auto sw = std::make_shared<ORVCLayoutSwitchPrimitive>();
    sw->setPrimitives({Box::make(QStringLiteral("first"), first, true), Box::make(QStringLiteral("second"), second, true)});
    sw->setConstrainingFrameSize(QSizeF(500, 500));
    return sw;
}

} // namespace

TEST(LayoutSwitch, BehaviourCodesChooseTheShownChild)
{
    struct BehaviourCase {
        qint32 behaviour;
        QVariant value;
        QString shown;
    };
    // Code 0 takes the value as an index, and 3 has no child here. Code 1 shows the first child
    // for a null value and the second for 3 or a text. Code 2 tells odd from even: 3 gives the
    // second child, 4 the first.
    const BehaviourCase cases[] = {
        {0, 3, {}},
        {1, 3, QStringLiteral("second")},
        {2, 3, QStringLiteral("second")},
        {2, 4, QStringLiteral("first")},
        {1, QStringLiteral("text"), QStringLiteral("second")},
        {1, QVariant(), QStringLiteral("first")},
        {0, QStringLiteral("text"), {}},
        {7, 0, {}},
    };
    for (const BehaviourCase& c : cases) {
        auto sw = switchOf(QSizeF(100, 20), QSizeF(60, 40));
        sw->setSwitchBehavior(c.behaviour);
        // Index 9 has no child, so a value that leaves the index alone shows nothing. Starting
        // from 0, such a case would look like a choice of the first child.
        sw->setCurrentPrimitiveIndex(9);
        sw->setValue(c.value);
        const auto shown = sw->currentPrimitive();
        EXPECT_EQ(shown ? shown->identifier() : QString(), c.shown) << c.behaviour << " " << qPrintable(c.value.toString());
        if (!shown) {
            EXPECT_EQ(sw->frameSizeMetrics().size, QSizeF(0, 0));
        }
    }
}

TEST(LayoutSwitch, ChangingTheIndexAsksForViewsOnceAndFollowsTheShownChild)
{
    auto host = LayoutTest::RecordingHost::make();
    auto sw = switchOf(QSizeF(100, 20), QSizeF(60, 40));
    host->setRootPrimitive(sw);
    host->layoutRootInSize(QSizeF(500, 500));
    EXPECT_EQ(sw->frame().size(), QSizeF(100, 20));
    // Empties the record of the first layout, so that the next take holds just what the switch
    // itself asks for.
    host->take();
    const int passes = host->layoutPassRequests();
    sw->setValue(1);
    // The outgoing child's removal is requested before the incoming child's view.
    EXPECT_EQ(host->take(), (QStringList{QStringLiteral("needs-remove first"), QStringLiteral("needs-add second")}));
    EXPECT_TRUE(sw->needsContentSizeMetricsCalculated());
    // The value has already selected index 1. The pass count is read after this line, so it also
    // proves that repeating an index asks for no further pass.
    sw->setCurrentPrimitiveIndex(1);
    EXPECT_TRUE(host->take().isEmpty()) << "the same index sends no view requests";
    EXPECT_EQ(host->layoutPassRequests(), passes + 2) << "one pass for the add, one for the resize";
    host->layoutRootInSize(QSizeF(500, 500));
    EXPECT_EQ(sw->frame().size(), QSizeF(60, 40));
    // The point lies within the sizes of both children, so the answer shows that the hidden one is
    // left out of hit testing.
    EXPECT_EQ(sw->primitiveForFramePoint(QPointF(10, 10))->identifier(), QStringLiteral("second"));
}

TEST(LayoutSwitch, LargestSizePlacesEveryChildByItsAlignment)
{
    auto sw = switchOf(QSizeF(100, 20), QSizeF(60, 40));
    sw->setUseLargestSize(true);
    for (const auto& child : sw->primitives()) {
        child->setHorizontalAligment(ORVCLayoutHorizontalAlignmentCenter);
        child->setVerticalAligment(ORVCLayoutVerticalAlignmentCenter);
    }
    // The width comes from the first child and the height from the second. Centred in 100 × 40,
    // the first sits at y (40 − 20) / 2 = 10 and the second at x (100 − 60) / 2 = 20.
    const ORVCLayoutSizeMetrics metrics = sw->frameSizeMetrics();
    EXPECT_EQ(metrics.size, QSizeF(100, 40));
    EXPECT_EQ(metrics.weightedHorizontalCenter, 50);
    EXPECT_EQ(metrics.weightedVerticalCenter, 20);
    sw->layoutAtFramePoint(QPointF(0, 0));
    EXPECT_EQ(sw->primitives()[0]->frame().origin(), QPointF(0, 10));
    EXPECT_EQ(sw->primitives()[1]->frame().origin(), QPointF(20, 0));
    sw->setCurrentPrimitiveIndex(1);
    EXPECT_EQ(sw->frameSizeMetrics().size, QSizeF(100, 40)) << "switching keeps the largest size";
}

namespace {
class SwitchValueRecorder : public orv::KeyValueObserver {
public:
    int notices = 0;
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override { ++notices; }
};
} // namespace

TEST(LayoutSwitch, ValueObserversHearIndexChanges)
{
    auto sw = switchOf(QSizeF(1, 1), QSizeF(1, 1));
    SwitchValueRecorder recorder;
    sw->addObserver(&recorder, QStringLiteral("value"));
    // Setting the value by key must have the same effect as the setter and notify the observer
    // exactly once.
    EXPECT_TRUE(sw->setValueForKey(1, QStringLiteral("value")));
    EXPECT_EQ(recorder.notices, 1);
    EXPECT_EQ(sw->valueForKey(QStringLiteral("value")).toInt(), 1);
    // The recorder is declared after the switch and so destroyed before it. It has to be
    // unregistered while it still exists.
    sw->removeObserver(&recorder, QStringLiteral("value"));
}

TEST(LayoutSwitch, LargestSizePlacementForEveryAlignmentCode)
{
    // Children 100 × 20 (baselines 14 and 18) and 60 × 40 (baselines 30 and 36): the box is 100 × 40
    // with top baseline 30, bottom baseline 36 and weighted centres 50 and 20.
    struct PlacementCase {
        qint32 horizontal, vertical;
        // The expected origin of the narrower child, of which just x is compared: (100 − 60) / 2 =
        // 20 when centred and 100 − 60 = 40 at the right.
        QPointF small;
    };
    const PlacementCase cases[] = {
        {0, 0, {0, 0}}, {1, 1, {0, 0}}, {2, 2, {20, 0}}, {3, 3, {40, 0}}, {4, 4, {20, 0}}, {0, 5, {0, 0}}, {0, 6, {0, 0}},
    };
    for (const PlacementCase& c : cases) {
        auto sw = std::make_shared<ORVCLayoutSwitchPrimitive>();
        auto wide = Box::make(QStringLiteral("wide"), QSizeF(100, 14));
        wide->setInsetMetrics({0, 6, 0, 0}); // frame 100 × 20, baselines at 14
        auto tall = Box::make(QStringLiteral("tall"), QSizeF(60, 30));
        tall->setInsetMetrics({0, 10, 0, 0}); // frame 60 × 40, baselines at 30
        sw->setPrimitives({wide, tall});
        sw->setUseLargestSize(true);
        for (const auto& child : sw->primitives()) {
            child->setHorizontalAligment(c.horizontal);
            child->setVerticalAligment(c.vertical);
        }
        sw->setConstrainingFrameSize(QSizeF(500, 500));
        const ORVCLayoutSizeMetrics box = sw->contentSizeMetrics();
        EXPECT_EQ(box.size, QSizeF(100, 40));
        EXPECT_EQ(box.topBaseline, 30);
        sw->layoutAtFramePoint(QPointF(0, 0));
        const ORVCLayoutSizeMetrics m = wide->frameSizeMetrics();
        // The wide child is 20 high in a box of 40, which leaves 10 above it when centred and 20
        // at the bottom. Codes 4 to 6 shift the child until its own baseline or weighted centre
        // meets that of the box, for code 4 by 30 − 14 = 16.
        const double expectedY = c.vertical == 2 ? 10
            : c.vertical == 3                    ? 20
            : c.vertical == 4                    ? 30 - m.topBaseline
            : c.vertical == 5                    ? box.bottomBaseline - m.bottomBaseline
            : c.vertical == 6                    ? 20 - m.weightedVerticalCenter
                                                 : 0;
        // This child is as wide as the box, so centring and right alignment have no room to move
        // it.
        const double expectedX = c.horizontal == 2 ? 0 : c.horizontal == 3 ? 0 : c.horizontal == 4 ? 50 - m.weightedHorizontalCenter : 0;
        EXPECT_EQ(wide->frame().origin(), QPointF(expectedX, expectedY)) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(tall->frame().x, c.small.x()) << c.horizontal << "/" << c.vertical;
    }
}
