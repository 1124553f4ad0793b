/*
 * Checks how checkboxes, radio buttons and push buttons are measured and how they pass their
 * settings on to the shown widget. Measured sizes are compared with those of a widget built afresh
 * for the same look, and counts of widgets and cached looks show that measuring reuses both. The
 * cache is static and outlives a single test, so counts are compared with a baseline taken just
 * before. The remaining tests put a button in a root view, lay it out, set values by key and read
 * the widget back.
 */
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using Look = ORVMLayoutToggleButtonPrimitive::ButtonLook;
using Kind = ORVMLayoutToggleButtonPrimitive::ButtonKind;

// The size hint of a widget built for this one look, as the primitives measured before the cache;
// a flat push button is as large as its title and image with 6 × 2 points of room.
QSizeF ToggleButtonTestsFreshSize(const Look& look)
{
    // A title 20.4 wide and 14.1 high without an image gives ceil(20.4 + 6) = 27 by ceil(14.1 + 2)
    // = 17. No widget is asked for its hint, since that would bring in the style's own margins.
    if (look.kind == Kind::PushButton && look.flat) {
        const QFontMetricsF metrics(look.font);
        // The room for an image is the icon size a push button has by default, not the size of the
        // pixmap in the icon.
        const QSize icon = look.image.isNull() ? QSize(0, 0) : QPushButton().iconSize();
        // The gap separates title and image, so it counts only when both are there.
        const double gap = look.image.isNull() || look.title.isEmpty() ? 0 : 4;
        const double textWidth = look.title.isEmpty() ? 0 : metrics.horizontalAdvance(look.title);
        const double textHeight = look.title.isEmpty() ? 0 : metrics.height();
        return QSizeF(std::ceil(textWidth + icon.width() + gap + 6), std::ceil(std::max(textHeight, double(icon.height())) + 2));
    }
    // Held through the common base class so that the settings after the switch are written once;
    // the widget is gone when the function returns.
    std::unique_ptr<QAbstractButton> widget;
    switch (look.kind) {
    case Kind::CheckBox:
        widget = std::make_unique<QCheckBox>();
        break;
    case Kind::RadioButton:
        widget = std::make_unique<QRadioButton>();
        break;
    case Kind::PushButton: {
        // Kept as a push button until it is set up, because setFlat() does not exist on the base
        // class.
        auto push = std::make_unique<QPushButton>();
        push->setFlat(look.flat);
        push->setCheckable(look.checkable);
        widget = std::move(push);
        break;
    }
    }
    widget->setFont(look.font);
    widget->setText(look.title);
    widget->setIcon(look.image);
    // Turning the layout direction round is what puts the image behind the title.
    if (look.trailingImage)
        widget->setLayoutDirection(Qt::RightToLeft);
    return QSizeF(widget->sizeHint());
}

// The family is named so that sizes do not hang on the application's default font. Point sizes are
// doubles, which lets a look differ by a fraction of a point.
QFont ToggleButtonTestsFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A filled pixmap makes the icon non-null, and that is what the measuring looks at.
QIcon ToggleButtonTestsIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    return QIcon(pixmap);
}

// The defaults describe a bordered button that cannot be checked and has no image, so a call names
// just what differs.
Look ToggleButtonTestsLook(Kind kind, const QString& title, const QFont& font, bool flat = false, bool checkable = false,
                           const QIcon& image = QIcon(), bool trailingImage = false)
{
    Look look;
    look.kind = kind;
    look.title = title;
    look.font = font;
    look.flat = flat;
    look.checkable = checkable;
    look.image = image;
    look.trailingImage = trailingImage;
    return look;
}

} // namespace

