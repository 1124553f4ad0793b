/*
 * Checks the pop-up button primitive and the menus built from layout files. The pop-up tests
 * select by value and by index, let items and values arrive through bindings, and follow a user's
 * choice back into the record and on to the owner's action. The menu test parses XML in which a
 * test element takes the finished menu, then emits aboutToShow by hand so that the items are
 * validated against the responder of the focused window. That test element hands its menus over
 * through a static pointer, which must be set for the duration of the parse and cleared after it.
 */
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuBuilders.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Held as qint64, the type of the index column in the selection table below.
constexpr qint64 PopUpButtonTestsNone = ORVMLayoutPopUpButtonPrimitive::NotFound;

// Takes "accountChosen:" and counts it.
class PopUpButtonTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    PopUpButtonTestsOwner()
    {
        addAction(QStringLiteral("accountChosen:"), [this](QObject*) { ++choices; });
    }
    int choices = 0;
};

// Counts the change notices of one key.
class PopUpButtonTestsObserver : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override { ++notices; }
    int notices = 0;
};

// Shows the primitives in one stack and lays out at once, so that popUpButton() has a widget to
// return when this comes back. The caller keeps the view, and the widget pointers it fetches are
// good only while that view lives.
void PopUpButtonTestsShow(ORVMLayoutRootView& view, const QList<ORVCLayoutPrimitivePtr>& primitives)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives(primitives);
    view.setBackgroundColor(QColor(Qt::white));
    view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
    view.setRootPrimitive(stack);
    view.resize(260, 220);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
}

// A nullptr title becomes an invalid QVariant, the marker for a separator. The marker takes up an
// index of its own: {"Cash", nullptr, "Checking"} puts "Checking" at 2.
QVariantList PopUpButtonTestsItems(std::initializer_list<const char*> titles)
{
    QVariantList items;
    for (const char* title : titles)
        items.append(title ? QVariant(QString::fromLatin1(title)) : QVariant());
    return items;
}

} // namespace

TEST(PopUpButtonPrimitive, SelectionByValueAndByIndex)
{
    // "given" is set under the key "valueIndex" or "value", depending on byIndex; "index" and
    // "value" are what the primitive must report afterwards.
    struct PopUpButtonTestsSelection {
        const char* name;
        bool allowsEmpty;
        bool byIndex;
        QVariant given;
        qint64 index;
        QVariant value;
    };
    // The separator sits at index 2, so "Savings" is expected at 3 and not at 2.
    const QVariantList items = PopUpButtonTestsItems({"Cash", "Checking", nullptr, "Savings"});
    // Index and value can part ways. "Brokerage" matches nothing: with empty selection allowed the
    // index is NotFound while value() still returns "Brokerage"; without it the result is index 0
    // and "Cash". Index 9 lies beyond the four items and is reported as 9, with value() falling
    // back to the stored "Stored". A nil index clears the selection but leaves that stored value
    // readable.
    const PopUpButtonTestsSelection cases[] = {
        {"a value among the items", false, false, QStringLiteral("Savings"), 3, QStringLiteral("Savings")},
        {"a value matching nothing falls back to the first item", false, false, QStringLiteral("Brokerage"), 0, QStringLiteral("Cash")},
        {"a value matching nothing selects none when allowed", true, false, QStringLiteral("Brokerage"), PopUpButtonTestsNone,
         QStringLiteral("Brokerage")},
        {"a nil value clears the selection", true, false, QVariant(), PopUpButtonTestsNone, QVariant()},
        {"a nil value without empty selection is the first item", false, false, QVariant(), 0, QStringLiteral("Cash")},
        {"an index", false, true, qint64(1), 1, QStringLiteral("Checking")},
        {"an index beyond the items keeps the stored value", false, true, qint64(9), 9, QStringLiteral("Stored")},
        {"a nil index clears under the same rule", true, true, QVariant(), PopUpButtonTestsNone, QStringLiteral("Stored")},
    };
    for (const PopUpButtonTestsSelection& selection : cases) {
        SCOPED_TRACE(selection.name);
        ORVMLayoutPopUpButtonPrimitive popUp;
        popUp.setAllowsEmptySelection(selection.allowsEmpty);
        // "Stored" matches none of the items, and setItems() must not replace it: the rows with
        // index 9 and with a nil index read it back.
        if (selection.byIndex)
            popUp.setValue(QStringLiteral("Stored")); // before the items: only stored
        popUp.setItems(items);
        // Going through the key lets an invalid QVariant stand for nil in both columns, and the
        // returned bool shows that the key was accepted.
        ASSERT_TRUE(popUp.setValueForKey(selection.given, selection.byIndex ? QStringLiteral("valueIndex") : QStringLiteral("value")));
        EXPECT_EQ(popUp.valueIndex(), selection.index);
        EXPECT_EQ(popUp.value(), selection.value);
        // Reading through the key has to give the same answer as the getter, including the
        // fallback to the first item.
        EXPECT_EQ(popUp.valueForKey(QStringLiteral("value")), selection.value);
    }
}

