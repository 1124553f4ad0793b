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
    struct BehaviourCase { qint32 behaviour; QVariant value; QString shown; };
    const BehaviourCase cases[] = {
        {0, 3, {}}, {1, 3, QStringLiteral("second")}, {2, 3, QStringLiteral("second")}, {2, 4, QStringLiteral("first")},
        {1, QStringLiteral("text"), QStringLiteral("second")}, {1, QVariant(), QStringLiteral("first")},
        {0, QStringLiteral("text"), {}}, {7, 0, {}},
    };
    for (const BehaviourCase& c : cases) {
        auto sw = switchOf(QSizeF(100, 20), QSizeF(60, 40));
        sw->setSwitchBehavior(c.behaviour);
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
    host->take();
    const int passes = host->layoutPassRequests();
    sw->setValue(1);
    EXPECT_EQ(host->take(), (QStringList{QStringLiteral("needs-remove first"), QStringLiteral("needs-add second")}));
    EXPECT_TRUE(sw->needsContentSizeMetricsCalculated());
    sw->setCurrentPrimitiveIndex(1);
    EXPECT_TRUE(host->take().isEmpty()) << "the same index sends no view requests";
    EXPECT_EQ(host->layoutPassRequests(), passes + 2) << "one pass for the add, one for the resize";
    host->layoutRootInSize(QSizeF(500, 500));
    EXPECT_EQ(sw->frame().size(), QSizeF(60, 40));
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
    EXPECT_TRUE(sw->setValueForKey(1, QStringLiteral("value")));
    EXPECT_EQ(recorder.notices, 1);
    EXPECT_EQ(sw->valueForKey(QStringLiteral("value")).toInt(), 1);
    sw->removeObserver(&recorder, QStringLiteral("value"));
}
