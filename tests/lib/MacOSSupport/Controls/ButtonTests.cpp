/*
 * Checks push buttons, radio buttons and activity indicators from the primitive down to the real
 * widget. Most tests put primitives in a root view, force a layout so that the widgets exist, then
 * click or type at them and read the result from the owner, the bound record or the widget itself.
 * Other checks only measure a primitive or parse layout XML and need no view. An action travels
 * from the widget to the view's primitive owner, here ButtonTestsOwner, which counts it; one that
 * nobody takes reaches the beep hook. That hook outlives a single test, so whoever sets it must
 * put the previous one back.
 */
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Controls/ORVMActivityIndicator.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes "payNow:" and counts it.
class ButtonTestsOwner : public orv::KeyValueCoding, public ORVMResponder {
public:
    // The handler captures `this`, so an owner has to stay at the address where it was built: a
    // copy would still count in the first object. The tests therefore make it with make_shared and
    // pass only the pointer on.
    ButtonTestsOwner()
    {
        addAction(QStringLiteral("payNow:"), [this](const ORVMRepresentedObjectCommand& row, const ORVMCommand& command) {
            ++payments;
            lastSender = command.source();
            lastRow = row;
        });
    }
    int payments = 0;
    // Kept only to compare addresses; it does not keep the widget alive, so it must not be
    // followed once the view is gone.
    QObject* lastSender = nullptr;
    ORVMRepresentedObjectCommand lastRow;
};

// Puts the primitives in a new stack, makes that the view's root and lays it out before returning,
// so callers can ask for buttonWidget() or radioWidget() at once. It does not set an owner: a test
// that counts actions calls setPrimitiveOwner() itself. It can be called again on the same view,
// which then shows the new primitives in place of the old ones.
void ButtonTestsShow(ORVMLayoutRootView& view, const QList<ORVCLayoutPrimitivePtr>& primitives)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    // Controls stand 8 apart, as in a sheet.
    for (const ORVCLayoutPrimitivePtr& primitive : primitives) {
        ORVCLayoutInsetMetrics insets = primitive->insetMetrics();
        // Only raises the bottom offset, so a primitive with a larger one keeps it: 3 becomes 8,
        // 12 stays 12. The metrics are a local copy and take effect through setInsetMetrics().
        insets.bottomOffset = std::max(insets.bottomOffset, 8.0);
        primitive->setInsetMetrics(insets);
    }
    stack->setPrimitives(primitives);
    view.setBackgroundColor(QColor(Qt::white));
    view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
    view.setRootPrimitive(stack);
    view.resize(260, 260);
    view.show();
    // Lays out now instead of waiting for the event loop, which these tests do not run; the
    // callers read widgets and sizes on their next lines.
    view.updatePrimitiveLayoutIfNeeded();
}

} // namespace

// Each case is one click with its expected outcome: either the owner counts a payment and nothing
// beeps, or the owner counts nothing and there is exactly one beep. Checking both counters also
// catches an action that is handled and beeps as well.
TEST(ButtonPrimitive, AClickGoesToTheOwnerElseTheChainElseBeeps)
{
    struct ButtonTestsClick {
        const char* action;
        int payments;
        int beeps;
    };
    const ButtonTestsClick cases[] = {
        {"payNow:", 1, 0},
        {"noSuchAction:", 0, 1},
        {"", 0, 1},
    };
    for (const ButtonTestsClick& click : cases) {
        SCOPED_TRACE(click.action);
        // View, owner and button are built anew for each case, so the counters start from zero and
        // no case sees the click of the one before.
        ORVMLayoutRootView view;
        auto owner = std::make_shared<ButtonTestsOwner>();
        auto button = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Pay"), QString::fromLatin1(click.action));
        button->setIdentifier(QStringLiteral("amount"));
        button->setRepresentedObject(QStringLiteral("row-7"));
        view.setPrimitiveOwner(owner);
        ButtonTestsShow(view, {button});
        ORVMLayoutButtonWidget* widget = button->buttonWidget();
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->text(), QStringLiteral("Pay"));
        int beeps = 0;
        // The hook holds a reference to the local `beeps`, so the previous hook must be back
        // before this pass of the loop ends. It surrounds just the click, so sounds from building
        // the view are not counted.
        const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
        widget->click();
        ORVMSetBeepHook(previous);
        EXPECT_EQ(owner->payments, click.payments);
        EXPECT_EQ(beeps, click.beeps);
        // Sender and row are filled in by the handler alone; in the cases nobody takes they still
        // have their initial values and there is nothing to compare.
        if (click.payments) {
            EXPECT_EQ(owner->lastSender, widget);
            // The command names the button's row and key.
            EXPECT_EQ(owner->lastRow.representedObject, QVariant(QStringLiteral("row-7")));
            EXPECT_EQ(owner->lastRow.identifier, QStringLiteral("amount"));
        }
    }
}

