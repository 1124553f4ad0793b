#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using MacOSSupportTest::FieldBox;

namespace {

// A stack of field boxes, 100 × 50 each, named f0, f1, …
std::shared_ptr<ORVCLayoutStackPrimitive> LayoutRootViewTestsStack(int count, QList<std::shared_ptr<FieldBox>>* boxes)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    QList<ORVCLayoutPrimitivePtr> children;
    for (int index = 0; index < count; ++index) {
        auto box = FieldBox::make(QStringLiteral("f%1").arg(index), QSizeF(100, 50), true);
        boxes->append(box);
        children.append(box);
    }
    stack->setPrimitives(children);
    return stack;
}

QStringList LayoutRootViewTestsShown(const ORVMLayoutRootView& view)
{
    QStringList shown;
    for (QObject* child : view.children()) {
        auto* field = qobject_cast<QLineEdit*>(child);
        if (field && field->isVisibleTo(&view))
            shown.append(field->text());
    }
    return shown;
}

} // namespace

TEST(LayoutRootView, TheLayoutRectangleFollowsWidthLimitsAndInsets)
{
    struct Case {
        double minimum, maximum, inset, viewWidth;
        double x, width;
    };
    const QList<Case> cases{
        {0, 500, 0, 800, 150, 500}, // centred in a wider view
        {0, 500, 0, 400, 0, 400},   {500, 0, 10, 470, 10, 480}, // keeps its minimum and overflows
        {500, 0, 10, 479, 10, 480}, {500, 0, 10, 480, 10, 480}, // never narrower than below the minimum
        {500, 0, 10, 485, 10, 480}, {500, 0, 10, 600, 10, 580}, {0, 0, 3, 300, 3, 294},
    };
    for (const Case& test : cases) {
        ORVMLayoutRootView view;
        view.setMinimumLayoutWidth(test.minimum);
        view.setMaximumLayoutWidth(test.maximum);
        view.setPrimitiveEdgeInsets(QMarginsF(test.inset, test.inset, test.inset, test.inset));
        const ORVCLayoutRect rect = view.layoutRectForWidth(test.viewWidth);
        EXPECT_DOUBLE_EQ(rect.x, test.x) << test.viewWidth;
        EXPECT_DOUBLE_EQ(rect.width, test.width) << test.viewWidth;
        EXPECT_DOUBLE_EQ(rect.y, test.inset);
    }
    ORVMLayoutRootView view;
    view.setMinimumLayoutWidth(500);
    view.setPrimitiveEdgeInsets(QMarginsF(10, 0, 10, 0));
    double previous = 0;
    for (double width = 400; width <= 700; width += 1) {
        const double content = view.layoutRectForWidth(width).width;
        EXPECT_GE(content, previous) << "content shrank as the view grew to " << width;
        previous = content;
    }
}

TEST(LayoutRootView, TheRootIsLaidOutAsTheViewResizesAndReportsItsHeight)
{
    ORVMLayoutRootView view;
    EXPECT_FALSE(view.intrinsicHeight().has_value()) << "no root, no height";
    auto root = FieldBox::make(QStringLiteral("root"), QSizeF(100000, 100.2), false);
    view.setPrimitiveEdgeInsets(QMarginsF(3, 3, 3, 3));
    view.setRootPrimitive(root);
    view.resize(600, 300);
    view.updatePrimitiveLayoutIfNeeded();
    EXPECT_EQ(root->frame().toQRectF(), QRectF(3, 3, 594, 100.2));
    ASSERT_TRUE(view.intrinsicHeight().has_value());
    EXPECT_DOUBLE_EQ(*view.intrinsicHeight(), 108) << "ceil(3 + 3 + 100.2) + 1";
    EXPECT_EQ(view.minimumHeight(), 108);

    view.resize(400, 300);
    view.updatePrimitiveLayoutIfNeeded();
    EXPECT_EQ(root->frame().toQRectF(), QRectF(3, 3, 394, 100.2));

    struct Case {
        qint32 alignment;
        double x;
    };
    for (const Case& test : QList<Case>{{2, 200}, {3, 400}, {1, 0}}) {
        ORVMLayoutRootView aligned;
        auto narrow = FieldBox::make(QStringLiteral("narrow"), QSizeF(200, 20), false);
        narrow->setHorizontalAligment(test.alignment);
        aligned.setRootPrimitive(narrow);
        aligned.resize(600, 100);
        aligned.updatePrimitiveLayoutIfNeeded();
        EXPECT_DOUBLE_EQ(narrow->frame().x, test.x) << test.alignment;
    }
}

