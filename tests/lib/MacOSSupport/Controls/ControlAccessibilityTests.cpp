/*
 * Shows layout controls in an ORVMLayoutRootView and reads them back through Qt's QAccessible
 * interfaces, the way a screen reader would. One helper stacks the primitives and runs the layout;
 * another walks from the view to the stack to the element at an index, so the order of the
 * primitives is part of the expectations. The first test compares a table of controls with their
 * role, name, value and state, then changes values and triggers an action on the live widgets. The
 * second types into a panel of fields and checks that a secure field's text appears neither in its
 * own element nor in the panel's.
 */
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutControlAccessibility.h"
#include "MacOSSupport/Controls/ORVMLayoutDateField.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString ControlAccessibilityTestsSecret = QStringLiteral("s3cret-Passw0rd");

// The element of the index-th primitive of the root stack.
QAccessibleInterface* ControlAccessibilityTestsElement(ORVMLayoutRootView& view, int index)
{
    // The root primitive is the view's first child, so the path is view, child 0, child index. A
    // null interface at either of the first two steps yields null instead of a crash here; callers
    // that dereference the result have to be sure that the index exists.
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&view);
    QAccessibleInterface* stack = root ? root->child(0) : nullptr;
    return stack ? stack->child(index) : nullptr;
}

void ControlAccessibilityTestsShow(ORVMLayoutRootView& view, const QList<ORVCLayoutPrimitivePtr>& primitives)
{
    // The stack must be the root primitive, because the element helper counts on exactly one level
    // between the view and the controls.
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives(primitives);
    view.setRootPrimitive(stack);
    // The window grows with the number of controls: the fourteen of the first test give 60 + 36 *
    // 14 = 564 pixels, while a single panel gives 96.
    view.resize(320, 60 + 36 * int(primitives.size()));
    view.show();
    // Callers read elements and widgets right after this call without running the event loop, so
    // the layout pass is requested here.
    view.updatePrimitiveLayoutIfNeeded();
}

// One row of the first test's table. The state is a predicate instead of a complete State value,
// because a row is concerned with just a few of the flags. The text in what is printed with a
// failure, since the loop shares its expectations between the rows.
struct ControlAccessibilityTestsCase {
    const char* what;
    ORVCLayoutPrimitivePtr primitive;
    QAccessible::Role role;
    QString name;
    QString value;
    std::function<bool(const QAccessible::State&)> stateHolds;
};

} // namespace

