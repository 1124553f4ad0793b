#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::Box;

TEST(LayoutHost, ViewsOfATreeBuiltLaidOutChangedAndTornDown)
{
    auto host = LayoutTest::RecordingHost::make();
    auto root = std::make_shared<ORVCLayoutStackPrimitive>();
    root->setIdentifier(QStringLiteral("root"));
    auto a = Box::make(QStringLiteral("a"), QSizeF(100, 50), true);
    auto b = Box::make(QStringLiteral("b"), QSizeF(100, 50), true);
    auto c = Box::make(QStringLiteral("c"), QSizeF(100, 100), true);
    root->setPrimitives({a, b, c});

    host->setRootPrimitive(root);
    EXPECT_EQ(host->take(), QStringList{QStringLiteral("needs-add root")}) << "children ask nothing before the tree is hosted";

    host->layoutRootInSize(QSizeF(100, 1000));
    host->positionPrimitiveViews(ORVCLayoutRect(0, 0, 100, 90));
    // A normal view goes just below the backmost normal view.
    EXPECT_EQ(host->take(),
              (QStringList{QStringLiteral("insert-view a at 0 frame {{0,0},{100,50}}"),
                           QStringLiteral("insert-view b at 0 frame {{0,50},{100,50}}")}))
        << "only views in the visible rectangle are loaded";
    EXPECT_FALSE(c->viewInfo()->nativeView());

    host->positionPrimitiveViews(ORVCLayoutRect(0, 120, 100, 100));
    EXPECT_EQ(host->take(),
              (QStringList{QStringLiteral("needs-prune a"), QStringLiteral("needs-prune b"),
                           QStringLiteral("insert-view c at 0 frame {{0,100},{100,100}}"), QStringLiteral("remove-view a"),
                           QStringLiteral("remove-view b")}))
        << "scrolled away: offered for pruning, pruned after the positioning";
    EXPECT_FALSE(a->viewInfo()->nativeView());

    root->removePrimitive(c);
    host->positionPrimitiveViews(ORVCLayoutRect(0, 0, 100, 90));
    EXPECT_EQ(host->take(),
              (QStringList{QStringLiteral("remove-from-layout c"), QStringLiteral("remove-view c"),
                           QStringLiteral("insert-view a at 0 frame {{0,0},{100,50}}"),
                           QStringLiteral("insert-view b at 0 frame {{0,50},{100,50}}")}))
        << "removals first, then positioning brings back what became visible";
    EXPECT_TRUE(c->viewInfo()->needsInitialPlacement());

    host->setRootPrimitive(nullptr);
    host->positionPrimitiveViews(ORVCLayoutRect(0, 0, 100, 100));
    EXPECT_EQ(host->take(),
              (QStringList{QStringLiteral("remove-from-layout root"), QStringLiteral("remove-view a"), QStringLiteral("remove-view b")}));
    EXPECT_TRUE(host->subviews().isEmpty());
}

TEST(LayoutHost, ViewsAreOrderedByLevel)
{
    auto host = LayoutTest::RecordingHost::make();
    QList<std::shared_ptr<Box>> boxes;
    const auto insert = [&](const QString& name, qint32 level) {
        auto box = Box::make(name, QSizeF(1, 1), true);
        box->setLevel(level);
        auto view = std::make_shared<ORVCLayoutNativeView>();
        view->setPrimitive(box.get());
        boxes.append(box);
        host->insertView(view, level);
        return view;
    };
    insert(QStringLiteral("normal1"), 0);
    insert(QStringLiteral("front1"), 1);
    insert(QStringLiteral("back1"), -1);
    insert(QStringLiteral("normal2"), 0);
    insert(QStringLiteral("front2"), 1);
    // A front view goes just above the frontmost view that is not in front, so below earlier front views.
    EXPECT_EQ(LayoutTest::viewOrder(*host),
              (QStringList{QStringLiteral("back1"), QStringLiteral("normal2"), QStringLiteral("normal1"), QStringLiteral("front2"),
                           QStringLiteral("front1")}));
    const auto last = insert(QStringLiteral("back2"), -1);
    EXPECT_EQ(LayoutTest::viewOrder(*host).first(), QStringLiteral("back2"));
    last->removeFromSuperview();
    EXPECT_EQ(host->subviews().size(), 5);
    for (const auto& view : host->subviews())
        view->setPrimitive(nullptr);
}

TEST(LayoutHost, PagesStepAcrossAndShrinkByTheRootInsets)
{
    auto host = LayoutTest::RecordingHost::make();
    auto root = std::make_shared<ORVCLayoutStackPrimitive>();
    root->setInsetMetrics({10, 20, 30, 40});
    host->setRootPrimitive(root);
    host->setImageablePageSize(QSizeF(500, 700));
    const ORVCLayoutContainerPtr first = host->addLayoutContainer();
    const ORVCLayoutContainerPtr second = host->layoutContainerAfter(first);
    EXPECT_EQ(host->layoutContainerAfter(first), second) << "an existing next page is answered";
    EXPECT_TRUE(second->imageableFrame() == ORVCLayoutRect(150, 710, 500, 700));
    EXPECT_TRUE(second->layoutFrame() == ORVCLayoutRect(180, 720, 430, 670));
    EXPECT_FALSE(host->layoutContainerAfter(nullptr));
    EXPECT_TRUE(host->layoutFrameForLayoutContainer(nullptr) == ORVCLayoutRect());
}
