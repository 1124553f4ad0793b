/*
 * Checks how a root view's primitives appear to assistive technology through Qt's accessibility
 * interfaces. Each test builds a small tree under a panel, hands it to a root view and walks the
 * elements from the view's own interface downwards, comparing roles, values, frames and parent
 * links with the primitives behind them. Elements read their primitives when asked, so the tests
 * change a primitive and ask the same element again. Frames need a shown view and a finished
 * layout pass; values and the tree's structure do not.
 */
#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLinePrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

// A primitive of another folder that tells its value through a provider.
class LayoutAccessibilityTestsBadge : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("LayoutAccessibilityTestsBadge"); }
    QSizeF canonicalSize() const override { return QSizeF(20, 14); }
    QString count;
};

// A null string is allowed and gives a label whose value is empty, which the provider test relies
// on.
std::shared_ptr<ORVMLayoutLabelPrimitive> LayoutAccessibilityTestsLabel(const QString& text)
{
    auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
    label->setValue(text);
    return label;
}

} // namespace

TEST(LayoutAccessibility, TheTreeOfPrimitivesIsTheRootViewsAccessibleTree)
{
    ORVMLayoutRootView view;
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto name = LayoutAccessibilityTestsLabel(QStringLiteral("Checking"));
    auto line = std::make_shared<ORVMLayoutLinePrimitive>();
    auto balance = LayoutAccessibilityTestsLabel(QStringLiteral("1,200.00"));
    panel->setPrimitives({name, line, balance});
    view.setRootPrimitive(panel);
    view.resize(300, 120);
    view.show();
    // Runs the layout now instead of waiting for the event loop, so the frames compared below are
    // in place.
    view.updatePrimitiveLayoutIfNeeded();

    // Qt caches and owns the interface, so the test must not delete it.
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->role(), QAccessible::Grouping);
    ASSERT_EQ(root->childCount(), 1) << "the root primitive is the view's one child";
    QAccessibleInterface* panelElement = root->child(0);
    ASSERT_TRUE(panelElement);
    EXPECT_EQ(panelElement->role(), QAccessible::StaticText);
    // The line has no value and leaves no extra space: "Checking" and "1,200.00" are joined by a
    // single one.
    EXPECT_EQ(panelElement->text(QAccessible::Value), QStringLiteral("Checking 1,200.00")) << "the panel joins what is inside";
    EXPECT_EQ(panelElement->parent(), root);
    EXPECT_EQ(root->indexOfChild(panelElement), 0);
    ASSERT_EQ(panelElement->childCount(), 3);

    QAccessibleInterface* nameElement = panelElement->child(0);
    ASSERT_TRUE(nameElement);
    EXPECT_EQ(nameElement, panelElement->child(0)) << "one element per primitive";
    EXPECT_EQ(nameElement->role(), QAccessible::StaticText);
    EXPECT_EQ(nameElement->text(QAccessible::Name), QStringLiteral("Checking"));
    EXPECT_EQ(nameElement->text(QAccessible::Value), QStringLiteral("Checking"));
    EXPECT_EQ(nameElement->parent(), panelElement);
    EXPECT_EQ(panelElement->indexOfChild(panelElement->child(2)), 2);
    EXPECT_EQ(nameElement->childCount(), 0);

    QAccessibleInterface* lineElement = panelElement->child(1);
    EXPECT_EQ(lineElement->role(), QAccessible::Grouping);
    EXPECT_TRUE(lineElement->text(QAccessible::Value).isEmpty());

    // The frame: the content bounds up the container chain, then on the screen.
    const QRectF inView = balance->convertRectToContainerPrimitive(balance->contentBounds(), nullptr).toQRectF();
    // The fractional rectangle is rounded outwards to whole pixels before it is moved to the
    // screen: a y of 10.4 with height 20 would become y 10 and height 21.
    EXPECT_EQ(panelElement->child(2)->rect(), QRect(view.mapToGlobal(inView.toAlignedRect().topLeft()), inView.toAlignedRect().size()));
    EXPECT_GT(inView.y(), name->frame().y) << "the balance lies below the name";
    // The hit test takes screen coordinates, as returned by rect().
    EXPECT_EQ(panelElement->childAt(panelElement->child(2)->rect().center().x(), panelElement->child(2)->rect().center().y()),
              panelElement->child(2));

    balance->setValue(QStringLiteral("980.00"));
    EXPECT_EQ(panelElement->text(QAccessible::Value), QStringLiteral("Checking 980.00")) << "values are read when asked";

    view.hide();
    EXPECT_TRUE(nameElement->rect().isEmpty()) << "outside a shown root view there is no frame";
}

TEST(LayoutAccessibility, ElementsOfPrimitivesThatLeaveTheTreeBecomeInvalid)
{
    ORVMLayoutRootView view;
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto label = LayoutAccessibilityTestsLabel(QStringLiteral("Savings"));
    panel->setPrimitives({label});
    view.setRootPrimitive(panel);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(root);
    QAccessibleInterface* element = root->child(0)->child(0);
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->isValid());
    // The order matters: the panel drops its reference first, the layout pass releases what the
    // view still holds, and the reset gives up the test's own pointer. The element outlives the
    // primitive, so it can still be asked whether it is valid.
    panel->setPrimitives({});
    view.updatePrimitiveLayoutIfNeeded(); // the pass lets go of what left the tree
    label.reset();
    EXPECT_FALSE(element->isValid()) << "the primitive is gone";
    EXPECT_EQ(root->child(0)->childCount(), 0);

    view.setRootPrimitive(nullptr);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(root->child(0), nullptr);
    // The local pointer keeps the panel alive after the view drops it, so it can still be looked
    // up and belongs to no view.
    EXPECT_EQ(ORVMLayoutRootView::rootViewForPrimitive(panel.get()), nullptr);
}

TEST(LayoutAccessibility, PrimitivesOfOtherFoldersAddTheirValuesThroughProviders)
{
    // The test does not remove the provider afterwards, so it has to answer nullopt for primitives
    // that are not badges.
    ORVMLayoutAccessibility::addValueProvider([](ORVCLayoutPrimitive* primitive) -> std::optional<QString> {
        auto* badge = dynamic_cast<LayoutAccessibilityTestsBadge*>(primitive);
        return badge ? std::optional<QString>(badge->count + QStringLiteral(" unread")) : std::nullopt;
    });
    ORVMLayoutRootView view;
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    auto badge = std::make_shared<LayoutAccessibilityTestsBadge>();
    badge->count = QStringLiteral("3");
    panel->setPrimitives({LayoutAccessibilityTestsLabel(QStringLiteral("Inbox")), badge, LayoutAccessibilityTestsLabel(QString())});
    view.setRootPrimitive(panel);
    // The owning view is found as soon as the root is set, with no layout pass or shown window.
    EXPECT_EQ(ORVMLayoutRootView::rootViewForPrimitive(badge.get()), &view);
    QAccessibleInterface* panelElement = QAccessible::queryAccessibleInterface(&view)->child(0);
    EXPECT_EQ(panelElement->text(QAccessible::Value), QStringLiteral("Inbox 3 unread")) << "an empty label adds nothing";
    EXPECT_EQ(panelElement->child(1)->text(QAccessible::Value), QStringLiteral("3 unread"));
}
