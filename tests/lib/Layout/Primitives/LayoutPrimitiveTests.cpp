#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

// Records notices of the observed keys, in order.
class PrimitiveNoticeRecorder : public orv::KeyValueObserver {
public:
    QStringList notices;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*) override
    {
        notices.append((change.isPrior ? QStringLiteral("will ") : QStringLiteral("did ")) + keyPath);
    }
};

} // namespace

TEST(LayoutPrimitive, MeasuresCanonicalSizeWithinConstraintAndInsets)
{
    auto box = Box::make(QStringLiteral("b"), QSizeF(100, 20));
    box->setInsetMetrics({2, 3, 4, 5});
    box->setConstrainingFrameSize(QSizeF(60, 50));
    const ORVCLayoutSizeMetrics content = box->contentSizeMetrics();
    EXPECT_EQ(content.size, QSizeF(51, 20));
    EXPECT_EQ(content.topBaseline, 20);
    EXPECT_EQ(content.bottomBaseline, 20);
    EXPECT_EQ(content.weightedHorizontalCenter, 25.5);
    EXPECT_EQ(content.weightedVerticalCenter, 10);
    const ORVCLayoutSizeMetrics frame = box->frameSizeMetrics();
    EXPECT_EQ(frame.size, QSizeF(60, 25));
    EXPECT_EQ(frame.topBaseline, 22);
    EXPECT_EQ(frame.bottomBaseline, 22);
    EXPECT_EQ(frame.weightedHorizontalCenter, 29.5);
    EXPECT_EQ(frame.weightedVerticalCenter, 12);

    box->setConstrainingFrameSize(QSizeF(5, 3));
    EXPECT_EQ(box->constrainingContentSize(), QSizeF(0, 0)) << "never negative";
}

TEST(LayoutPrimitive, ConstraintChangesThatKeepOrDropTheMeasurement)
{
    struct ConstraintCase {
        QSizeF next;
        bool remeasures;
    };
    const ConstraintCase cases[] = {
        {{80, 40}, false}, {{80, 30}, false}, {{81, 40}, true}, {{79, 40}, true}, {{80, 41}, true},
    };
    for (const ConstraintCase& c : cases) {
        auto box = Box::make(QStringLiteral("b"), QSizeF(50, 50));
        box->setConstrainingFrameSize(QSizeF(80, 40));
        (void)box->contentSizeMetrics();
        box->setConstrainingFrameSize(c.next);
        (void)box->contentSizeMetrics();
        EXPECT_EQ(box->measurements, c.remeasures ? 2 : 1) << c.next.width() << "x" << c.next.height();
    }
}

TEST(LayoutPrimitive, FramesInsetsAndHits)
{
    auto box = Box::make(QStringLiteral("b"), QSizeF(40, 10));
    box->setInsetMetrics({5, 5, 5, 5});
    box->setConstrainingFrameSize(QSizeF(100, 100));
    box->layoutAtFramePoint(QPointF(10, 20));
    EXPECT_TRUE(box->frame() == ORVCLayoutRect(10, 20, 50, 20));
    EXPECT_TRUE(box->contentRect() == ORVCLayoutRect(15, 25, 40, 10));
    EXPECT_TRUE(box->needsViewPositioning());
    box->setNeedsViewPositioning(false);
    box->setFrame(box->frame());
    EXPECT_FALSE(box->needsViewPositioning()) << "the same frame flags nothing";
    EXPECT_EQ(box->primitiveForFramePoint(QPointF(12, 22)), nullptr) << "the inset margin is no hit";
    EXPECT_EQ(box->primitiveForFramePoint(QPointF(16, 26)), box.get());
    EXPECT_TRUE(box->frameFromContentRect(box->contentRectFromFrame(box->frame())) == box->frame());

    (void)box->contentSizeMetrics();
    box->setInsetMetrics({1, 1, 1, 1});
    EXPECT_FALSE(box->needsContentSizeMetricsCalculated()) << "setting insets alone keeps the measurement";
    EXPECT_TRUE(box->setValueForKey(QVariant(), QStringLiteral("insetMetrics")));
    EXPECT_TRUE(box->insetMetrics().isZero());
    EXPECT_TRUE(box->needsContentSizeMetricsCalculated());
}