TEST(LayoutRootView, ViewsExistOnlyWhileVisibleAndComeBackFromThePool)
{
    ORVMLayoutRootView* view = nullptr;
    std::unique_ptr<QScrollArea> area(ORVMLayoutRootView::makeScrollArea(&view));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->resize(200, 120);
    QList<std::shared_ptr<FieldBox>> boxes;
    view->setRootPrimitive(LayoutRootViewTestsStack(10, &boxes));
    area->show();
    view->updatePrimitiveLayoutIfNeeded();
    QCoreApplication::sendPostedEvents(); // the scroll area takes the new minimum height
    view->updatePrimitiveLayoutIfNeeded();
    EXPECT_EQ(view->height(), 501) << "ten rows of 50 plus one";
    QStringList shown = LayoutRootViewTestsShown(*view);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2")}));
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_FALSE(boxes[5]->isVisible());
    EXPECT_FALSE(boxes[5]->viewInfo()->nativeView()) << "placed off screen: no view";

    const int made = FieldBox::viewsMade;
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_EQ(LayoutRootViewTestsShown(*view).size(), 3);
    EXPECT_TRUE(LayoutRootViewTestsShown(*view).contains(QStringLiteral("f9")));
    EXPECT_FALSE(boxes[0]->viewInfo()->nativeView()) << "scrolled out: pruned";
    EXPECT_FALSE(boxes[0]->viewInfo()->needsInitialPlacement()) << "pruned, still placed";
    // Views are loaded before the pass prunes, so the views pruned here serve the next scroll.
    const int madeAfterScroll = FieldBox::viewsMade;
    EXPECT_LE(madeAfterScroll - made, 3);
    area->verticalScrollBar()->setValue(0);
    QStringList back = LayoutRootViewTestsShown(*view);
    back.sort();
    EXPECT_EQ(back, (QStringList{QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2")}));
    EXPECT_EQ(FieldBox::viewsMade, madeAfterScroll) << "the pruned views were reused";
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());

    QWidget* widget = static_cast<ORVMLayoutWidgetView*>(boxes[9]->viewInfo()->nativeView().get())->widget();
    EXPECT_EQ(widget->geometry(), QRect(0, 450, 100, 50));
    EXPECT_EQ(ORVMLayoutWidgetView::orvcLayoutPrimtive(widget), boxes[9].get());
}

// A view taller than its viewport keeps its size when the viewport grows (a window given its saved
// size after its first layout): the part that comes into sight gets its views all the same, and a
// viewport that shrinks again lets them go.
TEST(LayoutRootView, AViewportThatGrowsShowsTheRowsComingIntoSight)
{
    ORVMLayoutRootView* view = nullptr;
    std::unique_ptr<QScrollArea> area(ORVMLayoutRootView::makeScrollArea(&view));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->resize(200, 120);
    QList<std::shared_ptr<FieldBox>> boxes;
    view->setRootPrimitive(LayoutRootViewTestsStack(10, &boxes));
    area->show();
    view->updatePrimitiveLayoutIfNeeded();
    QCoreApplication::sendPostedEvents();
    view->updatePrimitiveLayoutIfNeeded();
    ASSERT_EQ(view->height(), 501);
    ASSERT_EQ(LayoutRootViewTestsShown(*view).size(), 3);
    const int width = view->width();

    area->resize(200, 320);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->width(), width) << "the view itself is not resized";
    QStringList shown = LayoutRootViewTestsShown(*view);
    shown.sort();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"), QStringLiteral("f4"),
                           QStringLiteral("f5"), QStringLiteral("f6")}));
    EXPECT_TRUE(boxes[6]->viewInfo()->nativeView()) << "the row that came into sight has its view";

    area->resize(200, 120);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LayoutRootViewTestsShown(*view).size(), 3);
    EXPECT_FALSE(boxes[6]->viewInfo()->nativeView()) << "out of sight again: pruned";
}