TEST(PopUpButtonPrimitive, ItemsThatArriveAfterTheValueSelectItsItem)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("account"), QStringLiteral("Savings"));
    record->values.insert(QStringLiteral("accounts"), PopUpButtonTestsItems({"Cash", "Checking", "Savings"}));
    ORVMLayoutRootView view;
    auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
    // The value binding is made first, so the value arrives before the items.
    popUp->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.account"));
    popUp->bindLayoutProperty(QStringLiteral("items"), QStringLiteral("representedObject.accounts"));
    // Both key paths start at representedObject, so this is the moment when the bindings have a
    // record to read from.
    popUp->setRepresentedObject(orv::variantFromObject(record));
    PopUpButtonTestsShow(view, {popUp});
    // "Savings" is the third of the three accounts, hence 2; had the value been matched just once,
    // before the items came, it would have found nothing.
    EXPECT_EQ(popUp->valueIndex(), 2);
    ORVMLayoutPopUpButton* widget = popUp->popUpButton();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->currentText(), QStringLiteral("Savings"));

    // New items without the value: the selection falls back to the first item.
    ASSERT_TRUE(record->setValueForKeyPath(PopUpButtonTestsItems({"Visa", "Loan"}), QStringLiteral("accounts")));
    // "Savings" is not among "Visa" and "Loan", and this pop-up was not told to allow an empty
    // selection, so the first item takes over.
    EXPECT_EQ(popUp->valueIndex(), 0);
    EXPECT_EQ(widget->currentText(), QStringLiteral("Visa"));
    // Two entries and not five: the new items replace the old ones in the widget instead of being
    // appended.
    EXPECT_EQ(widget->count(), 2);

    // A value from the model selects its item in the shown widget.
    ASSERT_TRUE(record->setValueForKeyPath(QStringLiteral("Loan"), QStringLiteral("account")));
    EXPECT_EQ(popUp->valueIndex(), 1);
    EXPECT_EQ(widget->currentIndex(), 1);
}

