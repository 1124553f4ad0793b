/*
 * Checks the search field primitive, and in one test the menu button, inside a real window. The
 * window holds a plain line edit above a scroll area, whose root view gives widgets to primitives
 * in sight and takes them away when they are scrolled out, so searchField() can be null depending
 * on the scroll position and the last layout pass. The tests type, click, scroll and move the
 * focus, then compare the primitive, its widget and the bound record. Tests that depend on the
 * focus first wait for the window to become active.
 */
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Controls/ORVMMenuButton.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a field above a scroll area whose root view holds the given primitives.
struct SearchFieldTestsWindow {
    QWidget window;
    // Created without a parent; the window becomes its parent, and deletes it, once the layout
    // takes it in. The same goes for the scroll area.
    QLineEdit* outside = new QLineEdit(QStringLiteral("outside"));
    // Must stay declared above "area": makeScrollArea() writes the new root view into this
    // pointer, and with the order reversed the nullptr here would be assigned afterwards and wipe
    // it out.
    ORVMLayoutRootView* view = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&view);

    explicit SearchFieldTestsWindow(const QList<ORVCLayoutPrimitivePtr>& primitives, QSize size = QSize(300, 300))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(outside);
        layout->addWidget(area);
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives(primitives);
        view->setBackgroundColor(QColor(Qt::white));
        view->setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
        view->setRootPrimitive(stack);
        window.resize(size);
        window.show();
        QApplication::setActiveWindow(&window);
        view->updatePrimitiveLayoutIfNeeded();
        QCoreApplication::sendPostedEvents(); // the scroll area takes the new minimum height
        // The first pass settles the height the content needs, the posted events let the scroll
        // area adopt it, and this pass places the primitives for the final size.
        view->updatePrimitiveLayoutIfNeeded();
    }
    // Waits for the window system and returns false on a timeout, so a test has to assert it
    // before relying on the focus.
    bool active() { return QTest::qWaitForWindowActive(&window); }
};

std::shared_ptr<ORVMLayoutSearchFieldPrimitive> SearchFieldTestsField(bool wantsFirstResponder)
{
    auto field = std::make_shared<ORVMLayoutSearchFieldPrimitive>();
    field->setWantsFirstResponder(wantsFirstResponder);
    field->setPlaceholder(QStringLiteral("Search"));
    return field;
}

} // namespace

TEST(SearchFieldPrimitive, TheFieldWantsTheFocusOnlyWhenTheTextFieldRuleAndTheFlagAgree)
{
    struct SearchFieldTestsWants {
        bool flag;
        bool editable;
        bool enabled;
        bool wants;
    };
    // One row with all three conditions on and one row for each of them switched off, which shows
    // that they are joined by "and".
    const SearchFieldTestsWants cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    for (const SearchFieldTestsWants& wants : cases) {
        ORVMLayoutSearchFieldPrimitive field;
        field.setWantsFirstResponder(wants.flag);
        field.setEditable(wants.editable);
        field.setEnabled(wants.enabled);
        // wantsFirstResponder() is the combined answer; the stored flag alone is read with
        // wantsFirstResponderFlag().
        EXPECT_EQ(field.wantsFirstResponder(), wants.wants) << wants.flag << wants.editable << wants.enabled;
    }
}

TEST(SearchFieldPrimitive, AFieldOutOfTheFocusLoopTakesTheFocusOnCommandOnly)
{
    auto first = MacOSSupportTest::FieldBox::make(QStringLiteral("first"), QSizeF(100, 20), true);
    auto search = SearchFieldTestsField(false);
    auto last = MacOSSupportTest::FieldBox::make(QStringLiteral("last"), QSizeF(100, 20), true);
    // The search field stands between the two boxes, so Tab from the first would reach it next if
    // it were part of the focus loop.
    SearchFieldTestsWindow scene({first, search, last});
    ASSERT_TRUE(scene.active());
    ORVMLayoutSearchField* field = search->searchField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);

    ASSERT_TRUE(scene.view->selectInitialFirstResponder());
    // Sent to whatever has the focus now, because the initial responder was picked by the root
    // view and not by the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->text(), QStringLiteral("last")) << "the focus loop passes over the search field";

    // Qt's focus policy governs Tab and clicks, not a setFocus() call, so a field with NoFocus can
    // still be given the focus by command.
    EXPECT_TRUE(search->makeFirstResponder());
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(scene.view->firstResponderPrimitive(), search.get()) << "the root view knows who edits";
    // This line edit lies outside the root view; focusing it ends the editing. The policy must
    // read NoFocus afterwards, whatever the field did to it while it was edited.
    scene.outside->setFocus();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->focusPolicy(), Qt::NoFocus) << "after editing the field refuses the focus again";

    search->setEnabled(false);
    EXPECT_FALSE(search->makeFirstResponder()) << "a disabled field cannot take the focus";
}

