/*
 * Saves the state of a small window tree through ORVMWindowState and checks what a second tree
 * gets back, what the record holds and what is left alone when the record does not fit. The tree
 * has a splitter, a page controller, two views of the same name and an inspector controller. The
 * test classes take part by writing their values into a property map and reading them back. Views
 * and view controllers are matched by object name, so both trees must use the same names. The last
 * test covers the walks over views and view controllers by themselves.
 */
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Controls/ORVMKeyboardControls.h"
#include "MacOSSupport/Controls/ORVMWindowState.h"

#include "platform/UserDefaults.h"

#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A view that records the column it sorts by.
class WindowStateTestsLedgerView : public QWidget, public ORVMUIStateParticipant {
public:
    using QWidget::QWidget;
    QString sortColumn = QStringLiteral("date");
    int restoredTimes = 0;
    void orvEncodeUIStateProperties(QVariantMap& properties) const override { properties.insert(QStringLiteral("sort"), sortColumn); }
    void orvRestoreUIStateProperties(const QVariantMap& properties) override
    {
        // The key has to be the one used for encoding: for a missing key this gives an empty
        // string and does not keep the old column.
        sortColumn = properties.value(QStringLiteral("sort")).toString();
        ++restoredTimes;
    }
};

class WindowStateTestsInspector : public ORVMViewController, public ORVMUIStateParticipant {
public:
    using ORVMViewController::ORVMViewController;
    // Starts as false, so a true after restoring can only come from the record.
    bool expanded = false;
    void orvEncodeUIStateProperties(QVariantMap& properties) const override { properties.insert(QStringLiteral("expanded"), expanded); }
    void orvRestoreUIStateProperties(const QVariantMap& properties) override
    {
        expanded = properties.value(QStringLiteral("expanded")).toBool();
    }
};

class WindowStateTestsWindowController : public ORVMWindowController, public ORVMUIStateParticipant {
public:
    using ORVMWindowController::ORVMWindowController;
    QString mode = QStringLiteral("register");
    void orvEncodeUIStateProperties(QVariantMap& properties) const override { properties.insert(QStringLiteral("mode"), mode); }
    void orvRestoreUIStateProperties(const QVariantMap& properties) override { mode = properties.value(QStringLiteral("mode")).toString(); }
};

// The widget tree of one document window, built the same way each time.
struct WindowStateTestsWindow {
    // The raw pointers below lead into this controller's widget tree and own nothing.
    std::unique_ptr<WindowStateTestsWindowController> controller = std::make_unique<WindowStateTestsWindowController>();
    WindowStateTestsInspector* inspector = nullptr;
    QSplitter* split = nullptr;
    ORVMPageController* pages = nullptr;
    WindowStateTestsLedgerView* ledger = nullptr;
    WindowStateTestsLedgerView* ledgerTwin = nullptr;
    QWidget* window = nullptr;

    // The ledger is added as one more pane, so the splitter has panes + 1 widgets and as many
    // dividers as panes: three by default, four for WindowStateTestsWindow(4).
    explicit WindowStateTestsWindow(int panes = 3)
    {
        auto* content = new ORVMViewController;
        // The record files state under object names, so each part that is to be saved or looked up
        // gets one.
        content->setObjectName(QStringLiteral("content"));
        inspector = new WindowStateTestsInspector;
        inspector->setObjectName(QStringLiteral("inspector"));
        content->addChildViewController(inspector);
        controller->setContentViewController(content);
        window = controller->window();
        QWidget* root = content->view();
        auto* layout = new QVBoxLayout(root);
        split = new QSplitter(Qt::Horizontal);
        split->setObjectName(QStringLiteral("sidebarSplit"));
        for (int i = 0; i < panes; ++i)
            split->addWidget(new QLabel(QStringLiteral("pane %1").arg(i)));
        pages = new ORVMPageController;
        pages->setObjectName(QStringLiteral("pages"));
        for (int i = 0; i < 3; ++i)
            pages->addWidget(new QLabel(QStringLiteral("page %1").arg(i)));
        ledger = new WindowStateTestsLedgerView;
        ledger->setObjectName(QStringLiteral("ledger"));
        // A child of the ledger and not a pane of its own, so it adds no divider.
        ledgerTwin = new WindowStateTestsLedgerView(ledger);
        ledgerTwin->setObjectName(QStringLiteral("ledger")); // a child with the same name comes first
        ledgerTwin->sortColumn = QStringLiteral("payee");
        split->addWidget(ledger);
        layout->addWidget(split);
        layout->addWidget(pages);
        window->setGeometry(40, 60, 700, 400);
        window->show();
        // Set after the window is shown, so the splitter has its real width to share out. mid()
        // keeps one size for each pane: 100, 150, 200, 150 with three labels, all five with four.
        split->setSizes(QList<int>{100, 150, 200, 150, 100}.mid(0, panes + 1));
    }
};

} // namespace