// The rows of a table give their buttons back as they scroll away and the rows coming into view
// take them: a widget that showed one button shows the next as a new widget would.
TEST(ButtonPrimitive, AWidgetGivenBackShowsTheNextButtonAsANewWidgetWould)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The result maps each id in the XML to the object built for it. The button gets its colour
    // through the style, C00000, which is the QColor(0xC0, 0, 0) expected below.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <style id="red"><property key="textColor" hexcolor="C00000"/></style>
        <button id="toggle" style="red" borderStyle="inline">Red</button>
      </layout>)",
                                                                           QStringLiteral("pooled.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto toggle =
        std::dynamic_pointer_cast<ORVMLayoutButtonPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("toggle"))));
    ASSERT_TRUE(toggle);
    // Adds a checked state to the red colour and the inline border, so that the widget carries
    // several traits which the next button does not have.
    toggle->setState(1);
    ORVMLayoutRootView view;
    auto owner = std::make_shared<ButtonTestsOwner>();
    view.setPrimitiveOwner(owner);
    ButtonTestsShow(view, {toggle});
    // A QPointer turns null when its widget is deleted. Should the widget be destroyed instead of
    // kept, the later comparison fails, even if a new widget happened to get the same address.
    const QPointer<ORVMLayoutButtonWidget> shown = toggle->buttonWidget();
    ASSERT_TRUE(shown);
    // These are assertions because the test rests on them: if the first button had never been
    // checked or red, finding the second one unchecked and uncoloured would prove nothing.
    ASSERT_TRUE(shown->isCheckable() && shown->isChecked());
    ASSERT_EQ(shown->palette().color(QPalette::ButtonText), QColor(0xC0, 0, 0));
    toggle->unloadViewIfNeeded(); // as a row leaving the rows in view does
    ASSERT_FALSE(toggle->buttonWidget()) << "given back";

    auto plain = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Pay"), QStringLiteral("payNow:"));
    // The second button is shown in the same view as the first, and the new stack replaces the old
    // root.
    ButtonTestsShow(view, {plain});
    ORVMLayoutButtonWidget* widget = plain->buttonWidget();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget, shown.data()) << "the widget given back is taken again";
    EXPECT_EQ(widget->text(), QStringLiteral("Pay"));
    EXPECT_FALSE(widget->isCheckable());
    EXPECT_FALSE(widget->isChecked());
    EXPECT_FALSE(widget->isFlat());
    EXPECT_EQ(widget->titleShift(), 0);
    // Comparing colours is not enough here. Qt sets this attribute when a widget is given a
    // palette of its own, and a leftover one could match the view's colour today and still hide a
    // later change of it.
    EXPECT_FALSE(widget->testAttribute(Qt::WA_SetPalette)) << "no colour of the button shown before";
    EXPECT_EQ(widget->palette().color(QPalette::ButtonText), view.palette().color(QPalette::ButtonText));
    widget->click();
    // Exactly one payment: the first button was given no action, so the count can only come from
    // the action of the button now shown.
    EXPECT_EQ(owner->payments, 1) << "the click is the new button's";
}

