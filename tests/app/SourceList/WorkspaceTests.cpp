// The workspace: panes side by side, the main pane, neighbouring panes, closing, drops, the saved
// panes, and the drag data of a pane's grip.
#include "app/SourceList/WorkspaceTestSupport.h"

#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSplitter>
#include <gtest/gtest.h>

namespace {

using Workspace = ORVDisplayableItemLayoutViewController;
using Pane = ORVDisplayableItemPresenterContainerViewController;
using workspacetest::item;

// The test class is itself the workspace's delegate and supplies its screen width, so the room for
// panes does not depend on the real display. It records the widths the workspace asks for, which
// is how the tests see the room needed: 682 points a pane, so 1,364 for two and 2,046 for three.
class WorkspaceTests : public ::testing::Test, public ORVDisplayableItemLayoutViewControllerDelegate {
protected:
    // Declared before the workspace, so the page type is registered before the workspace is built
    // and stays registered until the workspace has been destroyed. Keep this order.
    workspacetest::Fixture fixture;
    Workspace workspace;
    double screenWidth = 1400;
    QList<double> requiredWidths;

    void SetUp() override
    {
        workspace.setDelegate(this);
        // The lambda reads screenWidth at each call, so a test can change the screen by assigning
        // the member, even while the workspace is shown.
        workspace.setScreenWidthSource([this](QWidget*) { return std::optional<double>(screenWidth); });
    }
    // The modifiers source is set on the class, not on one pane, so a test that left it set would
    // hold down Alt for later tests in the same process.
    void TearDown() override { Pane::setKeyboardModifiersSource({}); }
    void displayableItemLayoutViewControllerWillRequireMinimumSize(const QSizeF& size) override { requiredWidths.append(size.width()); }

    void showWorkspace(int width = 1400)
    {
        workspace.view()->resize(width, 500);
        workspace.view()->show();
        // Posted show and layout events have to run before a test reads the places of panes and
        // dividers.
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    QStringList shownItems() const
    {
        QStringList shown;
        for (Pane* pane : workspace.panes())
            shown << pane->selectedDisplayableItem().identifier();
        return shown;
    }
    // Puts a real text field into the page, or into the pane itself when it has no page, and waits
    // until the field has the keyboard focus. The window is made active first, because focus takes
    // effect only in the active window. A failed ASSERT here ends only this helper, not the test
    // that called it.
    void focusInto(Pane* pane)
    {
        ORVViewController* page = pane->selectedDisplayableItemViewController();
        QWidget* host = page ? page->view() : pane->view();
        // The host widget owns the field, so it goes away with the page or pane.
        auto* field = new QLineEdit(host);
        field->move(20, 20);
        field->show();
        QApplication::setActiveWindow(workspace.view());
        field->setFocus();
        ASSERT_TRUE(apptest::processEventsUntil([&] { return field->hasFocus(); }));
    }
};

TEST_F(WorkspaceTests, RoomForPanesFollowsTheScreen)
{
    (void)workspace.view();
    ASSERT_EQ(workspace.panes().size(), 1);
    EXPECT_TRUE(workspace.canAddWorkspace()) << "outside a shown window there is always room";
    showWorkspace();
    EXPECT_TRUE(workspace.canAddWorkspace()) << "1,400 points: two panes fit";
    workspace.panes().first()->navigateForwardToDisplayableItem(item("A"), false, {});
    EXPECT_EQ(workspace.openWorkspaceForDisplayableItem(item("B"), item("A")), true);
    EXPECT_EQ(shownItems(), (QStringList{"A", "B"}));
    // Two panes at 682 points each make 1,364. The list has one entry, so showing the single pane
    // asked for nothing.
    EXPECT_EQ(requiredWidths, (QList<double>{1364}));
    EXPECT_FALSE(workspace.canAddWorkspace()) << "a third is refused";
    // Exactly 3 * 682 = 2,046 is enough and one point less is not, so the limit is inclusive. The
    // screen decides, not the window, which stays 1,400 wide throughout.
    screenWidth = 2046;
    EXPECT_TRUE(workspace.canAddWorkspace()) << "2,046 points: three fit";
    screenWidth = 2045;
    EXPECT_FALSE(workspace.canAddWorkspace());
}

// Where an item lands depends on the way the request comes in. A call on the workspace itself goes
// to the main pane even with Alt down; a request sent up the chain from a pane obeys Alt, and
// opens or reuses the pane after that one.
TEST_F(WorkspaceTests, SourceListChoiceWithAltShowsInTheMainPane)
{
    showWorkspace();
    Pane::setKeyboardModifiersSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    EXPECT_EQ(workspace.navigateForwardToDisplayableItem(item("A")), true);
    ASSERT_EQ(shownItems(), (QStringList{"A"})) << "Alt with a source-list choice: still the main pane";

    // A page link with Alt: a new pane, then the next pane reused.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(workspace.panes().first()),
                                                                 item("B"));
    ASSERT_EQ(shownItems(), (QStringList{"A", "B"}));
    EXPECT_EQ(workspace.panes().first()->pages().size(), 1) << "the asking pane's history stays";
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(workspace.panes().first()),
                                                                 item("C"));
    ASSERT_EQ(shownItems(), (QStringList{"A", "C"}));
    // B and then C: the reused pane keeps its history, so the new item adds a page rather than
    // replacing the first.
    EXPECT_EQ(workspace.panes().at(1)->pages().size(), 2);