TEST(SearchFieldPrimitive, MakeFirstResponderScrollsTheFieldInAndLoadsIt)
{
    QList<ORVCLayoutPrimitivePtr> primitives;
    // Eight rows of 60 make 480, more than the 200 of the whole window, so the search field after
    // them starts out of sight.
    for (int index = 0; index < 8; ++index)
        primitives.append(MacOSSupportTest::FieldBox::make(QStringLiteral("row%1").arg(index), QSizeF(100, 60), false));
    auto search = SearchFieldTestsField(true);
    primitives.append(search);
    SearchFieldTestsWindow scene(primitives, QSize(300, 200));
    ASSERT_TRUE(scene.active());
    EXPECT_FALSE(search->searchField()) << "placed below the visible part: not loaded";
    // The field has no widget yet, so the call has to scroll it into view and get it loaded before
    // there is anything to focus.
    EXPECT_TRUE(search->makeFirstResponder());
    ASSERT_TRUE(search->searchField());
    EXPECT_TRUE(search->searchField()->hasFocus());
    EXPECT_GT(scene.area->verticalScrollBar()->value(), 0);
}

// A page's header scrolled out of sight and back (a register's page down and up): its search
// field and menu button come back in the widgets they had, showing what changed meanwhile.
TEST(SearchFieldPrimitive, AFieldAndAMenuButtonScrolledAwayComeBackInTheWidgetsTheyHad)
{
    auto search = SearchFieldTestsField(true);
    auto filter = std::make_shared<ORVMLayoutMenuButtonPrimitive>();
    filter->setItems({QStringLiteral("All"), QStringLiteral("Cleared")});
    QList<ORVCLayoutPrimitivePtr> primitives{search, filter};
    // Twelve rows of 60 give 720 of content, enough for the header to leave the window completely
    // at the end of the scroll range.
    for (int index = 0; index < 12; ++index)
        primitives.append(MacOSSupportTest::FieldBox::make(QStringLiteral("row%1").arg(index), QSizeF(100, 60), false));
    SearchFieldTestsWindow scene(primitives, QSize(300, 200));
    ASSERT_TRUE(scene.active());
    // Guarded pointers tell a widget that was put aside from one that was deleted: the primitive's
    // getters return null in both cases, while a QPointer becomes null only when its object is
    // destroyed.
    QPointer<ORVMLayoutSearchField> field = search->searchField();
    QPointer<ORVMMenuButton> button = filter->menuButton();
    ASSERT_TRUE(field && button && button->buttonMenu());
    const QPointer<QMenu> menu = button->buttonMenu();
    // Moving the scroll bar changes the visible part; the layout pass after it makes sure that
    // widgets are loaded and unloaded before the next check.
    const auto scrollTo = [&](int value) {
        scene.area->verticalScrollBar()->setValue(value);
        scene.view->updatePrimitiveLayoutIfNeeded();
    };

    scrollTo(scene.area->verticalScrollBar()->maximum());
    EXPECT_FALSE(search->searchField()) << "out of sight: unloaded";
    EXPECT_FALSE(filter->menuButton());
    ASSERT_TRUE(field && button) << "kept, not destroyed";
    EXPECT_FALSE(field->isVisible());
    // There is no widget at this moment, so the value has to wait in the primitive and be carried
    // over when the widget comes back.
    search->setValue(QStringLiteral("rent"));
    scrollTo(0);
    EXPECT_EQ(search->searchField(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("rent")) << "the value set while away";
    // The widget's link back to its primitive must be in place again, or later typing would have
    // nowhere to go.
    EXPECT_EQ(field->searchFieldPrimitive, search.get());
    EXPECT_EQ(filter->menuButton(), button.data());
    EXPECT_EQ(button->buttonMenu(), menu.data()) << "the same items keep their menu";

    scrollTo(scene.area->verticalScrollBar()->maximum());
    // This time the items change while the button is away. The button must still be the same one,
    // but its menu may be another, so the entries are compared and not the menu pointer.
    filter->setItems({QStringLiteral("All"), QStringLiteral("Uncleared")});
    scrollTo(0);
    ASSERT_EQ(filter->menuButton(), button.data());
    ASSERT_TRUE(button->buttonMenu());
    const QList<QAction*> items = button->buttonMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("Uncleared")) << "items changed while away are shown";
}