TEST(LayoutPrimitive, ResizeAndPositionRequestsStopAtAFlaggedAncestor)
{
    auto host = LayoutTest::RecordingHost::make();
    auto outer = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto inner = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto leaf = Box::make(QStringLiteral("leaf"), QSizeF(10, 10));
    inner->addPrimitive(leaf);
    outer->addPrimitive(inner);
    host->setRootPrimitive(outer);
    host->layoutRootInSize(QSizeF(100, 100));
    const int before = host->layoutPassRequests();
    leaf->setNeedsResizing(true);
    EXPECT_TRUE(inner->needsContentSizeMetricsCalculated());
    EXPECT_TRUE(outer->needsContentSizeMetricsCalculated());
    EXPECT_EQ(host->layoutPassRequests(), before + 1);
    auto sibling = Box::make(QStringLiteral("sibling"), QSizeF(10, 10));
    inner->addPrimitive(sibling);
    sibling->setNeedsResizing(false);
    sibling->setNeedsResizing(true);
    EXPECT_EQ(host->layoutPassRequests(), before + 2) << "only the add reached the host: the resize stopped at inner";
}

TEST(LayoutPrimitive, PagedPlacementMovesToTheNextPageOnlyWhenItFits)
{
    struct PageCase {
        double nextPageHeight;
        double expectedY;
        quint64 expectedPage;
        double firstPageMaxY;
    };
    const PageCase cases[] = {{100, 1000, 1, 0}, {20, 790, 0, 820}};
    for (const PageCase& c : cases) {
        auto host = LayoutTest::RecordingHost::make();
        auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
        auto box = Box::make(QStringLiteral("b"), QSizeF(10, 30));
        root->addPrimitive(box);
        host->setRootPrimitive(root);
        host->setImageablePageSize(QSizeF(600, 800));
        ORVCLayoutContainerPtr first = host->addLayoutContainer();
        ORVCLayoutContainerPtr second = host->addLayoutContainer();
        second->setLayoutFrame(ORVCLayoutRect(0, 1000, 600, c.nextPageHeight));
        box->setConstrainingFrameSize(QSizeF(100, 100));
        QPointF point(0, 790);
        ORVCLayoutContainerPtr page = first;
        const ORVCLayoutContainerPtr used = box->layoutAtFramePointInContainer(point, page);
        EXPECT_EQ(used->index(), c.expectedPage);
        EXPECT_EQ(point.y(), c.expectedY);
        EXPECT_EQ(box->frame().y, c.expectedY);
        EXPECT_EQ(first->layoutMaxY(), c.firstPageMaxY);
    }
}

TEST(LayoutPrimitive, RepresentedObjectOwnerAndAlignmentComeFromTheChain)
{
    auto host = LayoutTest::RecordingHost::make();
    host->setRepresentedObject(QStringLiteral("model"));
    auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto leaf = Box::make(QStringLiteral("leaf"), QSizeF(1, 1));
    root->addPrimitive(leaf);
    PrimitiveNoticeRecorder recorder;
    leaf->addObserver(&recorder, QStringLiteral("representedObject"), orv::KeyValueObservingOptionPrior);
    leaf->addObserver(&recorder, QStringLiteral("primitiveOwner"), orv::KeyValueObservingOptionPrior);
    host->setRootPrimitive(root);
    EXPECT_EQ(leaf->representedObject().toString(), QStringLiteral("model"));
    EXPECT_EQ(recorder.notices,
              (QStringList{QStringLiteral("will representedObject"), QStringLiteral("will primitiveOwner"),
                           QStringLiteral("did primitiveOwner"), QStringLiteral("did representedObject")}));
    EXPECT_EQ(leaf->horizontalAlignmentForPrimitive(leaf.get()), 1) << "the host answers left";
    EXPECT_EQ(leaf->verticalAlignmentForPrimitive(leaf.get()), 4) << "and top baseline";
    root->setHorizontalAligment(3);
    EXPECT_EQ(leaf->horizontalAlignmentForPrimitive(leaf.get()), 3);
    leaf->setRepresentedObject(42);
    EXPECT_EQ(leaf->representedObject().toInt(), 42);
    EXPECT_EQ(leaf->rootPrimitive().get(), root.get());
    leaf->removeObserver(&recorder, QStringLiteral("representedObject"));
    leaf->removeObserver(&recorder, QStringLiteral("primitiveOwner"));
}