    // No room and no next pane: the reference pane itself.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(workspace.panes().at(1)), item("D"));
    // The second pane is the last one, and a third would need 2,046 of the 1,400 points, so D
    // takes the place of C in the pane that asked.
    EXPECT_EQ(shownItems(), (QStringList{"A", "D"}));
    // An "after" item no pane shows: the asking pane shows it.
    EXPECT_EQ(workspace.openWorkspaceForDisplayableItem(item("E"), item("nowhere")), false);

    // Without Alt, a link stays in its pane.
    Pane::setKeyboardModifiersSource([] { return Qt::KeyboardModifiers(); });
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(workspace.panes().first()),
                                                                 item("F"));
    EXPECT_EQ(shownItems(), (QStringList{"F", "D"}));
}

TEST_F(WorkspaceTests, MainPaneFollowsTheFocus)
{
    showWorkspace(1400);
    workspace.navigateForwardToDisplayableItem(item("A"));
    workspace.openWorkspaceForDisplayableItem(item("B"), item("A"));
    ASSERT_EQ(workspace.panes().size(), 2);
    EXPECT_EQ(workspace.mainContentViewController(), workspace.panes().first()) << "nothing focused: the first";
    // Counting starts before the focus moves, so earlier changes of the selected item are left
    // out. How often the signal repeats for one move is not fixed here, only that it comes.
    apptest::SignalCount changes(&workspace, &Workspace::selectedDisplayableItemChanged);
    focusInto(workspace.panes().at(1));
    EXPECT_EQ(workspace.mainContentViewController(), workspace.panes().at(1));
    EXPECT_EQ(workspace.selectedDisplayableItem(), item("B"));
    EXPECT_GE(changes.count(), 1);
    EXPECT_TRUE(workspace.panes().at(1)->isShowingFocusFrame());
    // The lines use display names: an item without a name property gets "Item " and its identifier
    // from the test handler. The [main] mark has followed the focus to the second pane.
    EXPECT_EQ(workspace.view()->property("orvSnapshotLines").toStringList(), (QStringList{"pane 1: Item A", "pane 2: Item B [main]"}))
        << "the window snapshot lists the panes";
    EXPECT_FALSE(workspace.panes().at(0)->isShowingFocusFrame());
    apptest::renderWidget(workspace.view(), QStringLiteral("SourceList/workspace-two-panes"));
    // With the focus still in the second pane, a choice made on the workspace lands there: B gives
    // way to C, and A stays.
    workspace.navigateForwardToDisplayableItem(item("C"));
    EXPECT_EQ(shownItems(), (QStringList{"A", "C"}));
}

