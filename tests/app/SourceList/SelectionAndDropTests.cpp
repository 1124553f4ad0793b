// The multiple-selection item and its page, and the view that takes dragged items.
#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"
#include "SourceList/Views/ORVDraggingDestinationView.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Serves as an ordinary type that is not a selection: for the rows, for the page request that must
// be refused, and for the dragged item.
const QString SelectionTestsAccount = QStringLiteral("com.orvworks.tallora.displayable.account");

// Numbering starts at 1 while list positions start at 0, so for a count of 3 the row at position 2
// is "account-3", named "Account 3". A count of 0 gives an empty list.
QList<ORVDisplayableItem> SelectionTestsRows(int count)
{
    QList<ORVDisplayableItem> rows;
    for (int index = 1; index <= count; ++index)
        rows.append(ORVDisplayableItem(SelectionTestsAccount, QStringLiteral("account-%1").arg(index),
                                       QVariantMap{{QStringLiteral("name"), QStringLiteral("Account %1").arg(index)}}));
    return rows;
}

TEST(MultipleSelectionTests, ItemSaysHowManyAndKeepsTheRows)
{
    // The name lookups at the end go through the shared registry and need this handler; without it
    // they would get the registry's answer for an unknown type.
    ORVDisplayableItemMultipleSelectionFactory::registerPresenterFactory();
    const QList<ORVDisplayableItem> rows = SelectionTestsRows(3);
    const ORVDisplayableItem first = ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(rows);
    // Made from the same rows as the first, to separate the identity of a selection item from its
    // content: the two items differ, yet their rows are equal.
    const ORVDisplayableItem second = ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(rows);
    EXPECT_EQ(first.type(), QStringLiteral("com.orvworks.tallora.displayable.selection"));
    EXPECT_EQ(first.property(QStringLiteral("selectionText")).toString(), QStringLiteral("3 items selected"));
    EXPECT_NE(first, second) << "every selection item has an identifier of its own";
    // The rows are read back out of the item's properties. The optional must be checked before it
    // is dereferenced, hence the assertion.
    const std::optional<QList<ORVDisplayableItem>> kept = ORVDisplayableItemSelection::selectedItems(first);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, rows);
    // Checked apart from the list comparison, so that the survival of a row's properties does not
    // rest on what item equality compares.
    EXPECT_EQ(kept->at(2).property(QStringLiteral("name")).toString(), QStringLiteral("Account 3"));
    EXPECT_EQ(ORVDisplayableItemSelection::selectedItems(second), kept) << "same rows: equal selected items";
    // The order of the rows counts: the same three rows from last to first must not compare equal
    // to the kept ones.
    QList<ORVDisplayableItem> reversed = rows;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_NE(ORVDisplayableItemSelection::selectedItems(
                  ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(reversed)),
              kept);

    const ORVDisplayableItemPresenterFactory& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    EXPECT_EQ(registry.displayNameForDisplayableItem(first, nullptr), QStringLiteral("3 items selected"));
    // A selection item without a text gets the handler's own fallback, which differs from the
    // "Unknown Item" that the registry gives for a type without a handler.
    EXPECT_EQ(registry.displayNameForDisplayableItem(ORVDisplayableItem(first.type(), QStringLiteral("x")), nullptr),
              QStringLiteral("Unknown Selection"));
}

