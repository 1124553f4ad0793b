/*
 * Tests a button with two parts, a title that clicks and an image that opens a menu of checkable
 * items, together with the layout primitive that creates and configures such a button. Choosing an
 * item updates the check marks under the selection mode, records the item as the latest change and
 * then sends the button's click, which the primitive turns into a named action for its owner. A
 * menu set while another is open takes effect after the close, so those tests deliver posted
 * events by hand. Drawing is checked by counting pixels, and by a screenshot.
 */
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Controls/ORVMMenuButton.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes "filterChanged:" and remembers what changed.
class MenuButtonTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    // The item's text is copied while the action is being handled, because a later refresh
    // replaces the menu and its items, and a kept pointer would not outlive them. A sender that is
    // no menu button raises the count but leaves the text alone.
    MenuButtonTestsOwner()
    {
        addAction(QStringLiteral("filterChanged:"), [this](QObject* sender) {
            ++actions;
            if (auto* button = dynamic_cast<ORVMMenuButton*>(sender))
                changed = button->recentItemChange() ? button->recentItemChange()->text() : QString();
        });
    }
    int actions = 0;
    // Text of the item behind the last action; a null string if the button had no recent change.
    QString changed;
};

// Puts the primitives into a stack, makes it the root of the view and shows it. The last call lays
// the view out at once, so callers can fetch the real button from a primitive without running an
// event loop.
void MenuButtonTestsShow(ORVMLayoutRootView& view, const QList<ORVCLayoutPrimitivePtr>& primitives)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives(primitives);
    view.setBackgroundColor(QColor(Qt::white));
    view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
    view.setRootPrimitive(stack);
    view.resize(280, 260);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
}

// One entry for each action in menu order, separators included, so positions match the item
// indexes.
QList<bool> MenuButtonTestsStates(const ORVMMenuButton& button)
{
    QList<bool> states;
    for (QAction* item : button.buttonMenu()->actions())
        states.append(item->isChecked());
    return states;
}

// The menu button's own arrow, as layout files name it.
QIcon MenuButtonTestsImage()
{
    return ORVMAssets::imageNamed(QStringLiteral("ORVMMenuButtonArrow"));
}

} // namespace

// Choosing an item flips that item. Under single selection, switching one on also clears the
// others, but switching the current one off leaves nothing selected. A default exclusive
// QActionGroup would refuse that last case, so it could not provide this mode.
TEST(MenuButton, ChoosingItemsTogglesThemUnderTheSelectionMode)
{
    struct MenuButtonTestsToggle {
        const char* name;
        bool multiple;
        QList<bool> before;
        int chosen;
        QList<bool> after;
    };
    const MenuButtonTestsToggle cases[] = {
        {"single: another item replaces the one on", false, {true, false, false}, 1, {false, true, false}},
        {"single: choosing the item that is on turns it off", false, {false, true, false}, 1, {false, false, false}},
        {"multiple: another item joins the one on", true, {true, false, false}, 1, {true, true, false}},
        {"multiple: choosing an item that is on turns only it off", true, {true, true, false}, 0, {false, true, false}},
    };
    for (const MenuButtonTestsToggle& toggle : cases) {
        SCOPED_TRACE(toggle.name);
        ORVMMenuButton button;
        button.setText(QStringLiteral("Filter"));
        button.setAllowsMultipleSelection(toggle.multiple);
        ORVMMenuButtonMenu items =
            ORVMLayoutMenuButtonPrimitive::menuForItems({QStringLiteral("Cleared"), QStringLiteral("Pending"), QStringLiteral("Void")});
        // The states go into the item list before makeMenu() turns it into actions. Each case
        // lists one state for each of the three items.
        for (qsizetype index = 0; index < items.size(); ++index)
            items[index].on = toggle.before[index];
        button.setButtonMenu(ORVMMenuButton::makeMenu(items));
        int clicks = 0;
        QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
        QAction* chosen = button.buttonMenu()->actions().at(toggle.chosen);
        // Triggering a checkable action flips its check mark before the handlers run, so the
        // button sees the new state and adjusts the other items to it.
        chosen->trigger(); // as the menu does when the user picks the item
        EXPECT_EQ(MenuButtonTestsStates(button), toggle.after);
        // The latest change is the item that was chosen, even when choosing it switched it off.
        EXPECT_EQ(button.recentItemChange(), chosen);
        EXPECT_EQ(clicks, 1) << "the button's action is sent once";
    }
}