TEST(LayoutRootView, AViewFloatingOverAScrollAreaShowsThePartOverItsViewportAsTheAreaScrolls)
{
    // The area scrolls a tall content view; a second root view floats beside the viewport, as tall
    // as the content and moved with the vertical scroll bar by its owner.
    ORVMLayoutRootView* content = nullptr;
    std::unique_ptr<QScrollArea> area(ORVMLayoutRootView::makeScrollArea(&content));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->resize(200, 120);
    QList<std::shared_ptr<FieldBox>> contentBoxes;
    content->setRootPrimitive(LayoutRootViewTestsStack(10, &contentBoxes));
    auto* floating = new ORVMLayoutRootView(area.get());
    QList<std::shared_ptr<FieldBox>> boxes;
    floating->setRootPrimitive(LayoutRootViewTestsStack(10, &boxes));
    floating->configureWithScrollingClipView(area.get());
    area->show();
    content->updatePrimitiveLayoutIfNeeded();
    QCoreApplication::sendPostedEvents();
    content->updatePrimitiveLayoutIfNeeded();
    const QRect viewport = area->viewport()->geometry();
    const auto follow = [&] {
        floating->setGeometry(viewport.x(), viewport.y() - area->verticalScrollBar()->value(), 100, content->height());
        floating->updatePrimitiveLayoutIfNeeded();
    };
    follow();
    floating->show();
    EXPECT_EQ(floating->fixedUpVisibleRect(), QRect(0, 0, 100, viewport.height()));
    QStringList shown = LayoutRootViewTestsShown(*floating);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2")}));

    // Scrolled to the end: the floating view's part over the viewport is its last rows.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    follow();
    EXPECT_EQ(floating->fixedUpVisibleRect(), QRect(0, area->verticalScrollBar()->value(), 100, viewport.height()));
    EXPECT_TRUE(LayoutRootViewTestsShown(*floating).contains(QStringLiteral("f9")));
    EXPECT_FALSE(boxes[0]->viewInfo()->nativeView()) << "scrolled out: pruned";
    // Sideways scrolling of the content does not move what the floating view shows.
    const QStringList before = LayoutRootViewTestsShown(*floating);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    EXPECT_EQ(LayoutRootViewTestsShown(*floating), before);

    // Back to following the scroll area it sits in (none here): the whole view is visible.
    floating->configureWithScrollingClipView(nullptr);
    EXPECT_EQ(floating->fixedUpVisibleRect(), floating->rect());
}

TEST(LayoutRootView, WidgetsAreStackedByLevel)
{
    ORVMLayoutRootView view;
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    auto front = FieldBox::make(QStringLiteral("front"), QSizeF(100, 20), true);
    auto back = FieldBox::make(QStringLiteral("back"), QSizeF(100, 20), true);
    auto normal = FieldBox::make(QStringLiteral("normal"), QSizeF(100, 20), true);
    stack->setPrimitives({front, back, normal});
    front->setLevel(1); // after joining the stack, which hands its level down
    back->setLevel(-1);
    view.setRootPrimitive(stack);
    view.resize(200, 200);
    view.updatePrimitiveLayoutIfNeeded();
    // Children are listed back to front.
    EXPECT_EQ(LayoutRootViewTestsShown(view), (QStringList{QStringLiteral("back"), QStringLiteral("normal"), QStringLiteral("front")}));
}