// A borderless button (a figure that opens its editor) takes Return as it takes Space; a bordered
// one outside a dialog leaves Return to whoever takes it.
TEST(ButtonPrimitive, ABorderlessButtonTakesReturnAsItTakesSpace)
{
    // Key_Return is the main key and Key_Enter the one on the keypad, two different codes in Qt,
    // so a borderless button has to take both.
    const struct {
        const char* borderStyle;
        Qt::Key key;
        int payments;
    } cases[] = {
        {"none", Qt::Key_Return, 1},   {"none", Qt::Key_Enter, 1},   {"none", Qt::Key_Space, 1},
        {"normal", Qt::Key_Return, 0}, {"normal", Qt::Key_Space, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.borderStyle) + " key " + std::to_string(int(c.key)));
        ORVMLayoutRootView view;
        auto owner = std::make_shared<ButtonTestsOwner>();
        auto button = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("$1,250.00"), QStringLiteral("payNow:"));
        // Set before the button is shown, so the widget takes the style when it is laid out; the
        // isFlat() check below confirms that it arrived.
        button->borderStyle = QString::fromLatin1(c.borderStyle);
        view.setPrimitiveOwner(owner);
        ButtonTestsShow(view, {button});
        ORVMLayoutButtonWidget* widget = button->buttonWidget();
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->isFlat(), c.borderStyle == std::string("none"));
        // Sends a press and a release. Both are needed, as Qt's buttons click on the release of
        // Space and not on its press.
        QTest::keyClick(widget, c.key);
        EXPECT_EQ(owner->payments, c.payments);
    }
}

TEST(ButtonPrimitive, TheSizeIsClampedToTheOfferAndRaisedToTheMinimum)
{
    // The natural size depends on the application font, so it is measured at run time and the
    // cases are written relative to it, not as fixed pixels.
    const QSizeF fitted =
        ORVMLayoutButtonPrimitive::buttonSizeFor(QStringLiteral("normal"), QIcon(), QStringLiteral("Pay"), QApplication::font(), QString());
    // Makes the second case a real clamp: with a natural width of 20 or less, an offer 20 wide
    // would cut nothing off.
    ASSERT_GT(fitted.width(), 20);
    struct ButtonTestsSize {
        QSizeF minimum;
        QSizeF offered;
        QSizeF expected;
    };
    // The third case fixes the order of the two rules. Say the natural width is 50: the minimum is
    // 90 and the offer 70, the clamp leaves 50, and the minimum then raises it to 90. The minimum
    // wins even over the offer, so a button can be measured wider than the room it was given.
    const ButtonTestsSize cases[] = {
        {QSizeF(0, 0), QSizeF(1000, 1000), fitted},
        {QSizeF(0, 0), QSizeF(20, 10), QSizeF(20, 10)},
        {QSizeF(fitted.width() + 40, fitted.height() + 8), QSizeF(fitted.width() + 20, 1000),
         QSizeF(fitted.width() + 40, fitted.height() + 8)},
    };
    for (const ButtonTestsSize& size : cases) {
        auto button = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Pay"), QStringLiteral("payNow:"));
        button->minimumSize = size.minimum;
        ORVCLayoutSizeMetrics metrics;
        button->calculateContentSizeMetrics(metrics, size.offered);
        EXPECT_EQ(metrics.size, size.expected);
        // Both baselines follow the final height and not the natural one: in the clamped case the
        // height is 10, and so are they.
        EXPECT_EQ(metrics.topBaseline, metrics.size.height());
        EXPECT_EQ(metrics.bottomBaseline, metrics.size.height());
    }
}