TEST(MenuButton, SelectingItemsInCode)
{
    ORVMMenuButton button;
    button.setButtonMenu(ORVMMenuButton::makeMenu(
        ORVMLayoutMenuButtonPrimitive::menuForItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})));
    // These pointers stay usable through the test because the menu is not replaced.
    const QList<QAction*> items = button.buttonMenu()->actions();
    // The list is applied in order, so under single selection item 2 displaces item 0. The same
    // call after allowing multiple selection keeps both.
    button.setSelectedItems({items[0], items[2]});
    EXPECT_EQ(MenuButtonTestsStates(button), (QList<bool>{false, false, true})) << "under single selection the last wins";
    button.setAllowsMultipleSelection(true);
    button.setSelectedItems({items[0], items[2]});
    EXPECT_EQ(button.selectedItems(), (QList<QAction*>{items[0], items[2]}));
    button.deselectAllItems();
    EXPECT_TRUE(button.selectedItems().isEmpty());
    EXPECT_EQ(button.recentItemChange(), nullptr) << "clearing forgets the item changed last";
}

// Follows one button through a click, an open menu, a menu exchanged while open and a menu removed
// while open. The stages depend on each other: click counts and check states carry over.
TEST(MenuButton, TheImagePartOpensTheMenuAndTheTitlePartClicks)
{
    QWidget window;
    window.resize(300, 120);
    auto* button = new ORVMMenuButton(&window);
    button->setText(QStringLiteral("Filter"));
    button->setIcon(MenuButtonTestsImage());
    button->applyType(ORVMMenuButton::RecessedPushOnPushOff);
    button->setButtonMenu(
        ORVMMenuButton::makeMenu(ORVMLayoutMenuButtonPrimitive::menuForItems({QStringLiteral("A"), QStringLiteral("B")})));
    // At its size hint the button has room for both parts, so the centres of the title and image
    // rectangles are distinct places to press.
    button->resize(button->sizeHint());
    window.show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });

    // The title part of an on button: a click that leaves it on.
    button->setChecked(true);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->titleRect().center());
    EXPECT_EQ(clicks, 1);
    // A plain checkable Qt button would flip to off here; this one reports the click and stays on.
    EXPECT_TRUE(button->isChecked()) << "a click never switches an on button off";
    EXPECT_FALSE(button->buttonMenu()->isVisible());

    // The image part pops the menu up under the button, without a nested event loop.
    QTest::mousePress(button, Qt::LeftButton, {}, button->imageRect().center());
    // The press returns while the menu is still open. Were the menu run with a nested exec(), the
    // press would block, and none of these checks could run until it closed.
    EXPECT_TRUE(button->isTrackingMenu());
    EXPECT_TRUE(button->buttonMenu()->isVisible());
    EXPECT_EQ(clicks, 1) << "opening the menu is no click";

    // A menu set while the menu is open waits until it closes.
    QMenu* open = button->buttonMenu();
    QMenu* next = ORVMMenuButton::makeMenu(ORVMLayoutMenuButtonPrimitive::menuForItems({QStringLiteral("X"), QStringLiteral("Y")}));
    // The exchange is held back, because replacing the menu now would pull it away from the user
    // who is choosing from it.
    button->setButtonMenu(next);
    EXPECT_EQ(button->buttonMenu(), open);
    // Choosing from the old menu still marks the item and sends a click, although a successor is
    // already waiting.
    open->actions().at(1)->trigger();
    EXPECT_EQ(button->recentItemChange(), open->actions().at(1)) << "the open menu keeps working";
    EXPECT_EQ(clicks, 2);
    // Hiding only starts the exchange; the new menu is installed by a posted event, which has to
    // be delivered before the checks.
    open->hide();
    QCoreApplication::sendPostedEvents(); // the waiting menu takes over after the close
    // Deferred deletions are not covered by the call above and need this explicit request. The old
    // menu and its actions must not be touched from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button->isTrackingMenu());
    EXPECT_EQ(button->buttonMenu(), next);
    // The record of the latest change pointed into the old menu, so it is cleared with the
    // exchange.
    EXPECT_EQ(button->recentItemChange(), nullptr);
    next->actions().at(0)->trigger();
    EXPECT_EQ(button->recentItemChange(), next->actions().at(0)) << "the new items reach the button";
    EXPECT_TRUE(button->isChecked());

    // Taking the menu away while it is open waits too.
    QTest::mousePress(button, Qt::LeftButton, {}, button->imageRect().center());
    ASSERT_TRUE(button->isTrackingMenu());
    // A null menu goes through the same wait: the current menu stays until it is hidden and the
    // posted event has been delivered.
    button->setButtonMenu(nullptr);
    EXPECT_EQ(button->buttonMenu(), next);
    next->hide();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(button->buttonMenu(), nullptr);
}