TEST(PopUpButtonPrimitive, AChoiceWritesIndexAndValueAndSendsTheAction)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    auto owner = std::make_shared<PopUpButtonTestsOwner>();
    ORVMLayoutRootView view;
    view.setPrimitiveOwner(owner);
    auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
    // The separator at index 1 counts as a row in the widget as well, so "Checking" is 2 in the
    // primitive and in the combo box alike.
    popUp->setItems(PopUpButtonTestsItems({"Cash", nullptr, "Checking", "Savings"}));
    popUp->buttonAction = QStringLiteral("accountChosen:");
    // Index and value are bound to separate entries of a record that starts empty, so the 2 and
    // the "Checking" found there later come from the choice.
    popUp->bindLayoutProperty(QStringLiteral("valueIndex"), QStringLiteral("representedObject.index"));
    popUp->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.account"));
    popUp->setRepresentedObject(orv::variantFromObject(record));
    PopUpButtonTestsShow(view, {popUp});
    ORVMLayoutPopUpButton* widget = popUp->popUpButton();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->count(), 4);
    EXPECT_EQ(widget->itemText(1), QString()) << "the null marker is a separator";

    PopUpButtonTestsObserver valueObserver;
    // Added after the view is shown, so that changes made during the set-up are not counted.
    popUp->addObserver(&valueObserver, QStringLiteral("value"));
    // The user chooses the third entry in the list.
    widget->setCurrentIndex(2);
    emit widget->activated(2);
    EXPECT_EQ(popUp->valueIndex(), 2);
    EXPECT_EQ(record->values.value(QStringLiteral("index")).toLongLong(), 2);
    EXPECT_EQ(record->values.value(QStringLiteral("account")).toString(), QStringLiteral("Checking"));
    EXPECT_EQ(owner->choices, 1);
    // A lower bound, because what matters is that the value's observers hear of the choice, not
    // how many notices it takes.
    EXPECT_GE(valueObserver.notices, 1) << "observers of the value hear a change of the index";
    // The observer is a local registered by address and is destroyed before popUp, so it has to be
    // taken off first. The result also confirms that it was still registered.
    EXPECT_TRUE(popUp->removeObserver(&valueObserver, QStringLiteral("value")));
}

TEST(PopUpButtonPrimitive, TypingTheStartOfATitleSelectsItsItem)
{
    auto record = std::make_shared<MacOSSupportTest::Record>();
    ORVMLayoutRootView view;
    auto popUp = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
    popUp->setItems(PopUpButtonTestsItems({"Cash", "Checking", "Savings"}));
    popUp->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.account"));
    popUp->setRepresentedObject(orv::variantFromObject(record));
    PopUpButtonTestsShow(view, {popUp});
    ORVMLayoutPopUpButton* widget = popUp->popUpButton();
    ASSERT_TRUE(widget);
    // The list stays closed; the key goes to the combo box itself. "Savings" is the one title
    // starting with S, so a single key is enough, whereas C would fit both "Cash" and "Checking".
    // The selection must reach the record just as a choice from the list does.
    QTest::keyClick(widget, Qt::Key_S);
    EXPECT_EQ(popUp->valueIndex(), 2);
    EXPECT_EQ(record->values.value(QStringLiteral("account")).toString(), QStringLiteral("Savings"));
}

TEST(PopUpButtonPrimitive, EmptySelectionRulesAndTitles)
{
    // No view is involved in this test: the selection rules and the titles belong to the primitive
    // and hold without a widget.
    ORVMLayoutPopUpButtonPrimitive popUp;
    EXPECT_EQ(popUp.value(), QVariant()) << "no items: the stored value";
    popUp.setValue(QStringLiteral("Cash"));
    EXPECT_EQ(popUp.value().toString(), QStringLiteral("Cash"));
    popUp.setAllowsEmptySelection(true);
    popUp.setItems(PopUpButtonTestsItems({"Visa", "Loan"}));
    // Index 0 lies within the two new items, so replacing the items does not clear the selection,
    // although "Cash" matches neither of them.
    EXPECT_EQ(popUp.valueIndex(), 0) << "a selection that still fits the new items stays";
    // Setting the value does search the items. "Cash" is not found, and with empty selection
    // allowed the index becomes NotFound.
    popUp.setValue(QStringLiteral("Cash"));
    EXPECT_EQ(popUp.valueIndex(), PopUpButtonTestsNone);
    // NotFound is not a permitted state once empty selection is off, so the setter itself has to
    // move the selection, with no new value or items given.
    popUp.setAllowsEmptySelection(false);
    EXPECT_EQ(popUp.valueIndex(), 0) << "turning empty selection off selects the first item";

    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("name"), QStringLiteral("Brokerage"));
    ORVMLayoutPopUpButtonPrimitive titled;
    titled.titleKeyPath = QStringLiteral("name");
    // Three kinds of item under one key path: an object that has the key, the separator marker,
    // and a map without it. They give "Brokerage", "-" and an empty string, so the titles stay in
    // step with the item indexes.
    titled.setItems(QVariantList{orv::variantFromObject(record), QVariant(), QVariantMap{{QStringLiteral("other"), 1}}});
    EXPECT_EQ(titled.itemTitles(), (QStringList{QStringLiteral("Brokerage"), QStringLiteral("-"), QString()}))
        << "a key path yielding nothing gives an empty title";
    ORVMLayoutPopUpButtonPrimitive untitled;
    // Without a key path the item itself is turned into its title, so the number 42 reads "42".
    untitled.setItems(QVariantList{42, QStringLiteral("Cash")});
    EXPECT_EQ(untitled.itemTitles(), (QStringList{QStringLiteral("42"), QStringLiteral("Cash")}));
}