TEST(RadioButtonPrimitive, AGroupBoundToOneKeyPathShowsOneChoiceAndAClickWritesIt)
{
    ORVMLayoutRootView view;
    auto owner = std::make_shared<ButtonTestsOwner>();
    // One record stands behind all three radios. They share no group object; what makes them
    // exclusive is that they bind the same key path and each compares the value with its own
    // choice.
    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("frequency"), QStringLiteral("monthly"));
    QList<std::shared_ptr<ORVMLayoutRadioButtonPrimitive>> radios;
    for (const QString& choice : {QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("yearly")}) {
        auto radio = std::make_shared<ORVMLayoutRadioButtonPrimitive>();
        radio->setText(choice);
        radio->setSelectedValue(choice);
        radio->buttonAction = QStringLiteral("payNow:");
        // The path starts at the radio's own represented object, so the record's value can arrive
        // only once setRepresentedObject() has supplied the record.
        radio->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject.frequency"));
        radio->setRepresentedObject(orv::variantFromObject(record));
        radios.append(radio);
    }
    view.setPrimitiveOwner(owner);
    ButtonTestsShow(view, {radios[0], radios[1], radios[2]});
    // Reads the three states in order and checks on the way that each widget agrees with its
    // primitive. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    const auto shown = [&] {
        QList<bool> on;
        for (const auto& radio : radios) {
            EXPECT_EQ(radio->radioWidget()->isChecked(), radio->isOn());
            on.append(radio->isOn());
        }
        return on;
    };
    // Must come before the first call of shown(), which uses each radioWidget() without testing it
    // for null.
    for (const auto& radio : radios)
        ASSERT_TRUE(radio->radioWidget());
    EXPECT_EQ(shown(), (QList<bool>{false, true, false}));

    int beeps = 0;
    // Between setting this hook and restoring it there are only EXPECT checks: a failing ASSERT
    // would leave the test early, with a hook still set that refers to a dead local.
    const ORVMBeepHook previous = ORVMSetBeepHook([&] { ++beeps; });
    // The click is made on one widget, but the other two have to change as well: "yearly" is
    // written to the record, and the binding of "monthly" then turns that radio off.
    radios[2]->radioWidget()->click();
    EXPECT_EQ(record->values.value(QStringLiteral("frequency")).toString(), QStringLiteral("yearly")) << "written to the model";
    EXPECT_EQ(shown(), (QList<bool>{false, false, true})) << "every member follows the model";
    EXPECT_EQ(owner->payments, 1);
    radios[2]->radioWidget()->click();
    EXPECT_EQ(shown(), (QList<bool>{false, false, true})) << "clicking the chosen one keeps it on";
    ORVMSetBeepHook(previous);
    EXPECT_EQ(beeps, 0);

    // The other direction, from model to widgets with no click. Plain inserts into `values` are
    // used only before a record is handed to a primitive; changes meant to be noticed go through
    // setValueForKeyPath().
    ASSERT_TRUE(record->setValueForKeyPath(QStringLiteral("weekly"), QStringLiteral("frequency")));
    EXPECT_EQ(shown(), (QList<bool>{true, false, false}));
    radios[0]->setEnabled(false);
    EXPECT_FALSE(radios[0]->radioWidget()->isEnabled());
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("radio-group.png")));
}

TEST(RadioButtonPrimitive, AnAbsentValueIsOffAndBaselinesStayFixed)
{
    // Used without a view: neither the on state nor the measuring asks for a widget.
    ORVMLayoutRadioButtonPrimitive radio;
    // Two invalid QVariants compare equal in Qt, so a bare comparison of value and choice would
    // turn a radio on that has neither.
    EXPECT_FALSE(radio.isOn()) << "absent value and absent choice are not equal";
    radio.setSelectedValue(2);
    radio.setValue(2);
    EXPECT_TRUE(radio.isOn());
    // Clears the value through key-value coding while the choice stays 2, so here just one side is
    // absent.
    ASSERT_TRUE(radio.setValueForKey(QVariant(), QStringLiteral("value")));
    EXPECT_FALSE(radio.isOn());
    // The baselines stay at 14 from 9 to 30 points: they are constants, not taken from the font or
    // from the measured height as a push button's are.
    for (const double points : {9.0, 13.0, 30.0}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        radio.setFont(font);
        ORVCLayoutSizeMetrics metrics;
        radio.calculateContentSizeMetrics(metrics, QSizeF(1000, 1000));
        EXPECT_EQ(metrics.topBaseline, 14.0);
        EXPECT_EQ(metrics.bottomBaseline, 14.0);
    }
}