// An empty menu counts as no menu, so a press in the menu part falls back to an ordinary click.
TEST(MenuButton, AButtonWithoutItemsNeverOpensAMenu)
{
    QWidget window;
    auto* button = new ORVMMenuButton(&window);
    button->setText(QStringLiteral("Filter"));
    button->setButtonMenu(new QMenu);
    button->resize(button->sizeHint());
    window.show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    // This makes the click below land in the menu part for certain, so the fallback is what gets
    // tested.
    EXPECT_EQ(button->menuArea(), button->rect()) << "without an image the whole button is the menu part";
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isTrackingMenu());
}

// The primitive is a description, and the button exists once the view shows it. Selection lives in
// that button's menu, so it reads as empty before the showing and is lost when a refresh builds a
// new menu.
TEST(MenuButtonPrimitive, ChoosingAnItemSendsTheActionAndTheSelectionIsReadByIndex)
{
    ORVMLayoutRootView view;
    auto owner = std::make_shared<MenuButtonTestsOwner>();
    view.setPrimitiveOwner(owner);
    auto primitive = std::make_shared<ORVMLayoutMenuButtonPrimitive>();
    primitive->setText(QStringLiteral("Show"));
    primitive->setButtonType(ORVMMenuButton::RecessedPushOnPushOff);
    primitive->buttonAction = QStringLiteral("filterChanged:");
    // The "-" becomes a separator but still takes up an index, so Pending is item 2 rather than 1.
    primitive->setItems({QStringLiteral("Cleared"), QStringLiteral("-"), QStringLiteral("Pending")});
    EXPECT_TRUE(primitive->selectedIndexes().isEmpty()) << "not shown: nothing selected";
    primitive->setSelectedIndexes({0});
    MenuButtonTestsShow(view, {primitive});
    ORVMMenuButton* button = primitive->menuButton();
    ASSERT_TRUE(button);
    EXPECT_TRUE(primitive->selectedIndexes().isEmpty()) << "setting while off screen changed nothing";
    // Pointers into the current menu; they are good up to the refresh further down and not beyond
    // it.
    const QList<QAction*> items = button->buttonMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isSeparator());
    items[2]->trigger();
    EXPECT_EQ(primitive->selectedIndexes(), (QList<qsizetype>{2}));
    EXPECT_EQ(owner->actions, 1);
    // The owner sees the new selection while it handles the action, so the menu is updated before
    // the action is sent.
    EXPECT_EQ(owner->changed, QStringLiteral("Pending"));
    EXPECT_EQ(primitive->recentItemChange(), items[2]);

    // A refresh gives the button a fresh menu with the primitive's states.
    primitive->setState(1);
    EXPECT_TRUE(button->isChecked());
    // The refresh switches the button on but does not carry the old check marks over: Pending was
    // on before and is off in the fresh menu.
    EXPECT_TRUE(primitive->selectedIndexes().isEmpty());
    EXPECT_EQ(primitive->recentItemChange(), nullptr);
    primitive->setSelectedIndexes({0, 2});
    EXPECT_EQ(primitive->selectedIndexes(), (QList<qsizetype>{2})) << "single selection keeps the last";
}