TEST(LayoutPrimitive, UndefinedKeysGoToAPrivateCopyOfASharedStyle)
{
    auto shared = ORVCLayoutXMLMutableStyle::layoutStyle();
    shared->setFontSize(10);
    const ORVCLayoutXMLStylePtr frozen = shared->copy();
    auto box = Box::make(QStringLiteral("b"), QSizeF(1, 1));
    box->setStyle(frozen);
    EXPECT_TRUE(box->setValueForKey(QColor(Qt::red), QStringLiteral("fillColor")));
    EXPECT_TRUE(box->setValueForKey(14, QStringLiteral("fontSize")));
    EXPECT_EQ(frozen->fontSize().toInt(), 10);
    EXPECT_FALSE(frozen->fillColor());
    EXPECT_EQ(box->valueForKey(QStringLiteral("fontSize")).toInt(), 14);
    EXPECT_EQ(box->valueForKey(QStringLiteral("fillColor")).value<QColor>(), QColor(Qt::red));
}

TEST(LayoutPrimitive, HoverRulesDecideDrawing)
{
    struct HoverCase {
        bool showsOnHover, hidesOnHover;
        QVariant hover;
        bool draws;
    };
    const HoverCase cases[] = {
        {true, false, {}, false},   {true, false, true, true},  {false, true, true, false},
        {false, true, false, true}, {false, false, true, true},
    };
    for (const HoverCase& c : cases) {
        auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
        style->setShowsOnHover(c.showsOnHover);
        style->setHidesOnHover(c.hidesOnHover);
        auto box = Box::make(QStringLiteral("b"), QSizeF(1, 1));
        box->setStyle(style);
        QVariantMap options;
        if (c.hover.isValid())
            options.insert(ORVCLayoutDrawingOptionHoverStateKey, c.hover);
        EXPECT_EQ(box->shouldDrawContentWithOptions(options), c.draws) << c.showsOnHover << c.hidesOnHover << c.hover.toBool();
    }
}

TEST(LayoutPrimitive, CopyIsDetachedWithAFreshViewRecord)
{
    auto host = LayoutTest::RecordingHost::make();
    auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
    auto box = Box::make(QStringLiteral("b"), QSizeF(30, 10), true);
    box->setHighlightStyle(2);
    box->setRepresentedObject(QStringLiteral("x"));
    box->setLevel(1);
    box->setHorizontalAligment(2);
    root->addPrimitive(box);
    host->setRootPrimitive(root);
    host->layoutRootInSize(QSizeF(100, 100));
    host->positionPrimitiveViews(ORVCLayoutRect(0, 0, 100, 100));
    ASSERT_TRUE(box->viewInfo()->nativeView());
    const auto copy = std::static_pointer_cast<Box>(box->copy());
    EXPECT_EQ(copy->identifier(), QStringLiteral("b"));
    EXPECT_FALSE(copy->representedObject().isValid());
    EXPECT_FALSE(copy->container());
    EXPECT_EQ(copy->highlightStyle(), 0);
    EXPECT_EQ(copy->horizontalAligment(), 2);
    ASSERT_TRUE(copy->viewInfo());
    EXPECT_NE(copy->viewInfo(), box->viewInfo());
    EXPECT_FALSE(copy->viewInfo()->nativeView());
    EXPECT_TRUE(copy->viewInfo()->needsInitialPlacement());
    EXPECT_TRUE(copy->needsContentSizeMetricsCalculated());
    EXPECT_EQ(copy->canonicalSize(), QSizeF(30, 10));
}

TEST(LayoutPrimitive, EditingLocksTheChainAndAHeldPruneIsAskedAgain)
{
    auto host = LayoutTest::RecordingHost::make();
    auto root = std::make_shared<ORVCLayoutContainerPrimitive>();
    root->setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
    auto field = Box::make(QStringLiteral("field"), QSizeF(30, 10), true);
    root->addPrimitive(field);
    host->setRootPrimitive(root);
    host->layoutRootInSize(QSizeF(100, 100));
    host->positionPrimitiveViews(ORVCLayoutRect(0, 0, 100, 100));
    ORVCLayoutNativeView* view = field->viewInfo()->nativeView().get();
    ASSERT_TRUE(view);
    field->platformViewDidBeginEditing(view);
    EXPECT_TRUE(field->viewInfo()->locked());
    EXPECT_TRUE(root->viewInfo()->locked());
    EXPECT_EQ(host->firstResponderPrimitive(), field.get());
    field->viewInfo()->setViewWillBePruned(true);
    (void)field->prunePlatformViewFromSuperview(host.get()); // answers true always
    EXPECT_TRUE(field->viewInfo()->nativeView()) << "a locked view is never pruned";
    host->take();
    field->platformViewDidEndEditing(view);
    EXPECT_FALSE(field->viewInfo()->locked());
    EXPECT_EQ(host->take(), QStringList{QStringLiteral("needs-prune field")});
}