TEST(LayoutRootView, TabMovesThroughThePrimitivesThenLeavesTheViewOrWraps)
{
    for (const bool withOutside : {true, false}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(QStringLiteral("before"));
        ORVMLayoutRootView* view = nullptr;
        QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&view);
        auto* after = new QLineEdit(QStringLiteral("after"));
        if (withOutside)
            layout->addWidget(before);
        layout->addWidget(area);
        if (withOutside)
            layout->addWidget(after);
        if (!withOutside) {
            delete before;
            delete after;
            before = after = nullptr;
        }
        QList<std::shared_ptr<FieldBox>> boxes;
        view->setRootPrimitive(LayoutRootViewTestsStack(3, &boxes));
        window.resize(300, 400);
        ASSERT_TRUE(MacOSSupportTest::showActive(&window));
        view->updatePrimitiveLayoutIfNeeded();
        EXPECT_EQ(view->focusPolicy(), Qt::NoFocus) << "the tree wants the focus, so the view does not";

        ASSERT_TRUE(view->selectInitialFirstResponder());
        const auto focused = [] {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return field ? field->text() : QString();
        };
        EXPECT_EQ(focused(), QStringLiteral("f0"));
        EXPECT_EQ(view->firstResponderPrimitive(), boxes[0].get()) << "the view's focus reports editing";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), QStringLiteral("f1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), QStringLiteral("f2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (withOutside) {
            EXPECT_EQ(focused(), QStringLiteral("after"));
        } else {
            // Alone in its window, the round runs through the scroll area (its keys scroll) both ways.
            EXPECT_EQ(QApplication::focusWidget(), area);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(focused(), QStringLiteral("f0"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), area);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(focused(), QStringLiteral("f2")) << "backwards from the scroll area to the last";
        }
    }
}

namespace {

// Takes "press:" and counts it.
class LayoutRootViewTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    LayoutRootViewTestsOwner()
    {
        addAction(QStringLiteral("press:"), [this](const ORVMCommand&) { ++presses; });
    }
    int presses = 0;
};

// What has the focus, by the text it shows.
QString LayoutRootViewTestsFocused()
{
    QWidget* widget = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (qobject_cast<QComboBox*>(widget))
        return QStringLiteral("popup");
    return widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("(nothing)");
}

} // namespace

TEST(LayoutRootView, TabStopsAtButtonsAndPopUpsAsAtFieldsButTheFirstFocusGoesToAField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(QStringLiteral("before"));
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&view);
    layout->addWidget(before);
    layout->addWidget(area);
    // A dimmed control after the view is passed over (the focus once stayed on "Last").
    auto* dimmedAfter = new QPushButton(QStringLiteral("dimmed after"));
    dimmedAfter->setEnabled(false);
    layout->addWidget(dimmedAfter);

    auto owner = std::make_shared<LayoutRootViewTestsOwner>();
    auto pay = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Pay"), QStringLiteral("press:"));
    auto field = FieldBox::make(QStringLiteral("field"), QSizeF(100, 30), true);
    auto dimmed = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Dimmed"), QStringLiteral("press:"));
    dimmed->setEnabled(false);
    auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
    popUp->setItems(QVariantList{QStringLiteral("One"), QStringLiteral("Two")});
    auto last = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Last"), QStringLiteral("press:"));
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives({pay, field, dimmed, popUp, last});
    view->setPrimitiveOwner(owner);
    view->setRootPrimitive(stack);
    window.resize(300, 400);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    view->updatePrimitiveLayoutIfNeeded();
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus) << "Tab stops inside, so not at the view";

    ASSERT_TRUE(view->selectInitialFirstResponder());
    EXPECT_EQ(LayoutRootViewTestsFocused(), QStringLiteral("field")) << "a button is passed over for the first focus";

    // The scroll area takes the focus too (its keys scroll the page), both ways round.
    before->setFocus(Qt::TabFocusReason);
    QStringList forward;
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << LayoutRootViewTestsFocused();
    }
    EXPECT_EQ(forward, (QStringList{"QScrollArea", "Pay", "field", "popup", "Last", "before"})) << "the dimmed button is no stop";
    QStringList backward;
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << LayoutRootViewTestsFocused();
    }
    EXPECT_EQ(backward, (QStringList{"Last", "popup", "field", "Pay", "QScrollArea", "before"}));

    // Reached by Tab, Space presses the button.
    area->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(LayoutRootViewTestsFocused(), QStringLiteral("Pay"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(owner->presses, 1);
}

// A placeholder whose widget (the owner's: a table with its buttons, say) has controls that take
// Tab is a stop: Tab enters at its first control, walks the others in their order (a dimmed one
// passed over) and goes on past the placeholder; Shift-Tab enters at its last. One without such
// controls is passed over.
TEST(LayoutRootView, TabWalksThroughThePlaceholdersControls)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&view);
    layout->addWidget(area);
    auto* after = new QLineEdit(QStringLiteral("after"));
    layout->addWidget(after);

    auto* owned = new QWidget;
    auto* ownedLayout = new QVBoxLayout(owned);
    ownedLayout->addWidget(new QLineEdit(QStringLiteral("inner field")));
    auto* dimmed = new QPushButton(QStringLiteral("inner dimmed"));
    dimmed->setEnabled(false);
    ownedLayout->addWidget(dimmed);
    ownedLayout->addWidget(new QPushButton(QStringLiteral("inner button")));
    auto placeholder = std::make_shared<ORVMLayoutPlaceholderPrimitive>();
    placeholder->setMaxSize(QSizeF(200, 120));
    placeholder->setView(owned);
    auto inert = std::make_shared<ORVMLayoutPlaceholderPrimitive>();
    inert->setMaxSize(QSizeF(200, 20));
    inert->setView(new QWidget);
    auto first = FieldBox::make(QStringLiteral("f0"), QSizeF(100, 30), true);
    auto last = FieldBox::make(QStringLiteral("f1"), QSizeF(100, 30), true);
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives({first, placeholder, inert, last});
    view->setRootPrimitive(stack);
    window.resize(300, 500);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    view->updatePrimitiveLayoutIfNeeded();

    ASSERT_TRUE(view->selectInitialFirstResponder());
    ASSERT_EQ(LayoutRootViewTestsFocused(), QStringLiteral("f0")) << "the first focus still goes to a field";
    QStringList forward;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << LayoutRootViewTestsFocused();
    }
    EXPECT_EQ(forward, (QStringList{"inner field", "inner button", "f1"}));
    QStringList backward;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << LayoutRootViewTestsFocused();
    }
    EXPECT_EQ(backward, (QStringList{"inner button", "inner field", "f0"}));
    // Past the last primitive the focus leaves the view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(LayoutRootViewTestsFocused(), QStringLiteral("f1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(LayoutRootViewTestsFocused(), QStringLiteral("after"));
}