// The preferred length is a number of characters. The title "Go" is far shorter than twelve
// characters, so the width tested here has to come from the length.
TEST(MenuButtonPrimitive, APreferredLengthWidensToATextFieldOfThatLength)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(13);
    ORVMLayoutMenuButtonPrimitive primitive;
    primitive.setFont(font);
    primitive.setText(QStringLiteral("Go"));
    primitive.setPreferredLength(12);
    ORVCLayoutSizeMetrics metrics;
    primitive.calculateContentSizeMetrics(metrics, QSizeF(1000, 1000));
    // At least as wide, not equal, since a button may need more room around its title than a text
    // field does.
    EXPECT_GE(
        metrics.size.width(),
        ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(12, primitive.font(), ORVMLayoutTextFieldPrimitive::Square).width())
        << "in the font the button shows";
    EXPECT_EQ(metrics.topBaseline, metrics.size.height());
    ORVCLayoutSizeMetrics clamped;
    // The offered size is a hard limit: in 30 x 8 both sides are cut to it, although the button
    // would like more.
    primitive.calculateContentSizeMetrics(clamped, QSizeF(30, 8));
    EXPECT_EQ(clamped.size, QSizeF(30, 8));
}

// Goes from markup to drawn buttons: parse the layout, look the primitives up by id, bind data,
// show the tree, then bring single buttons into the states the screenshot should contain.
TEST(MenuButtonPrimitive, ALayoutFileBuildsMenuButtonsAndTheyAreDrawnInTheirStates)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The result maps each id to its object and is empty if parsing fails, in which case the error
    // supplies the message. The "plain" element has an unknown type and an unreadable yes/no value
    // on purpose.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <stack id="root">
          <menu-button id="filter" buttonAction="filterChanged:" type="recessed-pushonpushoff" preferredLength="10" multiple-selection="yes">
            Filter
            <bind field="items" keypath="representedObject.filters"/>
          </menu-button>
          <menu-button id="plain" type="something-else" multiple-selection="maybe"/>
          <menu-button id="disabled">Disabled</menu-button>
          <menu-button id="focused">Focused</menu-button>
          <menu-button id="pill">Pill</menu-button>
          <menu-button id="hovered">Hovered</menu-button>
        </stack>
      </layout>)",
                                                                           QStringLiteral("menubuttons.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto get = [&](const QString& id) {
        // An id of another type gives a null pointer instead of a wrong cast, hence the check on
        // the four pointers before they are used.
        return std::dynamic_pointer_cast<ORVMLayoutMenuButtonPrimitive>(orv::objectFromVariant(keyed->value(id)));
    };
    const auto filter = get(QStringLiteral("filter"));
    const auto plain = get(QStringLiteral("plain"));
    const auto pill = get(QStringLiteral("pill"));
    const auto hovered = get(QStringLiteral("hovered"));
    ASSERT_TRUE(filter && plain && pill && hovered);
    EXPECT_EQ(filter->text(), std::optional<QString>(QStringLiteral("Filter")));
    EXPECT_EQ(filter->buttonType(), ORVMMenuButton::RecessedPushOnPushOff);
    EXPECT_EQ(filter->preferredLength(), 10u);
    EXPECT_TRUE(filter->allowsMultipleSelection());
    // Unknown attribute values do not fail the parse: the type falls back to RoundedMomentary and
    // the flag to false.
    EXPECT_EQ(plain->buttonType(), ORVMMenuButton::RoundedMomentary);
    EXPECT_FALSE(plain->allowsMultipleSelection());
    // An element without text yields an empty title, which is different from having no title set.
    EXPECT_EQ(plain->text(), std::optional<QString>(QString()));

    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("filters"), QStringList{QStringLiteral("Cleared"), QStringLiteral("Pending")});
    // The bind element names representedObject.filters, so setting the object is enough to fill
    // the items from the record's list.
    filter->setRepresentedObject(orv::variantFromObject(record));
    EXPECT_EQ(filter->items(), (QStringList{QStringLiteral("Cleared"), QStringLiteral("Pending")}));
    for (const auto& withImage : {filter, plain, pill, hovered})
        withImage->setImage(MenuButtonTestsImage());
    // Set before the view is shown; the button takes its state from the primitive when it is made.
    filter->setState(1);
    QColor pillColor(QStringLiteral("#2a6fdb"));

    ORVMLayoutRootView view;
    const auto root = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("root"))));
    ASSERT_TRUE(root);
    MenuButtonTestsShow(view, {root});
    ORVMMenuButton* filterButton = filter->menuButton();
    ASSERT_TRUE(filterButton && plain->menuButton() && pill->menuButton() && hovered->menuButton()
                && get(QStringLiteral("disabled"))->menuButton());
    // The type decides these traits together: the recessed push-on-push-off kind can be on or off
    // and draws its border only under the mouse, while the fallback type cannot be checked.
    EXPECT_TRUE(filterButton->isCheckable());
    EXPECT_TRUE(filterButton->bordersOnlyWhileMouseInside());
    EXPECT_FALSE(plain->menuButton()->isCheckable());
    EXPECT_TRUE(plain->menuButton()->menuArea().contains(plain->menuButton()->imageRect())) << "an image alone opens the menu";
    EXPECT_LT(filterButton->titleRect().right(), filterButton->imageRect().left()) << "the image stands right of the title";
    get(QStringLiteral("disabled"))->menuButton()->setEnabled(false);
    // Type and colour are set on the finished buttons here, not on the primitives, so a later
    // refresh of a primitive is not part of what this test covers.
    for (const auto& colored : {pill, hovered}) {
        colored->menuButton()->applyType(ORVMMenuButton::RecessedPushOnPushOff);
        colored->menuButton()->setTextColor(pillColor);
    }
    // The test moves no real pointer, so the enter event is sent by hand to bring the button into
    // its hovered look.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(hovered->menuButton(), &enter);
    EXPECT_TRUE(hovered->menuButton()->isMouseInside());
    // The focused state shows in the picture only if the view counts as the active window.
    QApplication::setActiveWindow(&view);
    get(QStringLiteral("focused"))->menuButton()->setFocus();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("menubutton-states.png")));
}