TEST_F(WorkspaceTests, OnlyPaneCannotClose)
{
    showWorkspace();
    ASSERT_EQ(workspace.panes().size(), 1);
    Pane* only = workspace.panes().first();
    // The close request goes up the chain from the pane itself. It is answered with false and
    // changes nothing, since a workspace keeps at least one pane.
    EXPECT_FALSE(ORVDisplayableItemRequests::removePresenterFromContainer(ORVDisplayableItemRequests::chainFrom(only), only));
    EXPECT_EQ(workspace.panes().size(), 1);
    EXPECT_TRUE(only->closeContainerButton()->isHidden());

    workspace.openWorkspaceForDisplayableItem(item("B"), {});
    ASSERT_EQ(workspace.panes().size(), 2);
    // Having a sibling is what brings out the close button, on the first pane as well. Closing the
    // second pane hides it again.
    EXPECT_FALSE(only->closeContainerButton()->isHidden());
    Pane* second = workspace.panes().at(1);
    second->removeItemPresenter();
    EXPECT_EQ(workspace.panes(), (QList<Pane*>{only}));
    EXPECT_FALSE(only->hasSiblings());
    EXPECT_TRUE(only->closeContainerButton()->isHidden());
    EXPECT_FALSE(only->isShowingFocusFrame());
}

TEST_F(WorkspaceTests, ClosingAPaneDuringAModalPresentationAsksFirst)
{
    showWorkspace();
    workspace.navigateForwardToDisplayableItem(item("A"));
    workspace.openWorkspaceForDisplayableItem(item("B"), item("A"));
    ASSERT_EQ(workspace.panes().size(), 2);
    Pane* second = workspace.panes().at(1);
    ORVDisplayableItemPresenterContainerModalController modal;
    modal.addButtonWithTitle(QStringLiteral("Done"));
    bool completed = false;
    modal.beginModalPresentationOfDisplayableItem(item("modal"), second, [&](qint64) { completed = true; });
    ASSERT_EQ(second->modalPresentationController(), &modal);

    // The scripted presenter answers the alert in place of a person: the second button cancels,
    // the first goes on. Both calls of removeItemPresenter() ask, so the question is recorded
    // twice at the end.
    fixture.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    second->removeItemPresenter();
    EXPECT_EQ(workspace.panes().size(), 2) << "Cancel keeps the pane and its presentation";
    EXPECT_EQ(modal.presentingViewController(), second);

    fixture.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    second->removeItemPresenter();
    EXPECT_EQ(workspace.panes().size(), 1);
    EXPECT_EQ(modal.presentingViewController(), nullptr) << "the presentation ended with its pane";
    // Ending together with the pane does not count as finishing: the completion is not called, so
    // code waiting for it gets no word in this case.
    EXPECT_FALSE(completed);
    EXPECT_EQ(fixture.presenter->alerts, (QStringList{"Are you sure you want to continue?", "Are you sure you want to continue?"}));
}

TEST_F(WorkspaceTests, SourceListButtonOnlyOnTheFirstPane)
{
    screenWidth = 3000;
    showWorkspace(2100);
    workspace.openWorkspaceForDisplayableItem(item("B"), {});
    // The flag is set once on the workspace, with the second pane already open, and reaches the
    // first pane only.
    workspace.setSupportsSourceListBarItem(true);
    ASSERT_GE(workspace.panes().size(), 2) << "the two panes read";
    EXPECT_TRUE(workspace.panes().at(0)->supportsSourceListBarItem());
    EXPECT_FALSE(workspace.panes().at(1)->supportsSourceListBarItem());
    workspace.setSupportsSourceListBarItem(false);
    EXPECT_FALSE(workspace.panes().at(0)->supportsSourceListBarItem());
}