TEST(ActivityPrimitive, TheIndicatorIsLargeOrSmallAndClampedToTheOffer)
{
    struct ButtonTestsActivity {
        bool large;
        QSizeF offered;
        QSizeF expected;
    };
    // The unclamped sizes are 32 for large and 24 for small. In the first case the offer of 20 is
    // below 32, so the indicator shrinks to 20 by 20.
    const ButtonTestsActivity cases[] = {
        {true, QSizeF(20, 20), QSizeF(20, 20)},
        {true, QSizeF(100, 100), QSizeF(32, 32)},
        {false, QSizeF(100, 100), QSizeF(24, 24)},
    };
    for (const ButtonTestsActivity& activity : cases) {
        ORVMLayoutActivityPrimitive primitive;
        ASSERT_TRUE(primitive.setValueForKey(activity.large, QStringLiteral("large")));
        ORVCLayoutSizeMetrics metrics;
        primitive.calculateContentSizeMetrics(metrics, activity.offered);
        EXPECT_EQ(metrics.size, activity.expected);
    }
}

TEST(ButtonPrimitive, ALayoutFileBuildsButtonsRadiosAndActivities)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The attributes cover complete and incomplete input: "120:30" gives a size while "120" alone
    // gives none, the image name matches nothing, and the title of `pay` has spaces around it that
    // must go. The radio's $[unit] is a placeholder, filled by the bind-text whose field has the
    // same name.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <stack id="root">
          <button id="pay" buttonAction="payNow:" response="confirm" borderStyle="normal" min-size="120:30">  Pay now </button>
          <button id="empty" min-size="120" image-name="no-such-image" enabled="NO"/>
          <radio id="weekly" enabled="NO">Every $[unit]<bind-text field="unit" keypath="representedObject.unit"/></radio>
          <activity id="busy"/>
        </stack>
      </layout>)",
                                                                           QStringLiteral("buttons.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto get = [&](const QString& id) { return orv::objectFromVariant(keyed->value(id)); };
    const auto pay = std::dynamic_pointer_cast<ORVMLayoutButtonPrimitive>(get(QStringLiteral("pay")));
    const auto empty = std::dynamic_pointer_cast<ORVMLayoutButtonPrimitive>(get(QStringLiteral("empty")));
    const auto weekly = std::dynamic_pointer_cast<ORVMLayoutRadioButtonPrimitive>(get(QStringLiteral("weekly")));
    const auto busy = std::dynamic_pointer_cast<ORVMLayoutActivityPrimitive>(get(QStringLiteral("busy")));
    // A cast gives null both for an id that was not found and for an object of another type, so
    // this one check covers both before the pointers are used.
    ASSERT_TRUE(pay && empty && weekly && busy);
    EXPECT_EQ(pay->text(), std::optional<QString>(QStringLiteral("Pay now")));
    EXPECT_EQ(pay->buttonAction, QStringLiteral("payNow:"));
    EXPECT_EQ(pay->response, QStringLiteral("confirm"));
    EXPECT_EQ(pay->minimumSize, QSizeF(120, 30));
    EXPECT_EQ(empty->text(), std::optional<QString>(QString())) << "no text is the empty title";
    EXPECT_EQ(empty->minimumSize, QSizeF(0, 0)) << "one part is no size";
    // An unknown image name neither fails the parse nor drops the button; the icon is just left
    // null.
    EXPECT_TRUE(empty->image.isNull());
    EXPECT_FALSE(weekly->isEnabled());

    auto record = std::make_shared<MacOSSupportTest::Record>();
    record->values.insert(QStringLiteral("unit"), QStringLiteral("week"));
    weekly->setRepresentedObject(orv::variantFromObject(record));
    EXPECT_EQ(weekly->buttonTitle(), QStringLiteral("Every week"));
    (void)weekly->contentSizeMetrics();
    // The discarded contentSizeMetrics() call just above matters: the radio has been measured by
    // now, so the flag checked below reports the change of text and not a primitive that was never
    // measured.
    ASSERT_TRUE(record->setValueForKeyPath(QStringLiteral("fortnight"), QStringLiteral("unit")));
    EXPECT_EQ(weekly->buttonTitle(), QStringLiteral("Every fortnight"));
    EXPECT_TRUE(weekly->needsContentSizeMetricsCalculated()) << "a new replacement measures again";

    ORVMLayoutRootView view;
    auto disabled = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Disabled"), QStringLiteral("payNow:"));
    disabled->setEnabled(false);
    auto flat = ORVMLayoutButtonPrimitive::buttonWithTitle(QStringLiteral("Flat"), QStringLiteral("payNow:"));
    flat->borderStyle = QStringLiteral("none");
    // Mixes primitives from the XML with ones made in code; those from the XML move from their
    // parsed stack into the new one.
    ButtonTestsShow(view, {pay, disabled, flat, weekly, busy});
    ASSERT_TRUE(pay->buttonWidget() && disabled->buttonWidget() && flat->buttonWidget());
    EXPECT_FALSE(disabled->buttonWidget()->isEnabled());
    EXPECT_TRUE(flat->buttonWidget()->isFlat());
    // "Pay now" may be narrower than its minimum, so the width of the real widget shows that the
    // 120 from the XML came through the layout.
    EXPECT_GE(pay->buttonWidget()->width(), 120);
    ASSERT_TRUE(busy->viewInfo() && busy->viewInfo()->nativeView());
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("buttons.png")));
}

