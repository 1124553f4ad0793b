/*
 * Sends keys, wheel events and new sizes to buttons, pop-ups, a page controller and a text field,
 * and checks focus, selection and size hints. The keyboard tests wait until their window is
 * active, because Qt gives a widget keyboard focus only there. A choice typed into the pop-up is
 * followed along two paths: a named action that reaches the responder set for the window, and a
 * binding that writes the index into a record. The page and text field tests need no window and
 * call the widgets directly.
 */
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Bindings/ORVMBinding.h"
#include "MacOSSupport/Controls/ORVMKeyboardControls.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Counts deliveries of one action. The name registered here has to match the string the pop-up is
// given as its action, since the two are connected by name alone.
class KeyboardControlsTestsResponder : public ORVMResponder {
public:
    KeyboardControlsTestsResponder()
    {
        addAction(QStringLiteral("chooseAccount:"), [this](QObject*) { ++chosen; });
    }
    int chosen = 0;
};

// A window with a button and a pop-up between two line edits. Qt's default Tab order follows the
// order of creation, so the order of these members is the order the tests step through. The window
// is declared first because the children take it as their parent, and it deletes them.
struct KeyboardControlsTestsWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    ORVMButton* button = new ORVMButton(QStringLiteral("Pay"), &window);
    ORVMPopupButton* popup = new ORVMPopupButton(&window);
    QLineEdit* after = new QLineEdit(&window);

    KeyboardControlsTestsWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget :
             {static_cast<QWidget*>(before), static_cast<QWidget*>(button), static_cast<QWidget*>(popup), static_cast<QWidget*>(after)})
            layout->addWidget(widget);
        // Two titles share "Ch", so a search needs a third letter to tell them apart, and one
        // begins with an accented letter.
        popup->addItems({QStringLiteral("Checking"), QStringLiteral("Chase Card"), QStringLiteral("Épargne"), QStringLiteral("Savings")});
        window.resize(220, 160);
        window.show();
        // This merely asks for activation; each test still has to wait until the window is active
        // before it moves the focus.
        window.activateWindow();
    }
};

} // namespace

TEST(KeyboardControls, TabStopsAtFlaggedButtonsThatAreShownAndEnabled)
{
    struct KeyboardControlsTestsStop {
        const char* what;
        bool flag;
        bool enabled;
        bool hidden;
        bool stops;
    };
    const KeyboardControlsTestsStop stops[] = {
        {"flagged", true, true, false, true},
        {"flagged but disabled", true, false, false, false},
        {"flagged but hidden", true, true, true, false},
        {"not flagged", false, true, false, false},
    };
    for (const KeyboardControlsTestsStop& stop : stops) {
        SCOPED_TRACE(stop.what);
        // A new window for each case, so that focus and flags do not carry over.
        KeyboardControlsTestsWindow scene;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
        // The pop-up is taken out of the Tab chain, so a Tab that skips the button has to land on
        // the last line edit, as checked below.
        scene.popup->setCanBecomeKeyView(false);
        scene.popup->setFocusPolicy(Qt::NoFocus);
        scene.button->setCanBecomeKeyView(stop.flag);
        if (!stop.flag)
            scene.button->setFocusPolicy(Qt::NoFocus); // as a platform whose buttons take no Tab
        scene.button->setEnabled(stop.enabled);
        scene.button->setVisible(!stop.hidden);
        // The getter reports whether the button can take the focus now, not just the stored flag:
        // a flagged button that is disabled or hidden answers false.
        EXPECT_EQ(scene.button->canBecomeKeyView(), stop.stops);
        scene.before->setFocus();
        QTest::keyClick(scene.before, Qt::Key_Tab);
        EXPECT_EQ(scene.button->hasFocus(), stop.stops);
        EXPECT_EQ(scene.after->hasFocus(), !stop.stops);
    }
}

TEST(KeyboardControls, SpacePressesAButtonAndTabMovesOn)
{
    KeyboardControlsTestsWindow scene;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    scene.button->setCanBecomeKeyView(true);
    scene.popup->setCanBecomeKeyView(true);
    QSignalSpy clicked(scene.button, &QPushButton::clicked);
    scene.button->setFocus();
    // Letters go to a button that has the focus, to show that key presses as such do not click it.
    QTest::keyClicks(scene.button, QStringLiteral("xq"));
    EXPECT_EQ(clicked.size(), 0) << "letters do nothing";
    QTest::keyClick(scene.button, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 1);
    QTest::keyClick(scene.button, Qt::Key_Tab);
    EXPECT_TRUE(scene.popup->hasFocus());
    QTest::keyClick(scene.popup, Qt::Key_Backtab);
    EXPECT_TRUE(scene.button->hasFocus());
}