TEST(PopUpButtonPrimitive, APreferredLengthWidensToATextFieldOfThatLength)
{
    // The same font goes to the pop-up and to the static size functions, so both sides of the
    // comparisons measure the same glyphs.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    ORVMLayoutPopUpButtonPrimitive popUp;
    popUp.setFont(font);
    popUp.setItems(PopUpButtonTestsItems({"A", "Much longer title"}));
    ORVCLayoutSizeMetrics fitted;
    // The available size of 1000 by 1000 is far more than the titles need, so the result is the
    // pop-up's own wish and not the limit.
    popUp.calculateContentSizeMetrics(fitted, QSizeF(1000, 1000));
    const QSizeF shortOnly = ORVMLayoutPopUpButtonPrimitive::popUpButtonSizeForItems({QStringLiteral("A")}, 0, font);
    EXPECT_GT(fitted.size.width(), shortOnly.width()) << "as wide as the widest title needs";
    // The length counts characters, as in a text field: the pop-up must become at least as wide as
    // a square-bordered field for 20 characters.
    popUp.setPreferredLength(20);
    ORVCLayoutSizeMetrics wide;
    popUp.calculateContentSizeMetrics(wide, QSizeF(1000, 1000));
    EXPECT_GE(wide.size.width(),
              ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(20, font, ORVMLayoutTextFieldPrimitive::Square).width());
    ORVCLayoutSizeMetrics clamped;
    // Less room than the content needs in either direction, so the metrics come back as exactly
    // the 50 by 10 on offer.
    popUp.calculateContentSizeMetrics(clamped, QSizeF(50, 10));
    EXPECT_EQ(clamped.size, QSizeF(50, 10));
}

namespace {

// A parent element that takes menus, for the menu elements to hand theirs to.
class PopUpButtonTestsMenuHolder : public ORVCLayoutXMLObjectBuilder, public ORVMLayoutMenuTaking {
public:
    // The reader creates the holder during the parse and the test has no other way to reach it,
    // hence a static. It points to a list owned by the test; while it is null, menus are refused.
    static inline QList<QMenu*>* taken = nullptr;
    // Returning true takes over the menu, so whoever reads the list has to delete it. With no list
    // the menu is left alone and false tells the caller that nobody took it.
    bool addMenu(QMenu* menu) override
    {
        if (taken)
            taken->append(menu);
        return taken != nullptr;
    }
};

class PopUpButtonTestsMenuOwner : public ORVMResponder {
public:
    PopUpButtonTestsMenuOwner()
    {
        // The second lambda is the validator. It reads canReconcile each time it is asked, so a
        // test can flip the flag without registering the action again. "exportCSV:" is registered
        // without a validator.
        addAction(
            QStringLiteral("reconcile:"), [this](QObject*) { ++reconciled; }, [this](const ORVMValidationItem&) { return canReconcile; });
        addAction(QStringLiteral("exportCSV:"), [](QObject*) {});
    }
    bool canReconcile = false;
    int reconciled = 0;
};

} // namespace