// Compares two renderings of one button, before and after the mouse enters. The title swaps colour
// so that it stays readable once the pill is filled with the colour the text had.
TEST(MenuButton, APillIsDrawnInTheTextColourAndTurnsWhiteOnHover)
{
    const QColor pillColor(QStringLiteral("#2a6fdb"));
    ORVMMenuButton button;
    button.setText(QStringLiteral("MMMM"));
    button.setTextColor(pillColor);
    button.applyType(ORVMMenuButton::RecessedPushOnPushOff);
    button.resize(button.sizeHint());
    const auto render = [&] {
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Without the background flag, pixels the button does not paint keep alpha 0, which is how
        // a missing pill can be told from a drawn one.
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // without the window background
        return image;
    };
    // Which colours the title's pixels take: count pixels far from the pill's fill.
    const auto titlePixels = [&](const QImage& image, const QColor& color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // A pixel counts if its three channel differences add up to less than 30, which
                // leaves out most blended edge pixels. The colours are far enough apart for this:
                // #2a6fdb is (42, 111, 219), so its distance to white is 213 + 144 + 36 = 393.
                // Unpainted pixels read as black and match neither.
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) + std::abs(pixel.blue() - color.blue())
                    < 30)
                    ++count;
            }
        return count;
    };
    const QImage off = render();
    EXPECT_EQ(titlePixels(off, QColor(Qt::white)), 0) << "off and not hovered: the title is in the text colour";
    EXPECT_GT(titlePixels(off, pillColor), 10);
    // The point just inside the left edge at half height is clear of the title and of the rounded
    // corners, so its alpha depends on the pill alone.
    EXPECT_EQ(off.pixelColor(1, button.height() / 2).alpha(), 0) << "no pill while the border waits for the mouse";
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    const QImage hover = render();
    EXPECT_GT(titlePixels(hover, QColor(Qt::white)), 10) << "hovering turns the title white";
    EXPECT_EQ(hover.pixelColor(1, button.height() / 2).alpha(), 255) << "on the pill";
}