TEST_F(WorkspaceTests, DropsOnGuttersAndInAPanesMiddle)
{
    screenWidth = 4000;
    showWorkspace(1400);
    workspace.navigateForwardToDisplayableItem(item("A"));
    // The caller has to delete what makeMimeData() returns. Here the data lives just for the one
    // call, so the workspace must be done with it on return.
    const auto dropAt = [&](const QPoint& point, const ORVDisplayableItem& dropped) {
        const std::unique_ptr<QMimeData> data(dropped.makeMimeData());
        return workspace.dragViewPerformDragOperation(nullptr, {point, data.get()});
    };
    // A rectangle at (-1, -1) stands for no answer, which keeps it apart from QRect(). A check
    // against QRect() therefore proves that an answer came back and that its frame is empty.
    const auto frameAt = [&](const QPoint& point) {
        const std::unique_ptr<QMimeData> data(item("x").makeMimeData());
        return workspace.dragViewDragFrameForDraggingInfo(nullptr, {point, data.get()}).value_or(QRect(-1, -1, 0, 0));
    };
    ASSERT_GE(workspace.panes().size(), 1) << "the first pane";
    Pane* first = workspace.panes().first();
    // Points and frames are in the coordinates of the workspace's view, so the page area is mapped
    // out of its pane first.
    const QRect area(first->contentView()->mapTo(workspace.view(), QPoint()), first->contentView()->size());
    const int height = workspace.view()->height();

    EXPECT_EQ(frameAt(area.center()), area) << "the middle: the whole page area";
    EXPECT_EQ(frameAt(QPoint(area.x() + 5, area.center().y())), QRect(area.x(), area.y(), 20, height)) << "left gutter of the first pane";
    // QRect::right() is x + width - 1, so the frame's left edge is worked out from the width
    // instead. For an area 700 wide starting at 0, the point is at 694 and the frame covers 680 to
    // 699.
    EXPECT_EQ(frameAt(QPoint(area.right() - 5, area.center().y())), QRect(area.x() + area.width() - 20, area.y(), 20, height));
    EXPECT_EQ(frameAt(QPoint(area.center().x(), 3)), QRect()) << "over the bar: no drop frame";

    EXPECT_TRUE(dropAt(area.center(), item("M")));
    EXPECT_EQ(shownItems(), (QStringList{"M"}));
    EXPECT_TRUE(dropAt(QPoint(area.x() + 5, area.center().y()), item("L")));
    ASSERT_EQ(shownItems(), (QStringList{"L", "M"})) << "the left gutter of the first pane inserts at the far left";
    // The insert has moved the older panes, so the layout must settle and the positions be read
    // again; area is out of date from here on.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    Pane* left = workspace.panes().first();
    const QRect leftArea(left->contentView()->mapTo(workspace.view(), QPoint()), left->contentView()->size());
    EXPECT_TRUE(dropAt(QPoint(leftArea.right() - 3, leftArea.center().y()), item("R")));
    ASSERT_EQ(shownItems(), (QStringList{"L", "R", "M"})) << "a right gutter inserts just after";
    ASSERT_TRUE(apptest::waitForPostedEvents());
    Pane* middle = workspace.panes().at(1);
    const QRect middleArea(middle->contentView()->mapTo(workspace.view(), QPoint()), middle->contentView()->size());
    const int divider = workspace.splitView()->handleWidth();
    // The frame covers the divider and 20 points on both sides of it. With a divider of 1 and the
    // middle page area starting at 500, it begins at 479 and is 41 wide, so it ends at 520.
    EXPECT_EQ(frameAt(QPoint(middleArea.x() + 3, middleArea.center().y())),
              QRect(middleArea.x() - 20 - divider, middleArea.y(), divider + 40, height))
        << "between two panes the frame sits on the divider";
    apptest::renderWidget(workspace.view(), QStringLiteral("SourceList/workspace-three-panes"));

    // 1,000 points are too few even for two panes (1,364), so the same gutter that inserted before
    // now puts N in place of R. The three panes already open stay.
    screenWidth = 1000;
    EXPECT_TRUE(dropAt(QPoint(middleArea.x() + 3, middleArea.center().y()), item("N")));
    EXPECT_EQ(shownItems(), (QStringList{"L", "N", "M"})) << "no room: the gutter shows it in the pane under the point";
    EXPECT_FALSE(dropAt(QPoint(-50, -50), item("Z")));
}