TEST(LayoutMenus, MenusAreBuiltFromTheirElementsAndValidatedThroughTheActionRouter)
{
    ORVMLayoutElements::initializeMacLayout();
    // The factory returns a new holder on every call. The registration is not undone at the end of
    // the test, but a holder created later refuses menus because "taken" is null by then.
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("popup-tests-menu-holder"),
                                                     [] { return std::make_unique<PopUpButtonTestsMenuHolder>(); });
    QList<QMenu*> taken;
    PopUpButtonTestsMenuHolder::taken = &taken;
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // Each odd element stands for one rule: "untitled" has an empty title, "Formats" is a menu
    // inside an item and becomes its submenu, "unhandled" names an action that no responder here
    // has, and "orphan" sits directly under the layout, where no parent takes menus.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <popup-tests-menu-holder>
          <menu id="actions" title="Actions">
            <menu-item id="reconcile" title="Reconcile" action="reconcile:" key="r"/>
            <menu-separator/>
            <menu-item id="untitled" title="" action="reconcile:"/>
            <menu-item title="Export">
              <menu title="Formats">
                <menu-item id="csv" title="CSV" action="exportCSV:" key="E"/>
                <menu-item id="unhandled" title="QIF" action="exportQIF:"/>
              </menu>
            </menu-item>
          </menu>
        </popup-tests-menu-holder>
        <menu id="orphan" title="Nobody takes me"><menu-item title="Lost"/></menu>
      </layout>)",
                                                                           QStringLiteral("menus.layout"), &error);
    // Cleared before the first assertion that could leave the test, so the static does not go on
    // pointing to a local list that is gone.
    PopUpButtonTestsMenuHolder::taken = nullptr;
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    // One menu and not three: "Formats" goes to its own item, and "orphan" is outside the holder.
    ASSERT_EQ(taken.size(), 1);
    // The holder accepted the menu, so the test now owns it. The item pointers fetched below are
    // borrowed and good only while it lives.
    std::unique_ptr<QMenu> menu(taken.first());
    EXPECT_EQ(menu->title(), QStringLiteral("Actions"));
    const QList<QAction*> items = menu->actions();
    // Five elements were written, counting the separator and the nested item's submenu as one;
    // what remains is "Reconcile", the separator and "Export", in that order.
    ASSERT_EQ(items.size(), 3) << "an item without a title yields nothing";
    EXPECT_EQ(items[0]->text(), QStringLiteral("Reconcile"));
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_TRUE(items[2]->menu());
    const QList<QAction*> formats = items[2]->menu()->actions();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E"))) << "an upper-case key adds shift";
    // The results hold guarded pointers, which become null when the menu or action is deleted.
    // That is why a dropped menu can be checked below: a null pointer comes back whether the entry
    // is missing or its object is gone.
    EXPECT_EQ(qvariant_cast<QPointer<QMenu>>(keyed->value(QStringLiteral("actions"))).data(), menu.get());
    EXPECT_FALSE(qvariant_cast<QPointer<QAction>>(keyed->value(QStringLiteral("untitled"))));
    EXPECT_FALSE(qvariant_cast<QPointer<QMenu>>(keyed->value(QStringLiteral("orphan")))) << "a menu nobody takes is dropped";

    // Validation along the chain of the focus widget.
    PopUpButtonTestsMenuOwner responder;
    QWidget window;
    auto* focus = new QWidget(&window);
    focus->setFocusPolicy(Qt::StrongFocus);
    // The responder belongs to the window while the focus goes to a child, so finding it takes a
    // walk from the focus widget up through its parents.
    ORVMActionRouter::setResponderForWidget(&window, &responder);
    window.show();
    // The focus widget is defined for the active window, so the window is shown and activated
    // before the child asks for the focus.
    QApplication::setActiveWindow(&window);
    focus->setFocus();
    struct PopUpButtonTestsValidation {
        bool canReconcile;
        bool reconcileEnabled;
    };
    // The round that enables the item comes last on purpose: the trigger after the loop needs it
    // enabled, since a disabled QAction ignores trigger().
    for (const PopUpButtonTestsValidation& validation :
         {PopUpButtonTestsValidation{false, false}, PopUpButtonTestsValidation{true, true}}) {
        responder.canReconcile = validation.canReconcile;
        // Validation happens when a menu is about to show. Emitting the signal avoids opening the
        // menu, and the submenu has a signal of its own, so it is asked separately.
        emit menu->aboutToShow();
        emit items[2]->menu()->aboutToShow();
        EXPECT_EQ(items[0]->isEnabled(), validation.reconcileEnabled);
        EXPECT_TRUE(formats[0]->isEnabled()) << "handled without a validator";
        EXPECT_FALSE(formats[1]->isEnabled()) << "nobody handles it";
    }
    items[0]->trigger();
    EXPECT_EQ(responder.reconciled, 1) << "an item's action goes along the chain";
    // Takes the registration back while window and responder both still exist.
    ORVMActionRouter::setResponderForWidget(&window, nullptr);
}