TEST(ActivityPrimitive, TheIndicatorIsASpinnerThatTurnsWhileShown)
{
    ORVMLayoutRootView view;
    auto busy = std::make_shared<ORVMLayoutActivityPrimitive>();
    ButtonTestsShow(view, {busy});
    ASSERT_TRUE(busy->viewInfo() && busy->viewInfo()->nativeView());
    // The indicator is looked up by its type among the view's children, since the test needs its
    // own calls, such as advance(), and not just a native view.
    auto* indicator = view.findChild<ORVMActivityIndicator*>();
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(indicator->isAnimating());
    // Draws the widget at once into an image of its own. The white fill is needed because a new
    // QImage has undefined contents, and the ink count below relies on a light ground.
    const auto picture = [&] {
        QImage image(indicator->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        indicator->render(&image);
        return image;
    };
    const QImage first = picture();
    // Counts the pixels clearly darker than white. The two limits allow for different drawing: in
    // a picture of 24 by 24, more than 20 and fewer than 288 of its 576 pixels must be dark.
    int inked = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            inked += qGray(first.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(inked, 20) << "spokes are drawn";
    EXPECT_LT(inked, first.width() * first.height() / 2) << "not a filled square";
    EXPECT_EQ(first.pixelColor(first.width() / 2, first.height() / 2), QColor(Qt::white)) << "the hub is open";
    // Steps by hand instead of waiting for the timer. No event loop runs between the two pictures,
    // so the difference comes from this call alone.
    indicator->advance();
    EXPECT_NE(picture(), first) << "a step turns it";
    indicator->hide();
    EXPECT_FALSE(indicator->isAnimating()) << "no timer while hidden";
}

namespace {

// The columns of a picture of the widget, left to right, that hold ink (darker than light grey).
QList<int> ButtonTestsInkedColumns(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).lightness() < 160) {
                // A column is added once, at its first dark pixel, and x only grows, so first()
                // and last() are the edges of the ink. The list is empty when nothing dark was
                // drawn, which callers must rule out before asking for either.
                columns.append(x);
                break;
            }
    return columns;
}

} // namespace