TEST(SearchFieldPrimitive, TheSearchGoesOutWhileTypingOrOnReturnAndTheCancelButtonEmptiesIt)
{
    struct SearchFieldTestsSending {
        bool continuously;
        // What the record holds before Return is pressed; an invalid QVariant means that nothing
        // has been written yet.
        QVariant afterTyping;
    };
    for (const SearchFieldTestsSending& sending :
         {SearchFieldTestsSending{true, QStringLiteral("gro")}, SearchFieldTestsSending{false, QVariant()}}) {
        SCOPED_TRACE(sending.continuously);
        auto record = std::make_shared<MacOSSupportTest::Record>();
        auto search = SearchFieldTestsField(true);
        // Set before the field is bound and shown, so the mode holds from the first key on.
        search->updatesContinuously = sending.continuously;
        search->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.searchText"));
        search->setRepresentedObject(orv::variantFromObject(record));
        SearchFieldTestsWindow scene({search});
        ASSERT_TRUE(scene.active());
        ORVMLayoutSearchField* field = search->searchField();
        ASSERT_TRUE(field);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("gro"));
        // With continuous sending the record already has "gro" here; otherwise the key is still
        // missing and value() gives an invalid QVariant.
        EXPECT_EQ(record->values.value(QStringLiteral("searchText")), sending.afterTyping);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(record->values.value(QStringLiteral("searchText")).toString(), QStringLiteral("gro"));

        QToolButton* cancel = field->cancelButton();
        ASSERT_TRUE(cancel);
        // Clicks the real button, so the text is emptied the way a user does it and not through a
        // setter. The record then reads empty in the continuous round and still "gro" in the
        // other, until Return sends the empty text.
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(record->values.value(QStringLiteral("searchText")).toString(), sending.continuously ? QString() : QStringLiteral("gro"))
            << "emptying is typing: it goes out at once only when sending while typing";
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(record->values.value(QStringLiteral("searchText")).toString(), QString()) << "the empty search goes out";
    }
}

TEST(SearchFieldPrimitive, MeasurementAndALayoutFile)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The element's text becomes the value. "find" carries the attributes that are measured and
    // read back, "secure" combines an attribute meant for text fields with a flag that is neither
    // yes nor no, and the last two exist for the picture.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <stack id="root">
          <searchfield id="find" length="20" border="rounded" placeholder="Find" wantsFirstResponder="no">groceries</searchfield>
          <searchfield id="secure" secure="YES" wantsFirstResponder="perhaps">hidden?</searchfield>
          <searchfield id="disabled" enabled="NO">Disabled</searchfield>
          <searchfield id="focused" placeholder="Focused"/>
        </stack>
      </layout>)",
                                                                           QStringLiteral("search.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto get = [&](const QString& id) {
        return std::dynamic_pointer_cast<ORVMLayoutSearchFieldPrimitive>(orv::objectFromVariant(keyed->value(id)));
    };
    const auto find = get(QStringLiteral("find"));
    const auto secure = get(QStringLiteral("secure"));
    const auto disabled = get(QStringLiteral("disabled"));
    const auto focused = get(QStringLiteral("focused"));
    ASSERT_TRUE(find && secure && disabled && focused);
    EXPECT_FALSE(find->wantsFirstResponderFlag());
    EXPECT_TRUE(secure->wantsFirstResponderFlag()) << "anything but YES or NO keeps it on";
    EXPECT_EQ(find->value().toString(), QStringLiteral("groceries"));
    EXPECT_EQ(find->placeholder(), QStringLiteral("Find"));

    ORVCLayoutSizeMetrics metrics;
    // Measured before any window exists. The width of 2000 leaves room for 20 characters, so the
    // result is not cut to the limit.
    find->calculateContentSizeMetrics(metrics, QSizeF(2000, 200));
    const QSizeF empty =
        ORVMLayoutSearchFieldPrimitive::searchFieldSizeForCharacterCount(0, find->font(), ORVMLayoutTextFieldPrimitive::Rounded);
    // The length counts in widths of "M": the expected width is that of a field for no characters
    // plus twenty times "M" in the field's font. The value "groceries" has no part in it, and the
    // tolerance allows for floating-point rounding.
    EXPECT_NEAR(metrics.size.width(), empty.width() + QFontMetricsF(find->font()).horizontalAdvance(QString(20, QLatin1Char('M'))), 0.01);
    EXPECT_GT(empty.width(),
              ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(0, find->font(), ORVMLayoutTextFieldPrimitive::Rounded).width())
        << "the mark and the cancel button take room";

    const auto root = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("root"))));
    ASSERT_TRUE(root);
    SearchFieldTestsWindow scene({root});
    ASSERT_TRUE(scene.active());
    ASSERT_TRUE(secure->searchField() && disabled->searchField() && focused->searchField());
    // The attribute secure="YES" is read without an error but has no effect on this control, so
    // the text shows as typed.
    EXPECT_EQ(secure->searchField()->echoMode(), QLineEdit::Normal) << "a search field is never masked";
    EXPECT_EQ(secure->searchField()->text(), QStringLiteral("hidden?"));
    EXPECT_FALSE(disabled->searchField()->isEnabled());
    focused->searchField()->setFocus();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&scene.window, QStringLiteral("searchfield-states.png")));
}