TEST(ControlAccessibility, EachControlAnswersItsRoleNameValueAndState)
{
    ORVMLayoutControlAccessibility::registerProviders(); // again: nothing doubles

    auto checkbox = std::make_shared<ORVMLayoutCheckboxPrimitive>();
    checkbox->setText(QStringLiteral("Reconciled"));
    checkbox->setValue(ORVMLayoutCheckboxPrimitive::onState);
    auto mixed = std::make_shared<ORVMLayoutCheckboxPrimitive>();
    mixed->setText(QStringLiteral("Cleared"));
    mixed->setValue(ORVMLayoutCheckboxPrimitive::mixedState);
    mixed->setEnabled(false);
    // A radio button counts as chosen when its value equals its selectedValue. Both buttons here
    // hold the group value "month", so Monthly is checked and Weekly, which stands for "week", is
    // not.
    auto monthly = std::make_shared<ORVMLayoutRadioButtonPrimitive>();
    monthly->setText(QStringLiteral("Monthly"));
    monthly->setSelectedValue(QStringLiteral("month"));
    monthly->setValue(QStringLiteral("month"));
    auto weekly = std::make_shared<ORVMLayoutRadioButtonPrimitive>();
    weekly->setText(QStringLiteral("Weekly"));
    weekly->setSelectedValue(QStringLiteral("week"));
    weekly->setValue(QStringLiteral("month"));
    auto save = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Save"), QStringLiteral("save:"));
    save->setEnabled(false);
    auto details = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Details"), QStringLiteral("toggleDetails:"));
    // The disclosure border style is what makes this button checkable: with state 1 it has to
    // report checkable and checked, while the plain Save button must not report checkable.
    details->borderStyle = QStringLiteral("disclosure");
    details->setState(1);
    auto memo = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    memo->setPlaceholder(QStringLiteral("Memo"));
    memo->setValue(QStringLiteral("Rent for May"));
    // This field has no placeholder, so its name is expected to fall back to its value. The memo
    // field above has both and is named by its placeholder.
    auto locked = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    locked->setValue(QStringLiteral("Opening balance"));
    locked->setEditable(false);
    auto due = std::make_shared<ORVMLayoutDatePrimitive>();
    // The format, zone and locale are fixed so that the expected text does not depend on the
    // machine running the test. The element has to speak the formatted date, 2026-03-31, and not
    // the raw date and time.
    due->dateFormatter()->dateFormatter().setDateFormat(QStringLiteral("yyyy-MM-dd"));
    due->dateFormatter()->setCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
    due->setValue(QDateTime(QDate(2026, 3, 31), QTime(12, 0), QTimeZone::utc()));
    auto account = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
    // The invalid QVariant stands for a separator and still takes up an index, so index 2 means
    // "Savings".
    account->setItems(QVariantList{QStringLiteral("Checking"), QVariant(), QStringLiteral("Savings")});
    account->setValueIndex(2);
    // Index 1 is the separator itself. It has no title, so both the name and the value are
    // expected to be empty.
    auto onSeparator = std::make_shared<ORVMLayoutPopUpButtonPrimitive>();
    onSeparator->setItems(QVariantList{QStringLiteral("Checking"), QVariant()});
    onSeparator->setValueIndex(1);
    auto viewMenu = std::make_shared<ORVMLayoutMenuButtonPrimitive>();
    viewMenu->setText(QStringLiteral("View"));
    viewMenu->setItems({QStringLiteral("All"), QStringLiteral("Unpaid")});
    auto search = std::make_shared<ORVMLayoutSearchFieldPrimitive>();
    search->setPlaceholder(QStringLiteral("Search payees"));
    search->setValue(QStringLiteral("grocer"));
    auto busy = std::make_shared<ORVMLayoutActivityPrimitive>();

    using State = QAccessible::State;
    // A row's position is also the index of its element in the stack. Checks further down use the
    // numbers 0 for the check box, 9 for the account pop-up and 13 for the activity, so a row
    // inserted before one of these means adjusting those numbers.
    const QList<ControlAccessibilityTestsCase> cases{
        {"an on check box", checkbox, QAccessible::CheckBox, QStringLiteral("Reconciled"), QStringLiteral("Reconciled"),
         [](const State& s) { return s.checkable && s.checked && !s.checkStateMixed && !s.disabled && s.focusable; }},
        {"a mixed, disabled check box", mixed, QAccessible::CheckBox, QStringLiteral("Cleared"), QStringLiteral("Cleared"),
         [](const State& s) { return s.checkStateMixed && !s.checked && s.disabled; }},
        {"the chosen radio button", monthly, QAccessible::RadioButton, QStringLiteral("Monthly"), QStringLiteral("Monthly"),
         [](const State& s) { return s.checkable && s.checked; }},
        {"another radio button of its group", weekly, QAccessible::RadioButton, QStringLiteral("Weekly"), QStringLiteral("Weekly"),
         [](const State& s) { return s.checkable && !s.checked; }},
        {"a disabled button", save, QAccessible::Button, QStringLiteral("Save"), QStringLiteral("Save"),
         [](const State& s) { return s.disabled && !s.checkable; }},
        {"an open disclosure button", details, QAccessible::Button, QStringLiteral("Details"), QStringLiteral("Details"),
         [](const State& s) { return s.checkable && s.checked; }},
        {"a text field", memo, QAccessible::EditableText, QStringLiteral("Memo"), QStringLiteral("Rent for May"),
         [](const State& s) { return s.editable && !s.readOnly && !s.passwordEdit; }},
        {"a read-only text field", locked, QAccessible::EditableText, QStringLiteral("Opening balance"), QStringLiteral("Opening balance"),
         [](const State& s) { return s.readOnly && !s.editable; }},
        {"a date field", due, QAccessible::EditableText, QStringLiteral("2026-03-31"), QStringLiteral("2026-03-31"),
         [](const State& s) { return s.editable && s.hasPopup; }},
        {"a pop-up", account, QAccessible::ComboBox, QStringLiteral("Savings"), QStringLiteral("Savings"),
         [](const State& s) { return s.hasPopup && !s.disabled; }},
        {"a pop-up on a separator", onSeparator, QAccessible::ComboBox, QString(), QString(), [](const State& s) { return s.hasPopup; }},
        {"a menu button", viewMenu, QAccessible::ButtonMenu, QStringLiteral("View"), QStringLiteral("View"),
         [](const State& s) { return s.hasPopup; }},
        {"a search field", search, QAccessible::EditableText, QStringLiteral("Search payees"), QStringLiteral("grocer"),
         [](const State& s) { return s.editable && !s.passwordEdit; }},
        {"an activity", busy, QAccessible::ProgressBar, QString(), QString(), [](const State& s) { return s.busy && !s.focusable; }},
    };
    // Filled in table order, which is what lets the loop below use one index for both the row and
    // the element.
    QList<ORVCLayoutPrimitivePtr> primitives;
    for (const ControlAccessibilityTestsCase& test : cases)
        primitives.append(test.primitive);
    ORVMLayoutRootView rootView;
    ControlAccessibilityTestsShow(rootView, primitives);

    for (int index = 0; index < cases.size(); ++index) {
        const ControlAccessibilityTestsCase& test = cases.at(index);
        QAccessibleInterface* element = ControlAccessibilityTestsElement(rootView, index);
        // Asserted and not merely expected, because the lines that follow dereference the element.
        ASSERT_TRUE(element) << test.what;
        EXPECT_EQ(element->role(), test.role) << test.what;
        EXPECT_EQ(element->text(QAccessible::Name), test.name) << test.what;
        EXPECT_EQ(element->text(QAccessible::Value), test.value) << test.what;
        EXPECT_TRUE(test.stateHolds(element->state())) << test.what;
        EXPECT_FALSE(element->state().invisible) << test.what;
    }

    // States and values are read when asked.
    checkbox->setValue(ORVMLayoutCheckboxPrimitive::offState);
    // The element is fetched again and no layout pass is requested in between, so the new state
    // must come from the primitive or its widget at the moment of asking.
    EXPECT_FALSE(ControlAccessibilityTestsElement(rootView, 0)->state().checked);
    account->setValueIndex(0);
    EXPECT_EQ(ControlAccessibilityTestsElement(rootView, 9)->text(QAccessible::Value), QStringLiteral("Checking"));

    // A shown control's widget acts for its element: a toggle goes through the primitive.
    QAccessibleActionInterface* actions = ControlAccessibilityTestsElement(rootView, 0)->actionInterface();
    ASSERT_TRUE(actions);
    const QStringList names = actions->actionNames();
    // Either action name is accepted, because which one a check box offers is up to the
    // accessibility interface of its widget. The same preference, toggle before press, picks the
    // action to run below.
    ASSERT_TRUE(names.contains(QAccessibleActionInterface::toggleAction()) || names.contains(QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(checkbox->checkboxWidget());
    // The spy has to exist before the action runs, otherwise a click delivered synchronously would
    // go unseen.
    QSignalSpy clicked(checkbox->checkboxWidget(), &QAbstractButton::clicked);
    actions->doAction(names.contains(QAccessibleActionInterface::toggleAction()) ? QAccessibleActionInterface::toggleAction()
                                                                                 : QAccessibleActionInterface::pressAction());
    // The click may arrive at once or later from the event loop. The count is looked at first
    // because wait() reacts only to signals emitted after it starts and would time out on a click
    // already recorded.
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait());
    // The check box was switched off above, so one click must bring it to on. Checking the
    // primitive and then the element shows that both follow the widget.
    EXPECT_EQ(checkbox->value(), ORVMLayoutCheckboxPrimitive::onState);
    EXPECT_TRUE(ControlAccessibilityTestsElement(rootView, 0)->state().checked);
    QAccessibleActionInterface* busyActions = ControlAccessibilityTestsElement(rootView, 13)->actionInterface();
    // An element without an action interface is treated like one with an empty list, so both
    // satisfy the check that an activity offers neither press nor toggle.
    const QStringList busyNames = busyActions ? busyActions->actionNames() : QStringList();
    EXPECT_FALSE(busyNames.contains(QAccessibleActionInterface::pressAction())
                 || busyNames.contains(QAccessibleActionInterface::toggleAction()))
        << "an activity is not pressed";
}

// Follows two fields from typing to the end of editing. The plain field must give its typed text
// even before the primitive has a value, while the secure one must hold its text internally and
// yet leave it out of its element, its panel and the composed value.
TEST(ControlAccessibility, AFieldGivesWhatIsTypedAndASecureFieldNeverGivesItsText)
{
    auto name = std::make_shared<ORVMLayoutLabelPrimitive>();
    name->setValue(QStringLiteral("Sign in"));
    auto user = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    user->setPlaceholder(QStringLiteral("User name"));
    // With continuous updates off, typed text stays in the widget until editing ends. That opens
    // the gap tested below: the element already says "avery" while the primitive's value is still
    // invalid.
    user->updatesContinuously = false;
    auto password = std::make_shared<ORVMLayoutTextFieldPrimitive>();
    password->setPlaceholder(QStringLiteral("Password"));
    password->secureTextEntry = true;
    auto remember = std::make_shared<ORVMLayoutCheckboxPrimitive>();
    remember->setText(QStringLiteral("Remember me"));
    auto panel = std::make_shared<ORVMLayoutPanelPrimitive>();
    panel->setPrimitives({name, user, password, remember});
    ORVMLayoutRootView view;
    ControlAccessibilityTestsShow(view, {panel});

    ORVMLayoutTextField* userWidget = user->textField();
    ORVMLayoutTextField* passwordWidget = password->textField();
    ASSERT_TRUE(userWidget && passwordWidget);
    QTest::keyClicks(userWidget, QStringLiteral("avery"));
    QTest::keyClicks(passwordWidget, ControlAccessibilityTestsSecret);
    // Proves that the password really arrived. Without this, the checks that it appears nowhere
    // would also pass for an empty field.
    ASSERT_EQ(password->secureText(), ControlAccessibilityTestsSecret);
    EXPECT_FALSE(user->value().isValid()) << "editing has not ended";

    QAccessibleInterface* panelElement = ControlAccessibilityTestsElement(view, 0);
    ASSERT_TRUE(panelElement);
    // The children keep the order given to setPrimitives: the label is 0, the user name 1, the
    // password 2 and the check box 3.
    ASSERT_EQ(panelElement->childCount(), 4);
    QAccessibleInterface* userElement = panelElement->child(1);
    EXPECT_EQ(userElement->text(QAccessible::Value), QStringLiteral("avery")) << "what the field shows while it is edited";
    EXPECT_EQ(userElement->text(QAccessible::Name), QStringLiteral("User name"));

    QAccessibleInterface* passwordElement = panelElement->child(2);
    EXPECT_EQ(passwordElement->role(), QAccessible::EditableText);
    EXPECT_TRUE(passwordElement->state().passwordEdit);
    EXPECT_EQ(passwordElement->text(QAccessible::Value), QString());
    EXPECT_EQ(passwordElement->text(QAccessible::Name), QStringLiteral("Password"));
    // The panel's value joins its children's contributions with single spaces: the label's text,
    // the typed user name and the check box title. The password is skipped as a whole, so no
    // double space hints at its place.
    EXPECT_EQ(panelElement->text(QAccessible::Value), QStringLiteral("Sign in avery Remember me")) << "the password adds nothing";
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help}) {
        EXPECT_FALSE(passwordElement->text(kind).contains(ControlAccessibilityTestsSecret)) << kind;
        EXPECT_FALSE(panelElement->text(kind).contains(ControlAccessibilityTestsSecret)) << kind;
    }
    // The secure field gives the composition no value at all, which is different from an empty
    // string and lets the panel leave it out.
    EXPECT_EQ(ORVMLayoutAccessibility::valueForComposition(password.get()), std::nullopt);

    // Once editing ends the value is the field's; a password set in code stays unsaid too.
    QTest::keyClick(userWidget, Qt::Key_Return);
    EXPECT_EQ(user->value().toString(), QStringLiteral("avery"));
    EXPECT_EQ(ORVMLayoutAccessibility::value(user.get()), QStringLiteral("avery"));
    // This primitive was never put into a view, so there is no widget to mask the text and the
    // answer has to come from the primitive alone. It has no placeholder either: the fallback from
    // name to value, seen with the read-only field in the first test, must not hand out the secure
    // text here.
    ORVMLayoutTextFieldPrimitive unshown;
    unshown.secureTextEntry = true;
    unshown.setSecureText(ControlAccessibilityTestsSecret);
    EXPECT_EQ(ORVMLayoutAccessibility::value(&unshown), QString());
    EXPECT_EQ(ORVMLayoutAccessibility::name(&unshown), QString());
}