TEST(ToggleButtonBase, ACachedSizeIsTheSizeAWidgetOfThatLookHints)
{
    // Large looks first and small ones after, so a measuring widget that kept anything of the
    // last look would answer a wrong size.
    const QList<Look> looks = {
        ToggleButtonTestsLook(Kind::CheckBox, QStringLiteral("Exclude from reports and budgets"), ToggleButtonTestsFont(30, true)),
        ToggleButtonTestsLook(Kind::CheckBox, QString(), ToggleButtonTestsFont(9)),
        ToggleButtonTestsLook(Kind::CheckBox, QStringLiteral("Hide"), ToggleButtonTestsFont(13)),
        ToggleButtonTestsLook(Kind::RadioButton, QStringLiteral("Every fortnight"), ToggleButtonTestsFont(24)),
        ToggleButtonTestsLook(Kind::RadioButton, QStringLiteral("Weekly"), ToggleButtonTestsFont(11)),
        ToggleButtonTestsLook(Kind::PushButton, QStringLiteral("Pay now"), ToggleButtonTestsFont(28), false, false, ToggleButtonTestsIcon(),
                              true),
        ToggleButtonTestsLook(Kind::PushButton, QStringLiteral("Pay now"), ToggleButtonTestsFont(12), true, false),
        ToggleButtonTestsLook(Kind::PushButton, QStringLiteral("→"), ToggleButtonTestsFont(12), true, false, ToggleButtonTestsIcon()),
        ToggleButtonTestsLook(Kind::PushButton, QStringLiteral("Details"), ToggleButtonTestsFont(12), false, true),
        ToggleButtonTestsLook(Kind::PushButton, QString(), ToggleButtonTestsFont(12)),
    };
    // The second round asks for looks that were measured in the first, so a cached answer is
    // compared as well as a measured one. The expected size is worked out anew each time.
    for (int round = 0; round < 2; ++round) {
        for (const Look& look : looks) {
            // A failure names the look and the round, which tells a wrong measurement (round 0)
            // from a wrong cached answer (round 1).
            SCOPED_TRACE(qPrintable(QStringLiteral("kind %1, \"%2\", %3 pt, round %4")
                                        .arg(int(look.kind))
                                        .arg(look.title)
                                        .arg(look.font.pointSizeF())
                                        .arg(round)));
            EXPECT_EQ(ORVMLayoutToggleButtonPrimitive::sizeHintForLook(look), ToggleButtonTestsFreshSize(look));
        }
    }
}

// A borderless button in a register row is no taller than a line of its text with a little room,
// so a row that shows one (the transfer arrow under a check number) keeps its template's height.
TEST(ToggleButtonBase, ABorderlessButtonIsAsTallAsItsTextNotItsBezel)
{
    // Both looks share title and font and differ in the flat flag alone, so any difference in size
    // comes from the bezel.
    const QFont font = ToggleButtonTestsFont(12);
    const QSizeF bordered =
        ORVMLayoutToggleButtonPrimitive::sizeHintForLook(ToggleButtonTestsLook(Kind::PushButton, QStringLiteral("→"), font));
    const QSizeF borderless =
        ORVMLayoutToggleButtonPrimitive::sizeHintForLook(ToggleButtonTestsLook(Kind::PushButton, QStringLiteral("→"), font, true));
    // With a line height of 14.1 the limit is ceil(14.1) + 2 = 17, the same 2 points of vertical
    // room that the fresh size above allows.
    EXPECT_LE(borderless.height(), std::ceil(QFontMetricsF(font).height()) + 2);
    EXPECT_LT(borderless.height(), bordered.height());
    EXPECT_LT(borderless.width(), bordered.width());
}