TEST(LayoutRootView, ARootViewWithoutARootIgnoresRequests)
{
    ORVMLayoutRootView view;
    auto stray = FieldBox::make(QStringLiteral("stray"), QSizeF(10, 10), true);
    view.host().primitiveNeedsViewAdded(stray.get());
    view.host().primitiveNeedsViewPruning(stray.get());
    view.resize(100, 100);
    view.updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(view.host().subviews().isEmpty());
    EXPECT_FALSE(stray->viewInfo()->nativeView());
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus) << "nothing inside wants the focus";
}

// A widget that joins a host already in a window sits at the end of the host's run in the focus
// chain (after the widgets that joined before it), its own widgets after it, ahead of the
// controls made since, whether or not the host and the widget take the focus themselves (most
// panels take none); their focus policies stay theirs.
TEST(LayoutRootView, AWidgetJoiningAShownHostFollowsItInTheFocusChainAheadOfLaterControls)
{
    const Qt::FocusPolicy hostPolicies[] = {Qt::NoFocus, Qt::StrongFocus};
    for (const Qt::FocusPolicy hostPolicy : hostPolicies) {
        SCOPED_TRACE(int(hostPolicy));
        QWidget window;
        auto* host = new QWidget(&window);
        host->setFocusPolicy(hostPolicy);
        auto* panel = new QWidget(host);
        auto* button = new QPushButton(QStringLiteral("Sign In"), &window);
        // A panel from the pool, made elsewhere, with its field: it joins the window after the button.
        auto* pooled = new QWidget;
        auto* field = new QLineEdit(QStringLiteral("field"), pooled);
        pooled->setParent(panel);
        ASSERT_EQ(field->nextInFocusChain(), &window) << "Qt puts a widget that joins a window at the end of its chain";

        ORVMLayoutRootView::keepInFocusChainAfterHost(pooled, panel);
        ORVMLayoutRootView::keepInFocusChainAfterHost(panel, host);
        auto* second = new QWidget;
        auto* secondField = new QLineEdit(QStringLiteral("second"), second);
        second->setParent(panel);
        ORVMLayoutRootView::keepInFocusChainAfterHost(second, panel);

        const QList<QWidget*> expected{host, panel, pooled, field, second, secondField, button};
        QList<QWidget*> chain{host};
        for (QWidget* next = host->nextInFocusChain(); next != &window && chain.size() < 10; next = next->nextInFocusChain())
            chain.append(next);
        EXPECT_EQ(chain, expected);
        EXPECT_EQ(host->focusPolicy(), hostPolicy);
        EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(pooled->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
    }
}

namespace {

// A placeholder's widget of one word-wrapped paragraph.
QWidget* LayoutRootViewTestsParagraph(const QString& text)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, widget);
    label->setObjectName(QStringLiteral("paragraph"));
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();
    return widget;
}