// Sends real mouse events to the open menu instead of triggering the action, so the menu's own
// handling of the click, including its closing, is part of the test.
TEST(MenuButton, AClickOnAnItemOfThePoppedUpMenuChoosesIt)
{
    QWidget window;
    window.resize(300, 120);
    auto* button = new ORVMMenuButton(&window);
    button->setText(QStringLiteral("Filter"));
    button->setIcon(MenuButtonTestsImage());
    button->setButtonMenu(
        ORVMMenuButton::makeMenu(ORVMLayoutMenuButtonPrimitive::menuForItems({QStringLiteral("A"), QStringLiteral("B")})));
    button->resize(button->sizeHint());
    window.show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    // A press without a release is enough to open the menu.
    QTest::mousePress(button, Qt::LeftButton, {}, button->imageRect().center());
    QMenu* menu = button->buttonMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* second = menu->actions().at(1);
    // The position is in the menu's own coordinates, which is what actionGeometry() returns.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(second).center());
    EXPECT_FALSE(menu->isVisible());
    // Tracking ends together with the menu; no posted events are needed here because no new menu
    // is waiting.
    EXPECT_FALSE(button->isTrackingMenu());
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
    EXPECT_EQ(button->recentItemChange(), second);
    // The one click comes from choosing the item; the press that opened the menu adds none.
    EXPECT_EQ(clicks, 1);
}

TEST(MenuButton, TheArrowIsAChevronAndAFocusedButtonShowsARing)
{
    const QImage arrow = MenuButtonTestsImage().pixmap(12, 12).toImage();
    ASSERT_FALSE(arrow.isNull()) << "layout files find the arrow by name";
    // Counts the mostly opaque pixels among the 144 of a 12 x 12 image. More than 6 rules out an
    // empty picture and fewer than 40 a filled one, while the two points below check the shape.
    int inked = 0;
    for (int y = 0; y < arrow.height(); ++y)
        for (int x = 0; x < arrow.width(); ++x)
            inked += arrow.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    EXPECT_GT(inked, 6);
    EXPECT_LT(inked, 40) << "a chevron, not a filled square";
    EXPECT_EQ(arrow.pixelColor(6, 3).alpha(), 0) << "open above the point";
    EXPECT_GT(arrow.pixelColor(6, 7).alpha(), 128) << "the point of the chevron";

    QWidget window;
    window.resize(200, 60);
    auto* button = new ORVMMenuButton(&window);
    button->setText(QStringLiteral("Show"));
    button->setIcon(MenuButtonTestsImage());
    button->setGeometry(10, 10, 120, 30);
    button->setFocusPolicy(Qt::StrongFocus);
    // A second widget to hold the focus, so that the first measurement shows the button without
    // its ring.
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    elsewhere->setGeometry(140, 10, 50, 30);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));
    elsewhere->setFocus();
    // The ring is expected in the highlight colour of the active palette, so the test follows the
    // theme instead of fixing a colour.
    const QColor ring = button->palette().color(QPalette::Active, QPalette::Highlight);
    const auto ringPixels = [&] {
        QImage image(button->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        button->render(&image);
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Row 1 runs just below the top edge, where the ring passes. Hue is compared because
            // smoothing changes the strength of the colour more than its hue; the saturation limit
            // drops greys, whose hue is -1 and could come close to a red ring's.
            const QColor pixel = image.pixelColor(x, 1);
            count += std::abs(pixel.hue() - ring.hue()) < 12 && pixel.saturation() > 80 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(ringPixels(), 0);
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // The button is 120 wide, so more than 60 matching pixels are needed; a title or an icon alone
    // would not fill that much of this row.
    EXPECT_GT(ringPixels(), button->width() / 2) << "the ring runs along the top edge";
}