// Watches two counts, the live widgets of the application and the looks in the cache, while the
// same titles are measured again and again.
TEST(ToggleButtonBase, MeasuringBuildsNoWidgetAndALookIsMeasuredOnce)
{
    // Each title is measured as a checkbox, a radio button and a push button. The titles depend on
    // the index alone, so a second run with the same count repeats exactly the same looks.
    const auto measureAll = [](int count) {
        for (int index = 0; index < count; ++index) {
            const QString title = QStringLiteral("Payee number %1").arg(index);
            (void)ORVMLayoutCheckboxPrimitive::checkboxSizeForText(title, ToggleButtonTestsFont(13));
            (void)ORVMLayoutRadioButtonPrimitive::radioButtonSizeForText(title, ToggleButtonTestsFont(13));
            (void)ORVMLayoutButtonPrimitive::buttonSizeFor(QStringLiteral("normal"), QIcon(), title, ToggleButtonTestsFont(13), QString());
        }
    };
    measureAll(1); // the measuring widgets exist from here on
    // allWidgets() also lists widgets that were never shown, so measuring widgets are part of this
    // baseline and a further one left alive would raise it.
    const qsizetype widgets = QApplication::allWidgets().size();
    measureAll(40);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets) << "no widget is built per measurement";
    // Taken after a full run of 40, when the looks of the next run have been measured; a baseline
    // taken earlier would grow by the new titles.
    const qsizetype cached = ORVMLayoutToggleButtonPrimitive::cachedLookCount();
    measureAll(40);
    EXPECT_EQ(ORVMLayoutToggleButtonPrimitive::cachedLookCount(), cached) << "the same looks are answered from the cache";
    (void)ORVMLayoutCheckboxPrimitive::checkboxSizeForText(QStringLiteral("Payee number 1"), ToggleButtonTestsFont(14));
    // This title was measured at 13 points above, so the font size makes the one new entry.
    // Measuring it as a checkbox at 14 points earlier in the same process would upset the count.
    EXPECT_EQ(ORVMLayoutToggleButtonPrimitive::cachedLookCount(), cached + 1) << "another font is another look";
}

// Runs one set of checks against each kind through the common base class, so a kind that handles a
// key or a copy differently fails under its own class name.
TEST(ToggleButtonBase, TheThreeButtonsShareTheirSettingsKeysAndCopies)
{
    // Factories rather than finished buttons, so each pass starts with a new button at its
    // defaults.
    const std::function<std::shared_ptr<ORVMLayoutToggleButtonPrimitive>()> makers[] = {
        [] { return std::make_shared<ORVMLayoutCheckboxPrimitive>(); },
        [] { return std::make_shared<ORVMLayoutRadioButtonPrimitive>(); },
        [] { return std::make_shared<ORVMLayoutButtonPrimitive>(); },
    };
    for (const auto& make : makers) {
        const std::shared_ptr<ORVMLayoutToggleButtonPrimitive> button = make();
        SCOPED_TRACE(qPrintable(button->className()));
        // Every pass has its own view with a single button in it, which is why findChild() can
        // look for a button without a name.
        ORVMLayoutRootView view;
        auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
        stack->setPrimitives({button});
        view.setRootPrimitive(stack);
        view.resize(240, 80);
        view.show();
        view.updatePrimitiveLayoutIfNeeded();
        auto* widget = qobject_cast<QAbstractButton*>(view.findChild<QAbstractButton*>());
        ASSERT_TRUE(widget) << "the shown widget";

        ASSERT_TRUE(button->setValueForKey(QStringLiteral("Reconciled"), QStringLiteral("text")));
        EXPECT_EQ(button->valueForKey(QStringLiteral("text")).toString(), QStringLiteral("Reconciled"));
        EXPECT_EQ(widget->text(), QStringLiteral("Reconciled")) << "a new title reaches the shown widget";
        // The button is disabled first; otherwise the invalid value that follows could be ignored
        // and the check for enabled would still pass.
        ASSERT_TRUE(button->setValueForKey(false, QStringLiteral("enabled")));
        EXPECT_FALSE(widget->isEnabled());
        ASSERT_TRUE(button->setValueForKey(QVariant(), QStringLiteral("enabled")));
        EXPECT_TRUE(button->isEnabled()) << "no value is the default, enabled";
        EXPECT_TRUE(widget->isEnabled());
        const QFont big = ToggleButtonTestsFont(20);
        button->setFont(big);
        // QFontInfo reports the font really in use. A point size passed on unchanged would come
        // out in pixels according to the screen's resolution, so 20 here shows that the size was
        // converted.
        EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), 20) << "20 points are 20 layout units, 20 pixels";

        // Disabled and with text replacement on, the button differs from its defaults, so a copy
        // that merely started afresh would be noticed.
        button->buttonAction = QStringLiteral("toggle:");
        button->setEnabled(false);
        button->setTextReplacementEnabled(true);
        // copy() returns a more general type, and the cast gives null if the copy is not a toggle
        // button. The class name then shows that it is the same kind of button.
        const auto copy = std::dynamic_pointer_cast<ORVMLayoutToggleButtonPrimitive>(button->copy());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->className(), button->className());
        EXPECT_EQ(copy->text(), button->text());
        EXPECT_EQ(copy->buttonAction, QStringLiteral("toggle:"));
        EXPECT_FALSE(copy->isEnabled());
        EXPECT_EQ(copy->font(), button->font());
        EXPECT_TRUE(copy->textReplacementEnabled());
    }
}