// A borderless column heading set to the right ends its title where the column's right-aligned
// figures end; its frame stays as measured (so nothing of the layout moves) and other borderless
// buttons keep the widget set's title place, with the highlight's room on both sides.
TEST(ButtonPrimitive, ARightAlignedBorderlessHeadingEndsAtItsRightEdge)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // Four buttons separate the conditions: `close` is right-aligned by its cell, `leftText` by
    // its own textAlignment in a cell with no alignment, `bordered` sits in a right-aligned cell
    // but has a border, and `name` has no right alignment at all.
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(R"(<layout>
        <column_group id="columns" spacing="8">
          <column type="fixed" width="120"/>
          <column type="fixed" width="120"/>
        </column_group>
        <stack id="root">
          <row columngroup="columns"><cell><button id="name" borderStyle="none">Name</button></cell><cell halign="right"><button id="close" borderStyle="none">Close</button></cell></row>
          <row columngroup="columns"><cell><button id="leftText" borderStyle="none" textAlignment="right">Close</button></cell><cell halign="right"><button id="bordered" borderStyle="normal">Close</button></cell></row>
        </stack>
      </layout>)",
                                                                           QStringLiteral("headings.layout"), &error);
    ASSERT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    const auto button = [&](const char* id) {
        return std::dynamic_pointer_cast<ORVMLayoutButtonPrimitive>(orv::objectFromVariant(keyed->value(QString::fromLatin1(id))));
    };
    const auto root = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("root"))));
    ASSERT_TRUE(root && button("name") && button("close") && button("leftText") && button("bordered"));
    // Either the cell's halign or the button's own textAlignment is enough, but only without a
    // border: `bordered` stays false though its cell is set to the right.
    const struct {
        const char* id;
        bool atRightEdge;
    } cases[] = {{"name", false}, {"close", true}, {"leftText", true}, {"bordered", false}};
    for (const auto& c : cases)
        EXPECT_EQ(button(c.id)->titleStandsAtRightEdge(), c.atRightEdge) << c.id;

    // Set up here and not through ButtonTestsShow(), which would wrap the buttons in a new stack
    // and change their insets. The parsed root has to stay whole, since the rows and columns
    // decide where the buttons stand.
    ORVMLayoutRootView view;
    view.setBackgroundColor(QColor(Qt::white));
    view.setPrimitiveEdgeInsets(QMarginsF(8, 8, 8, 8));
    view.setRootPrimitive(root);
    view.resize(300, 120);
    view.show();
    view.updatePrimitiveLayoutIfNeeded();
    ORVMLayoutButtonWidget* close = button("close")->buttonWidget();
    ORVMLayoutButtonWidget* name = button("name")->buttonWidget();
    ASSERT_TRUE(close && name);
    // The title has 6 points of spare room, 3 on each side; a shift of 3 moves all of it to the
    // left, so the title ends at the widget's edge while the widget keeps its width.
    EXPECT_EQ(close->titleShift(), 3);
    EXPECT_EQ(name->titleShift(), 0);
    EXPECT_EQ(button("bordered")->buttonWidget()->titleShift(), 0) << "a bordered button keeps its bezel's margins";
    // The measure is the title with 3 points either side, whichever way the title stands.
    const QSizeF measured = ORVMLayoutButtonPrimitive::buttonSizeFor(QStringLiteral("none"), QIcon(), QStringLiteral("Close"),
                                                                     button("close")->font(), QString());
    EXPECT_EQ(close->width(), int(measured.width()));
    // Left margin 8, first column 120, spacing 8 and second column 120 add up to 256.
    // QRect::right() is the last pixel inside, one less, hence 255.
    EXPECT_EQ(close->geometry().right(), 8 + 120 + 8 + 120 - 1) << "the button stands at its column's right edge";

    const QList<int> closeInk = ButtonTestsInkedColumns(close);
    const QList<int> nameInk = ButtonTestsInkedColumns(name);
    ASSERT_FALSE(closeInk.isEmpty());
    ASSERT_FALSE(nameInk.isEmpty());
    // The heading's last inked column is its widget's last (a glyph's side bearing aside) and its
    // left room is the whole 6 points; the left-aligned one keeps about 3 on each side.
    EXPECT_GE(closeInk.last(), close->width() - 2) << "the title ends at the right edge";
    // One column of tolerance either way. For a widget 40 wide the heading's ink must begin at
    // column 5 or later and reach at least column 38, while a left-aligned title must begin by
    // column 4 and end by column 37.
    EXPECT_GE(closeInk.first(), 5);
    EXPECT_LE(nameInk.first(), 4);
    EXPECT_LE(nameInk.last(), name->width() - 3);
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&view, QStringLiteral("borderless-headings.png")));
}