TEST(SearchFieldPrimitive, SearchesSentWithReturnAreOfferedAgainFromTheSearchMark)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    auto search = SearchFieldTestsField(true);
    // With sending on Return only, the three letters of "gro" cannot go out one by one as searches
    // of their own.
    search->updatesContinuously = false;
    search->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.searchText"));
    search->bindLayoutProperty(QStringLiteral("recentSearches"), QStringLiteral("representedObject.recents"));
    search->setRepresentedObject(orv::variantFromObject(record));
    SearchFieldTestsWindow scene({search});
    ASSERT_TRUE(scene.active());
    ORVMLayoutSearchField* field = search->searchField();
    ASSERT_TRUE(field);
    field->setFocus();
    // The list grows from "gro" to "rent", "gro"; the second "gro" moves to the front instead of
    // being added again, and the empty text changes nothing. That leaves "gro", "rent".
    for (const QString& text : {QStringLiteral("gro"), QStringLiteral("rent"), QStringLiteral("gro"), QString()}) {
        // Without this the next text would be typed behind the previous one; in the last round it
        // leaves the field empty for Return.
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    const QStringList expected{QStringLiteral("gro"), QStringLiteral("rent")};
    EXPECT_EQ(search->recentSearches(), expected) << "newest first, no repeats, no empty search";
    EXPECT_EQ(record->values.value(QStringLiteral("recents")).toStringList(), expected) << "the owner keeps them";

    // The action opens the menu without blocking, so the test can go on to read the entries while
    // it is visible.
    field->searchMarkAction()->trigger();
    QMenu* menu = field->recentSearchesMenu();
    ASSERT_TRUE(menu->isVisible());
    QStringList titles;
    QAction* rent = nullptr;
    for (QAction* item : menu->actions()) {
        // A titled section in a QMenu is a separator that has a text, so being a separator is not
        // enough to tell the plain line from the heading.
        titles.append(item->isSeparator() && item->text().isEmpty() ? QStringLiteral("-") : item->text()); // a section is titled
        if (item->text() == QStringLiteral("rent"))
            rent = item;
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Recent Searches"), QStringLiteral("gro"), QStringLiteral("rent"), QStringLiteral("-"),
                           QStringLiteral("Clear Recent Searches")}));
    ASSERT_TRUE(rent);
    // Closed before the entry is triggered, as it would be after a click.
    menu->hide();
    rent->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("rent"));
    EXPECT_EQ(record->values.value(QStringLiteral("searchText")).toString(), QStringLiteral("rent")) << "choosing sends the search";
    // Choosing an old search counts as sending it, so "rent" moves to the front and "gro" drops to
    // second place.
    EXPECT_EQ(search->recentSearches(), (QStringList{QStringLiteral("rent"), QStringLiteral("gro")}));

    // Clearing is the last entry. Triggering it works on the hidden menu, since an action does not
    // need its menu to be visible.
    menu->actions().last()->trigger();
    EXPECT_TRUE(search->recentSearches().isEmpty());
    menu->hide();
    // Opening the menu again fills it from the list, now empty: one disabled entry remains, with
    // no heading and nothing to clear. The earlier menu pointer is used again, so the field has to
    // keep the same QMenu.
    field->searchMarkAction()->trigger();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(menu->actions().first()->isEnabled()) << "no recent searches";
    menu->hide();

    // Twelve distinct searches keep the ten newest.
    QStringList many;
    for (int index = 0; index < 12; ++index)
        many.append(QStringLiteral("s%1").arg(index));
    // The limit also holds for a list that comes from the model. The front counts as newest, so
    // "s0" to "s9" stay and "s10" and "s11" are cut off.
    ASSERT_TRUE(record->setValueForKeyPath(many, QStringLiteral("recents")));
    EXPECT_EQ(search->recentSearches(), many.mid(0, ORVMLayoutSearchFieldPrimitive::maximumRecentSearches));
}