TEST(MultipleSelectionTests, SelectedItemsAreRemovedAndReadStrictly)
{
    // Starts with an unrelated property, to show that setting the rows adds to the map and does
    // not replace it.
    ORVDisplayableItem item(ORVDisplayableItemMultipleSelectionType, QStringLiteral("s"), QVariantMap{{QStringLiteral("other"), 1}});
    ORVDisplayableItemSelection::setSelectedItems(item, SelectionTestsRows(2));
    EXPECT_EQ(item.property(QStringLiteral("other")).toInt(), 1) << "other properties stay";
    // An empty list removes the key instead of storing an empty list, so an item without selected
    // rows looks the same however it came about, and reading it gives no value.
    ORVDisplayableItemSelection::setSelectedItems(item, QList<ORVDisplayableItem>());
    EXPECT_FALSE(item.property(ORVDisplayableItemSelectedItemsKey).isValid());
    EXPECT_FALSE(ORVDisplayableItemSelection::selectedItems(item).has_value());
    // Rows are put back first, so that the nullopt on the next line has something to remove.
    ORVDisplayableItemSelection::setSelectedItems(item, SelectionTestsRows(1));
    ORVDisplayableItemSelection::setSelectedItems(item, std::nullopt);
    EXPECT_FALSE(ORVDisplayableItemSelection::selectedItems(item).has_value());

    // The key is present here but its bytes hold no readable rows. Reading must then give no value
    // at all, not an empty list, and the same goes for an empty byte array.
    for (const QByteArray& junk : {QByteArray("not an archive"), QByteArray()}) {
        ORVDisplayableItem broken(ORVDisplayableItemMultipleSelectionType, QStringLiteral("b"),
                                  QVariantMap{{ORVDisplayableItemSelectedItemsKey, junk}});
        EXPECT_FALSE(ORVDisplayableItemSelection::selectedItems(broken).has_value()) << junk.constData();
    }
}

TEST(MultipleSelectionTests, PageShowsTheTextItHadWhenMade)
{
    // The factory is used directly and not through the registry, so this test does not depend on
    // any registration.
    ORVDisplayableItemMultipleSelectionFactory factory;
    std::unique_ptr<ORVViewController> made(
        factory.makeContentViewControllerForDisplayableItemType(ORVDisplayableItemMultipleSelectionType));
    auto* page = qobject_cast<ORVDisplayableItemSelectionViewController*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(factory.makeContentViewControllerForDisplayableItemType(SelectionTestsAccount), nullptr);
    // The item must be loaded before view() is first called, because the text field takes its text
    // when the view is made. In the other order the field would not show this text.
    page->loadDataForDisplayableItem(
        ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(SelectionTestsRows(3)));
    QWidget* view = page->view();
    view->resize(700, 420);
    EXPECT_EQ(page->textField()->text(), QStringLiteral("3 items selected"));
    EXPECT_DOUBLE_EQ(page->textField()->font().pointSizeF(), 36);
    view->show();
    // The layout settles through posted events after show(), so the field's geometry is read only
    // once they have been handled.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    const QPoint centre = page->textField()->geometry().center();
    // Two pixels of play allow for integer rounding: at 700 by 420 the centre should lie near 350,
    // 210. The field's geometry is relative to its parent, so the comparison counts on the field
    // sitting directly in the view.
    EXPECT_NEAR(centre.x(), view->width() / 2, 2);
    EXPECT_NEAR(centre.y(), view->height() / 2, 2);
    apptest::renderWidget(view, QStringLiteral("SourceList/selection-page"));

    page->loadDataForDisplayableItem(ORVDisplayableItem(ORVDisplayableItemMultipleSelectionType, QStringLiteral("n")));
    EXPECT_EQ(page->selectionText(), QStringLiteral("3 items selected")) << "no text: the previous stays";
    // The page's text and the field's text part here: a later load changes the first to five
    // items, while the field keeps the three it was made with.
    page->loadDataForDisplayableItem(
        ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(SelectionTestsRows(5)));
    EXPECT_EQ(page->selectionText(), QStringLiteral("5 items selected"));
    EXPECT_EQ(page->textField()->text(), QStringLiteral("3 items selected")) << "the line on screen was read when the view was made";
}

// ---- Drop destination ----