TEST_F(WorkspaceTests, SavedPanesComeBackWithTheirWidths)
{
    screenWidth = 4000;
    // The saved widths add up to 600 + 700 + 500 = 1,800; the window is 2 points wider and has two
    // dividers to fit in.
    showWorkspace(1802);
    QVariantList states;
    const QList<std::pair<const char*, int>> saved = {{"A", 600}, {"B", 700}, {"C", 500}};
    for (const auto& [identifier, width] : saved)
        states.append(QVariantMap{{QStringLiteral("displayableItem"), item(QString::fromLatin1(identifier)).archivedData()},
                                  {QStringLiteral("size"), QStringLiteral("{%1, 480}").arg(width)}});
    workspace.orvRestoreUIStateProperties({{ORVDisplayableItemStatesKey, states}});
    EXPECT_EQ(shownItems(), (QStringList{"A", "B", "C"}));
    ASSERT_GE(requiredWidths.size(), 1) << "the widths asked for, the last of the three panes";
    // The minimum goes by the number of panes, 2,046 for three, and not by the saved widths, which
    // add up to less.
    EXPECT_EQ(requiredWidths.last(), 3 * 682);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(ORVMWindowState::positionOfDivider(workspace.splitView(), 0), 600);
    // The saved widths are added up to place the dividers: 600, then 600 + 700 = 1,300. A
    // divider's own width is not added, so it comes off the pane after it.
    EXPECT_EQ(ORVMWindowState::positionOfDivider(workspace.splitView(), 1), 1300);

    QVariantMap encoded;
    workspace.orvEncodeUIStateProperties(encoded);
    const QVariantList written = encoded.value(ORVDisplayableItemStatesKey).toList();
    ASSERT_EQ(written.size(), 3);
    // B therefore comes back as 700 less one divider. The height is the live 500 of the view, not
    // the 480 that was restored.
    EXPECT_EQ(written.at(1).toMap().value(QStringLiteral("size")).toString(),
              QStringLiteral("{%1, 500}").arg(700 - workspace.splitView()->handleWidth()))
        << "the middle pane runs from after divider 0 to divider 1";
    EXPECT_EQ(ORVDisplayableItem::fromArchivedData(written.at(2).toMap().value(QStringLiteral("displayableItem")).toByteArray()),
              item("C"));

    // The same items again: panes and widths stay.
    ASSERT_GE(workspace.panes().size(), 1) << "the first pane";
    // The pointer tells reuse from rebuilding: new panes would show the same identifiers but be
    // other objects.
    Pane* firstPane = workspace.panes().first();
    workspace.orvRestoreUIStateProperties(encoded);
    EXPECT_EQ(workspace.panes().first(), firstPane);
}

TEST_F(WorkspaceTests, UndecodableEntriesAreSkippedWithALogLine)
{
    const QVariantList states = {
        QVariantMap{{QStringLiteral("displayableItem"), QByteArray("not an archive")},
                    {QStringLiteral("size"), QStringLiteral("{300, 400}")}},
        QVariantMap{{QStringLiteral("displayableItem"), item("B").archivedData()}, {QStringLiteral("size"), QStringLiteral("{500, 400}")}},
    };
    // The capture has to exist before the restore, because the message is logged while the entries
    // are being decoded.
    orvtest::LogCapture log;
    workspace.orvRestoreUIStateProperties({{ORVDisplayableItemStatesKey, states}});
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn't decode displayable item from item state")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownItems(), (QStringList{"B"})) << "restored before the window shows: every decodable pane";

    // A second workspace whose single entry fails to decode. The failure must not leave it without
    // a pane, since other code takes panes().first() for granted.
    Workspace empty;
    empty.orvRestoreUIStateProperties(
        {{ORVDisplayableItemStatesKey, QVariantList{QVariantMap{{QStringLiteral("displayableItem"), QByteArray("x")}}}}});
    ASSERT_EQ(empty.panes().size(), 1) << "nothing decoded: one empty pane";
    EXPECT_TRUE(empty.panes().first()->selectedDisplayableItem().isNull());
}