// Typed letters add up to one search string, and the first title that starts with it is selected.
// An action is sent when the selection moves, not for each key: "cha" is three keys but one
// choice, because "c" and "ch" still match the selected Checking.
TEST(KeyboardControls, TypingSelectsTheFirstMatchingTitleAndReportsItAsAChoice)
{
    KeyboardControlsTestsWindow scene;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    KeyboardControlsTestsResponder responder;
    ORVMActionRouter::setResponderForWidget(&scene.window, &responder);
    scene.popup->action = QStringLiteral("chooseAccount:");
    scene.popup->setCanBecomeKeyView(true);
    auto record = std::make_shared<MacOSSupportTest::Record>();
    // The binding ties the pop-up's index to the record's "account" value, which lets the loop
    // check that typing updates the model as well as the widget.
    ASSERT_TRUE(ORVMBinding::bind(scene.popup, "currentIndex", record, QStringLiteral("account")));
    // Starting from Savings makes the first "c" a real change; with Checking already selected it
    // would send nothing.
    scene.popup->setCurrentIndex(3); // Savings
    scene.popup->setFocus();
    struct KeyboardControlsTestsTyping {
        const char* typed; // one search (the string is cleared before it)
        const char* selected;
        int choices; // actions sent by this typing
    };
    const KeyboardControlsTestsTyping typings[] = {
        {"c", "Checking", 1},   {"cha", "Chase Card", 1}, // "c" keeps Checking, "ch" too, "cha" moves
        {"CHE", "Checking", 1}, // any case
        {"ep", "Épargne", 1}, // without its accent
        {"e", "Épargne", 0}, // already selected: nothing is sent
        {"z", "Épargne", 0}, // no match
    };
    // The rows build on each other: every search starts from the title the row before it left
    // selected, so reordering them changes the expected choices.
    for (const KeyboardControlsTestsTyping& typing : typings) {
        SCOPED_TRACE(typing.typed);
        scene.popup->clearTypedString();
        // The responder's counter runs on through the loop, so each row looks at the difference.
        const int before = responder.chosen;
        QTest::keyClicks(scene.popup, QString::fromUtf8(typing.typed));
        EXPECT_EQ(scene.popup->currentText(), QString::fromUtf8(typing.selected));
        EXPECT_EQ(responder.chosen - before, typing.choices);
        EXPECT_EQ(record->values.value(QStringLiteral("account")).toInt(), scene.popup->currentIndex()) << "the binding hears the choice";
    }

    // After the pause the next letter starts a new search.
    scene.popup->clearTypedString();
    QTest::keyClicks(scene.popup, QStringLiteral("s"));
    EXPECT_EQ(scene.popup->currentText(), QStringLiteral("Savings"));
    // Waits for the real timer to fire, which is what empties the typed string.
    QSignalSpy paused(&scene.popup->typeSelectTimer(), &QTimer::timeout);
    ASSERT_TRUE(paused.wait());
    EXPECT_TRUE(scene.popup->typedString().isEmpty());
    // Had the "s" been kept, the search would be "sc", which matches no title, and Savings would
    // stay selected.
    QTest::keyClicks(scene.popup, QStringLiteral("c"));
    EXPECT_EQ(scene.popup->currentText(), QStringLiteral("Checking"));
    // The router was given a plain pointer to a local that is destroyed before the window, so the
    // entry is cleared while both still exist.
    ORVMActionRouter::setResponderForWidget(&scene.window, nullptr);
}

TEST(KeyboardControls, APageControllerTurnsPagesBySwipeOnlyWhenAllowed)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        ORVMPageController pages;
        for (int i = 0; i < 3; ++i)
            pages.addWidget(new QWidget);
        pages.swipeEnabled = enabled;
        pages.resize(100, 100);
        // A horizontal wheel event stands for the swipe: -120 is one standard wheel step, and a
        // negative x moves forward, from page 0 to page 1.
        QWheelEvent swipe(QPointF(50, 50), QPointF(50, 50), QPoint(-40, 0), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&pages, &swipe);
        EXPECT_EQ(pages.currentIndex(), enabled ? 1 : 0);
    }
}

// While wrapping, the hint takes its width from preferredMaxLayoutWidth if that is set and from
// the current width otherwise, and derives the height from it. That is why the field is resized
// before each question.
TEST(KeyboardControls, AWrappingTextFieldAsksForTheHeightItsTextNeeds)
{
    ORVMTextField field(QStringLiteral("The transfer to savings runs on the first of each month unless the account is overdrawn."));
    field.setWraps(true);
    field.resize(300, 20);
    const QSize wide = field.sizeHint();
    EXPECT_EQ(wide.width(), 300);
    field.resize(150, 20);
    const QSize narrow = field.sizeHint();
    EXPECT_EQ(narrow.width(), 150);
    EXPECT_GT(narrow.height(), wide.height()) << "narrower is taller";
    field.resize(300, 20);
    // The preferred width wins over the actual one: the field is 300 wide, yet the hint is 200
    // wide with the height for 200.
    field.preferredMaxLayoutWidth = 200;
    EXPECT_EQ(field.sizeHint(), QSize(200, field.heightForWidth(200)));
    // A field without width asks for no room at all, even though the preferred width of 200 is
    // still set.
    field.resize(0, 20);
    EXPECT_EQ(field.sizeHint(), QSize(0, 0));
    field.setWraps(false);
    // The qualified call reaches the base label's own hint, which applies again once wrapping is
    // off.
    EXPECT_EQ(field.sizeHint(), field.QLabel::sizeHint());
}

TEST(KeyboardControls, ControlsAreDrawnInTheirStates)
{
    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    // The controls are created without a parent; adding them to the layout makes them children of
    // the sheet, which then owns them.
    auto* normal = new ORVMButton(QStringLiteral("Pay"));
    auto* disabled = new ORVMButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* focused = new ORVMPopupButton;
    focused->addItems({QStringLiteral("Checking"), QStringLiteral("Savings")});
    focused->setCanBecomeKeyView(true);
    auto* wrapped = new ORVMTextField(QStringLiteral("A wrapping field asks for the height its text needs at its width."));
    wrapped->setWraps(true);
    for (QWidget* widget :
         {static_cast<QWidget*>(normal), static_cast<QWidget*>(disabled), static_cast<QWidget*>(focused), static_cast<QWidget*>(wrapped)})
        layout->addWidget(widget);
    sheet.resize(200, 180);
    sheet.show();
    sheet.activateWindow();
    // The pop-up must really hold the focus when the picture is taken, and that needs an active
    // window first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    focused->setFocus();
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&sheet, QStringLiteral("keyboard-controls-states.png")));
}