// Lets posted layout requests and resizes run until the scroll bar's range stays put (a request
// posted while the posted events are sent waits for the next round).
void LayoutRootViewTestsSettle(QScrollArea& area)
{
    for (int unchanged = 0; unchanged < 3;) {
        const int previous = area.verticalScrollBar()->maximum();
        QCoreApplication::sendPostedEvents();
        unchanged = area.verticalScrollBar()->maximum() == previous ? unchanged + 1 : 0;
    }
}

} // namespace

// A heading above a placeholder that may be 330 high, in a viewport shorter than that: fitted, the
// placeholder gives up the height its paragraph does not need, so a short paragraph shows no scroll
// bar; a long one keeps the height it needs and scrolls. Unfitted, the placeholder keeps its height.
TEST(LayoutRootView, AFittedTreeGivesUpItsPlaceholdersSpareHeightUntilItFits)
{
    const QString shortText = QStringLiteral("3 transactions added, 0 matched to ones already in the register, 0 skipped.");
    const QString longText = QStringList(20, QStringLiteral("A sentence that wraps with the others.")).join(u' ');
    struct Case {
        const char* name;
        bool fits;
        QString text;
        bool scrolls;
    };
    for (const Case& test : {Case{"short, fitted", true, shortText, false}, Case{"long, fitted", true, longText, true},
                             Case{"short, unfitted", false, shortText, true}}) {
        SCOPED_TRACE(test.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        ORVMLayoutRootView* view = nullptr;
        QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&view);
        layout->addWidget(area);
        view->setFitsPlaceholdersToViewport(test.fits);
        view->setPrimitiveEdgeInsets(QMarginsF(3, 3, 3, 3));
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        auto placeholder = std::make_shared<ORVMLayoutPlaceholderPrimitive>();
        placeholder->setMaxSize(QSizeF(4000, 330));
        placeholder->setView(LayoutRootViewTestsParagraph(test.text));
        stack->setPrimitives({FieldBox::make(QStringLiteral("heading"), QSizeF(100, 40), false), placeholder});
        view->setRootPrimitive(stack);
        window.resize(420, 220);
        window.show();
        LayoutRootViewTestsSettle(*area);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), test.scrolls) << "range " << area->verticalScrollBar()->maximum();
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, test.scrolls);
        const auto* paragraph = placeholder->view()->findChild<QLabel*>(QStringLiteral("paragraph"));
        ASSERT_TRUE(paragraph);
        EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width())) << "the paragraph is whole";
        if (!test.fits)
            continue;
        // A shorter window fits the short paragraph again; a taller one gives the placeholder back
        // the height it was offered, up to what the viewport shows.
        window.resize(420, 160);
        LayoutRootViewTestsSettle(*area);
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, test.scrolls) << "at 160 high";
        EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width())) << "at 160 high";
        window.resize(420, 600);
        LayoutRootViewTestsSettle(*area);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "at 600 high";
        EXPECT_DOUBLE_EQ(placeholder->frame().height, 330) << "at 600 high the placeholder has its whole height";
        if (test.scrolls)
            continue;
        // The short paragraph, fitted, grows long: the placeholder takes the height it needs now.
        window.resize(420, 220);
        LayoutRootViewTestsSettle(*area);
        placeholder->view()->findChild<QLabel*>(QStringLiteral("paragraph"))->setText(longText);
        LayoutRootViewTestsSettle(*area);
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "grown long";
        EXPECT_GE(paragraph->height(), paragraph->heightForWidth(paragraph->width())) << "grown long";
    }
}