TEST(PopUpButtonPrimitive, ALayoutFileBuildsPopUpsAndTheyAreDrawnInTheirStates)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // "account" gets its items and value through bindings; the other three are declared without
    // items and receive them in code further down.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <stack id="root">
          <popup id="account" buttonAction="accountChosen:" preferredLength="14" titleKeyPath="name">
            <bind field="items" keypath="representedObject.accounts"/>
            <bind field="value" keypath="representedObject.account"/>
          </popup>
          <popup id="disabled" enabled="NO"/>
          <popup id="focused"/>
          <popup id="empty"/>
        </stack>
      </layout>)",
                                                                           QStringLiteral("popups.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    // A missing id or an object of another type gives a null pointer, so the single assertion
    // below covers all four lookups.
    const auto get = [&](const QString& id) {
        return std::dynamic_pointer_cast<ORVMLayoutPopUpButtonPrimitive>(orv::objectFromVariant(keyed->value(id)));
    };
    const auto account = get(QStringLiteral("account"));
    const auto disabled = get(QStringLiteral("disabled"));
    const auto focused = get(QStringLiteral("focused"));
    const auto empty = get(QStringLiteral("empty"));
    ASSERT_TRUE(account && disabled && focused && empty);
    EXPECT_EQ(account->buttonAction, QStringLiteral("accountChosen:"));
    EXPECT_EQ(account->preferredLength(), 14u);
    EXPECT_EQ(account->titleKeyPath, QStringLiteral("name"));
    EXPECT_FALSE(disabled->isEnabled());

    QVariantList accounts;
    for (const char* name : {"Cash", "Checking", "Savings"})
        accounts.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)}});
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("accounts"), accounts);
    // The value is the whole second map and not its title, so it is matched against the items
    // themselves; "name" serves only for display. The match is index 1, shown as "Checking".
    record->values.insert(QStringLiteral("account"), accounts[1]);
    account->setRepresentedObject(orv::variantFromObject(record));
    disabled->setItems(PopUpButtonTestsItems({"Disabled"}));
    focused->setItems(PopUpButtonTestsItems({"Focused"}));
    // Has to be on before the value is set, or "No such item" would fall back to the first item
    // and the empty state would not be drawn.
    empty->setAllowsEmptySelection(true);
    empty->setItems(PopUpButtonTestsItems({"Nothing chosen"}));
    empty->setValue(QStringLiteral("No such item"));

    ORVMLayoutRootView view;
    PopUpButtonTestsShow(view,
                         {std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("root"))))});
    ASSERT_TRUE(account->popUpButton() && disabled->popUpButton() && focused->popUpButton() && empty->popUpButton());
    EXPECT_EQ(account->valueIndex(), 1);
    EXPECT_EQ(account->popUpButton()->currentText(), QStringLiteral("Checking"));
    EXPECT_FALSE(disabled->popUpButton()->isEnabled());
    // QComboBox uses -1 for no current entry, so the primitive's empty selection has to arrive in
    // the widget as that.
    EXPECT_EQ(empty->popUpButton()->currentIndex(), -1) << "no item is shown selected";
    // A control has the focus only in the active window, so this comes before setFocus() for the
    // picture to include the focused state.
    QApplication::setActiveWindow(&view);
    focused->popUpButton()->setFocus();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("popup-states.png")));
}