// Only the defaults file links the two halves: the first tree and its defaults object are gone
// before the second ones are built.
TEST(WindowState, ARestartedWidgetTreeComesBackAsItWasSaved)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("window.defaults"));
    QList<int> savedSizes;
    {
        orv::UserDefaults defaults(path);
        WindowStateTestsWindow first;
        // The values set from here on differ from those of a newly built tree, so a restore that
        // changed nothing would be noticed.
        first.window->setGeometry(25, 35, 640, 420);
        first.split->setSizes({80, 120, 140, 280});
        first.pages->setArrangedObjects(QVariantList{QStringLiteral("checking"), QStringLiteral("savings"), QStringLiteral("card")});
        first.pages->setSelectedIndex(2);
        first.ledgerTwin->sortColumn = QStringLiteral("amount");
        first.inspector->expanded = true;
        first.controller->mode = QStringLiteral("reports");
        // A splitter fits the sizes it is given to the room it has, so the result is read back
        // instead of reusing the list above.
        savedSizes = first.split->sizes();
        ORVMWindowState::saveToDefaults(first.window, defaults, QStringLiteral("Document 1 window"), first.controller.get());
    } // the whole tree goes away, as at quitting

    orv::UserDefaults reopened(path); // a new process reads the same file
    WindowStateTestsWindow second;
    // Without a difference beforehand, the equal sizes after restoring would prove nothing.
    ASSERT_NE(second.split->sizes(), savedSizes);
    ASSERT_TRUE(
        ORVMWindowState::restoreFromDefaults(second.window, reopened, QStringLiteral("Document 1 window"), second.controller.get()));
    EXPECT_EQ(second.window->geometry(), QRect(25, 35, 640, 420));
    EXPECT_EQ(second.split->sizes(), savedSizes);
    // The list is optional; an unset one counts as empty here, so a missing restore shows up as
    // size 0.
    EXPECT_EQ(second.pages->arrangedObjects().value_or(QVariantList()).size(), 3);
    EXPECT_EQ(second.pages->selectedIndex(), 2);
    EXPECT_EQ(second.pages->currentIndex(), 2);
    EXPECT_EQ(second.ledgerTwin->sortColumn, QStringLiteral("amount")) << "the first of two same-named views, children first, is saved";
    EXPECT_EQ(second.ledger->sortColumn, QStringLiteral("amount")) << "and both receive its entry";
    EXPECT_TRUE(second.inspector->expanded);
    EXPECT_EQ(second.controller->mode, QStringLiteral("reports"));

    EXPECT_FALSE(
        ORVMWindowState::restoreFromDefaults(second.window, reopened, QStringLiteral("Document 2 window"), second.controller.get()))
        << "no record, nothing restored";
}

TEST(WindowState, TheRecordHoldsTheDocumentedKeys)
{
    WindowStateTestsWindow window;
    window.split->setSizes({100, 150, 200, 150});
    const QVariantMap record = ORVMWindowState::encodeRestorableUIState(window.window, window.controller.get());
    EXPECT_EQ(record.value(ORVMWindowState::FrameKey).toString(), ORVMWindowState::frameString(window.window));
    const QVariantMap views = record.value(ORVMWindowState::ViewsKey).toMap();
    const QVariantMap split = views.value(QStringLiteral("sidebarSplit")).toMap();
    EXPECT_TRUE(split.value(ORVMWindowState::SplitIsVerticalKey).toBool()) << "panes side by side: upright dividers";
    // Three labels and the ledger make four panes, and so three dividers between them.
    EXPECT_EQ(split.value(ORVMWindowState::SplitDividerCountKey).toInt(), 3);
    const QVariantList positions = split.value(ORVMWindowState::SplitDividerPositionsKey).toList();
    ASSERT_EQ(positions.size(), 3);
    // QRect::right() is the last pixel inside the pane, so adding 1 gives the edge where the
    // divider begins.
    EXPECT_DOUBLE_EQ(positions[0].toDouble(), window.split->widget(0)->geometry().right() + 1.0);
    EXPECT_FALSE(views.contains(QStringLiteral("pages"))) << "a page controller without arranged objects writes nothing";
    EXPECT_TRUE(record.value(ORVMWindowState::ViewControllersKey).toMap().contains(QStringLiteral("inspector")));
    EXPECT_FALSE(record.value(ORVMWindowState::ViewControllersKey).toMap().contains(QStringLiteral("content"))) << "it records nothing";
    EXPECT_EQ(record.value(ORVMWindowState::WindowControllerKey).toMap().value(QStringLiteral("mode")).toString(),
              QStringLiteral("register"));
    // Dividers are numbered from 0, so with three of them index 3 is the first out of range and
    // yields NaN.
    EXPECT_TRUE(std::isnan(ORVMWindowState::positionOfDivider(window.split, 3)));
}