class DropFrameDelegate : public ORVDraggingDestinationViewDelegate {
public:
    // Holds one of three answers: a rectangle with a size is the frame to show, an empty rectangle
    // refuses the drop, and no value leaves the view to use its whole area.
    std::optional<QRect> frame;
    int drops = 0;
    bool dragViewPerformDragOperation(ORVDraggingDestinationView*, const ORVDraggingInfo&) override
    {
        ++drops;
        return true;
    }
    // Returns whatever the test has put in the field at that moment, so a test steers the view by
    // changing the frame between two events.
    std::optional<QRect> dragViewDragFrameForDraggingInfo(ORVDraggingDestinationView*, const ORVDraggingInfo&) override { return frame; }
};

// Opens the protected dropEvent to the test and leaves the handling itself unchanged.
class DropTestsView : public ORVDraggingDestinationView {
public:
    void drop(QDropEvent* event) { dropEvent(event); }
};

TEST(DraggingDestinationTests, FrameFollowsTheDelegateAndGoesOnLeave)
{
    DropTestsView view;
    DropFrameDelegate delegate;
    view.setDelegate(&delegate);
    view.resize(400, 300);
    view.show();
    // The item makes its own drag data, so the data carries the type that the view accepts. The
    // events below only point to it, so it has to outlive them all.
    const std::unique_ptr<QMimeData> itemData(ORVDisplayableItem(SelectionTestsAccount, QStringLiteral("a")).makeMimeData());

    delegate.frame = QRect(10, 20, 100, 200);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, itemData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    ASSERT_NE(view.shownDropFrame(), nullptr);
    EXPECT_EQ(view.shownDropFrame()->geometry(), QRect(10, 20, 100, 200));
    apptest::renderWidget(&view, QStringLiteral("SourceList/drop-frame"));

    // Shows that the delegate is asked again on a move and not just on entering: the frame on
    // screen must take the new rectangle.
    delegate.frame = QRect(200, 0, 150, 300);
    QDragMoveEvent move(QPoint(250, 50), Qt::CopyAction, itemData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(view.shownDropFrame()->geometry(), QRect(200, 0, 150, 300)) << "moved with the drag";

    // This sets a value, namely a rectangle of no size, and so means refusal; the reset() further
    // down takes the value away and means the opposite.
    delegate.frame = QRect();
    QDragMoveEvent refused(QPoint(5, 5), Qt::CopyAction, itemData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted()) << "an empty frame: no drop here";
    EXPECT_EQ(view.shownDropFrame(), nullptr);

    delegate.frame.reset();
    QDragMoveEvent whole(QPoint(5, 5), Qt::CopyAction, itemData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &whole);
    ASSERT_NE(view.shownDropFrame(), nullptr);
    // With the view at 400 by 300 and no frame from the delegate, the frame covers all of it.
    EXPECT_EQ(view.shownDropFrame()->geometry(), view.rect()) << "no answer: the whole view";
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.shownDropFrame(), nullptr);

    // The leave has taken the frame away. This move brings it back without a new enter event, so
    // that its removal by the drop can be seen.
    QDragMoveEvent again(QPoint(5, 5), Qt::CopyAction, itemData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &again);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, itemData.get(), Qt::LeftButton, Qt::NoModifier);
    // The application delivers a drop only during a real drag; the view's handler takes it here.
    view.drop(&drop);
    // Only the drop reaches the delegate's perform method; the enter, move and leave events before
    // it must not count.
    EXPECT_EQ(delegate.drops, 1);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(view.shownDropFrame(), nullptr) << "the end of the drag removes it";
}

TEST(DraggingDestinationTests, OtherTypesAreRefused)
{
    ORVDraggingDestinationView view;
    // Its frame has no value, which for an accepted type would mean the whole view. The refusal
    // below therefore comes from the type of the data and not from the delegate.
    DropFrameDelegate delegate;
    view.setDelegate(&delegate);
    view.resize(200, 200);
    QMimeData text;
    text.setText(QStringLiteral("plain words"));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(view.shownDropFrame(), nullptr);
    // The whole list is compared, so accepting a further type would fail here too.
    EXPECT_EQ(ORVDraggingDestinationView::acceptedTypes(), (QStringList{QStringLiteral("com.orvworks.tallora.displayable-item")}));
}

} // namespace