// Setting an equal title must not ask for a new measurement, yet that shortcut must not swallow a
// change the widget has to show.
TEST(ToggleButtonBase, TheSameTitleAgainLeavesTheSizeAloneAndAnotherTitleStillReachesTheWidget)
{
    auto button = std::make_shared<ORVMLayoutButtonPrimitive>();
    ORVMLayoutRootView view;
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives({button});
    view.setRootPrimitive(stack);
    view.resize(240, 80);
    view.show();
    ASSERT_TRUE(button->setValueForKey(QStringLiteral("C"), QStringLiteral("text")));
    view.updatePrimitiveLayoutIfNeeded();
    auto* widget = view.findChild<QAbstractButton*>();
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->text(), QStringLiteral("C"));
    // The layout pass has cleared the flag. Without this starting point the check after the next
    // assignment would say nothing about that assignment.
    ASSERT_FALSE(button->needsContentSizeMetricsCalculated());

    ASSERT_TRUE(button->setValueForKey(QStringLiteral("C"), QStringLiteral("text")));
    EXPECT_FALSE(button->needsContentSizeMetricsCalculated()) << "the same title is not measured again";
    EXPECT_EQ(widget->text(), QStringLiteral("C"));

    // Each step: the title set, what the widget shows after it, whether the button is measured again.
    const struct {
        // The rows build on each other, starting from "C", so their order matters. No value and an
        // empty string both show nothing but count as different titles, which is why "" after no
        // value is measured again while a second missing value is not.
        QVariant title;
        const char* shown;
        bool measured;
    } steps[] = {
        {QStringLiteral("R"), "R", true}, {QStringLiteral("R"), "R", false}, {QVariant(), "", true},
        {QVariant(), "", false},          {QStringLiteral(""), "", true},    {QStringLiteral("C"), "C", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        // Lays out what the previous step left behind, so a raised flag after the assignment
        // belongs to this step.
        view.updatePrimitiveLayoutIfNeeded();
        ASSERT_FALSE(button->needsContentSizeMetricsCalculated());
        ASSERT_TRUE(button->setValueForKey(step.title, QStringLiteral("text")));
        EXPECT_EQ(widget->text(), QString::fromLatin1(step.shown));
        EXPECT_EQ(button->needsContentSizeMetricsCalculated(), step.measured);
    }

    // With text replacement the title stays "$[name]" while the name it shows changes.
    button->setTextReplacementEnabled(true);
    // The title is a template and the value set under the key "$[name]" fills it in: "Pay $[name]"
    // with "Ann" shows "Pay Ann".
    ASSERT_TRUE(button->setValueForKey(QStringLiteral("Pay $[name]"), QStringLiteral("text")));
    ASSERT_TRUE(button->setValueForKey(QStringLiteral("Ann"), QStringLiteral("$[name]")));
    EXPECT_EQ(widget->text(), QStringLiteral("Pay Ann"));
    // The template is set again unchanged, the case the shortcut skips, and a new name set after
    // it still has to reach the widget.
    ASSERT_TRUE(button->setValueForKey(QStringLiteral("Pay $[name]"), QStringLiteral("text")));
    ASSERT_TRUE(button->setValueForKey(QStringLiteral("Bo"), QStringLiteral("$[name]")));
    EXPECT_EQ(widget->text(), QStringLiteral("Pay Bo"));
}