// Each part of a record is judged by itself: one that does not match the present tree is skipped,
// and the state already there stays.
TEST(WindowState, ARecordThatNoLongerFitsLeavesThingsAsTheyAre)
{
    WindowStateTestsWindow three(3);
    three.split->setSizes({50, 60, 70, 300});
    const QVariantMap record = ORVMWindowState::encodeRestorableUIState(three.window, three.controller.get());

    WindowStateTestsWindow four(4);
    const QList<int> before = four.split->sizes();
    // The first window never set arranged objects, so the record has no entry for the pages and
    // this selection has to stay.
    four.pages->setArrangedObjects(QVariantList{1, 2});
    four.pages->setSelectedIndex(1);
    // Both windows are given the same geometry, so the frame in the record does not by itself
    // change the room the splitter has.
    ORVMWindowState::restoreUIState(four.window, record, four.controller.get());
    EXPECT_EQ(four.split->sizes(), before) << "another number of dividers";
    EXPECT_EQ(four.pages->selectedIndex(), 1) << "no arranged objects in the record";

    // A copy in which only the frame text differs from the record used above.
    QVariantMap damaged = record;
    damaged.insert(ORVMWindowState::FrameKey, QStringLiteral("wide and tall"));
    const QRect frame = four.window->geometry();
    ORVMWindowState::restoreUIState(four.window, damaged, four.controller.get());
    EXPECT_EQ(four.window->geometry(), frame) << "a frame that does not read is left alone";

    QSplitter upright(Qt::Vertical);
    upright.addWidget(new QLabel(QStringLiteral("a")));
    upright.addWidget(new QLabel(QStringLiteral("b")));
    upright.resize(100, 300);
    QVariantMap sideways;
    // These two functions work on a bare property map, so a single splitter can be tested without
    // a window or a name.
    ORVMWindowState::encodeSplitterProperties(three.split, sideways);
    const QList<int> uprightBefore = upright.sizes();
    ORVMWindowState::restoreSplitterProperties(&upright, sideways);
    EXPECT_EQ(upright.sizes(), uprightBefore) << "another orientation";
}

// With no options a walk visits children before their parent and siblings in child order, and
// leaves out the widget it starts from.
TEST(WindowState, WalksVisitInTheOrderTheirOptionsAsk)
{
    // root: a (a1 (a1x), a2), b (b1)
    QWidget root;
    // A new widget goes to the end of its parent's children, so the order of the calls below fixes
    // the expected strings.
    const auto make = [](const char* name, QWidget* parent) {
        auto* widget = new QWidget(parent);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    QWidget* a = make("a", &root);
    QWidget* a1 = make("a1", a);
    make("a1x", a1);
    make("a2", a);
    make("b1", make("b", &root));
    struct WindowStateTestsWalk {
        quint64 options;
        int stopAfter; // 0: never
        const char* order;
    };
    // WalkParentsFirst visits all siblings before going below any of them: a b, then a1 a2, then
    // a1x, then b1. That is not level by level, which would put b1 before a1x. With both order
    // flags set, children first wins. WalkReverse turns round only the siblings, so b1 still comes
    // before b.
    const WindowStateTestsWalk walks[] = {
        {0, 0, "a1x a1 a2 a b1 b"},
        {ORVMWindowState::WalkParentsFirst, 0, "a b a1 a2 a1x b1"},
        {ORVMWindowState::WalkParentsFirst | ORVMWindowState::WalkChildrenFirst, 0, "a1x a1 a2 a b1 b"},
        {ORVMWindowState::WalkReverse, 0, "b1 b a2 a1x a1 a"},
        {0, 1, "a1x"},
        {ORVMWindowState::WalkParentsFirst, 3, "a b a1"},
    };
    for (const WindowStateTestsWalk& walk : walks) {
        SCOPED_TRACE(walk.order);
        QStringList visited;
        // Setting *stop ends the whole walk and not just the current branch: with stopAfter 1
        // nothing follows a1x.
        ORVMWindowState::enumerateSubviews(&root, walk.options, [&](QWidget* view, bool* stop) {
            visited.append(view->objectName());
            *stop = walk.stopAfter != 0 && visited.size() == walk.stopAfter;
        });
        EXPECT_EQ(visited.join(QLatin1Char(' ')), QString::fromLatin1(walk.order));
    }

    ORVMViewController top;
    top.setObjectName(QStringLiteral("top"));
    auto* child = new ORVMViewController;
    child->setObjectName(QStringLiteral("child"));
    top.addChildViewController(child);
    auto* grandchild = new ORVMViewController;
    grandchild->setObjectName(QStringLiteral("grandchild"));
    child->addChildViewController(grandchild);
    // WalkIncludeSelf adds the starting controller, last by default and first with
    // WalkParentsFirst; without it only the controllers below top are visited.
    const std::pair<quint64, const char*> controllerWalks[] = {
        {ORVMWindowState::WalkIncludeSelf, "grandchild child top"},
        {ORVMWindowState::WalkIncludeSelf | ORVMWindowState::WalkParentsFirst, "top child grandchild"},
        {0, "grandchild child"},
    };
    for (const auto& [options, order] : controllerWalks) {
        QStringList visited;
        ORVMWindowState::enumerateChildViewControllers(
            &top, options, [&](ORVMViewController* controller, bool*) { visited.append(controller->objectName()); });
        EXPECT_EQ(visited.join(QLatin1Char(' ')), QString::fromLatin1(order));
    }
}