TEST_F(WorkspaceTests, RestoreBeforeShowingBuildsEveryPane)
{
    screenWidth = 100; // a screen far too small, but the view is in no window yet
    QVariantList states;
    for (const char* identifier : {"A", "B", "C", "D"})
        states.append(QVariantMap{{QStringLiteral("displayableItem"), item(QString::fromLatin1(identifier)).archivedData()}});
    // These entries carry no size, and 100 points are fewer than one pane needs, yet all four
    // panes are built: a missing size does not drop an entry.
    workspace.orvRestoreUIStateProperties({{ORVDisplayableItemStatesKey, states}});
    ASSERT_EQ(shownItems(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_TRUE(workspace.panes().at(3)->hasSiblings());
}

// ---- Drag data of a pane's grip ----

TEST_F(WorkspaceTests, DragDataComesInOrderAndOnDemand)
{
    // Must be set before the item is shown, because the page is made, and the hook run, during the
    // navigation below.
    fixture.handler->configure = [](workspacetest::Page* page) { page->exportTypes = {0, 1, 7}; };
    Pane* pane = workspace.panes().isEmpty() ? nullptr : workspace.panes().first();
    (void)workspace.view();
    pane = workspace.panes().first();
    pane->navigateForwardToDisplayableItem(item("A", {{QStringLiteral("name"), QStringLiteral("Checking")}}), false, {});
    // The drag is never started, so the test owns it and deletes it. The mime data belongs to the
    // QDrag and goes with it.
    std::unique_ptr<QDrag> drag(pane->dragWidget()->makeDrag());
    ASSERT_NE(drag, nullptr);
    auto* data = qobject_cast<ORVDisplayableItemLazyMimeData*>(drag->mimeData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(),
              (QStringList{"com.orvworks.tallora.displayable-item", "text/csv", "text/tab-separated-values", "text/plain"}));
    EXPECT_EQ(data->productions(), 0) << "nothing is produced before a receiver asks";
    EXPECT_EQ(ORVDisplayableItem::fromMimeData(data), item("A"));
    // The amount with a comma is quoted here, or it would read as two columns. In the
    // tab-separated text the same amount needs no quotes.
    EXPECT_EQ(QString::fromUtf8(data->data(QStringLiteral("text/csv"))), QStringLiteral("rent,\"1,200.00\"\nfood,310.50\n"));
    EXPECT_EQ(data->text(), QStringLiteral("rent\t1,200.00\nfood\t310.50\n")) << "plain text is the tab-separated text";
    // Three requests were answered: the item, the comma-separated text and the plain text. Listing
    // the formats did not count.
    EXPECT_EQ(data->productions(), 3);
    EXPECT_FALSE(drag->pixmap().isNull());
    QLabel picture;
    picture.setPixmap(drag->pixmap());
    picture.resize(drag->pixmap().size());
    apptest::renderWidget(&picture, QStringLiteral("SourceList/drag-image"));
    // The point held under the cursor is 18 from the left edge and 18 up from the bottom, half of
    // a 36-point icon both ways.
    EXPECT_EQ(drag->hotSpot(), QPoint(18, drag->pixmap().height() - 18));

    // With the hook cleared, the page made for B keeps an empty exportTypes, so it has no text to
    // offer.
    fixture.handler->configure = {};
    pane->navigateForwardToDisplayableItem(item("B"), false, {});
    std::unique_ptr<QDrag> plain(pane->dragWidget()->makeDrag());
    EXPECT_EQ(plain->mimeData()->formats(), (QStringList{"com.orvworks.tallora.displayable-item"})) << "no export delegate: the item only";
}

TEST(DragImageTests, SizeAndAnchorFromIconAndName)
{
    // The width is icon plus name plus 2, rounded up, and the height is that of the taller one. 36
    // + 100.4 + 2 = 138.4 gives 139 by 36. In the last check 24 + 50 + 2 = 76, and the name's 30
    // beats the icon's 24.
    const QSize size = ORVDisplayableItemPresenterContainerViewController::dragImageSize(QSizeF(36, 36), QSizeF(100.4, 17));
    EXPECT_EQ(size, QSize(139, 36));
    EXPECT_EQ(ORVDisplayableItemPresenterContainerViewController::dragImageAnchor(QSizeF(36, 36), size), QPointF(18, 18));
    EXPECT_EQ(ORVDisplayableItemPresenterContainerViewController::dragImageSize(QSizeF(24, 24), QSizeF(50, 30)), QSize(76, 30));
}

} // namespace
