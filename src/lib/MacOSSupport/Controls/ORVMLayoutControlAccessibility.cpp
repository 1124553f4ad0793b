/*
 * Supplies two functions to the accessibility layer: one gives a primitive's value as text, the
 * other its role, name and state flags. Both find the kind of control by trying dynamic casts in
 * turn, and answer nullopt for a primitive they do not handle. They keep no state and read the
 * primitive on each call, so an answer reflects the control at that moment. Registration happens
 * through a constant initialised at load, guarded so that it takes effect once.
 */
#include "MacOSSupport/Controls/ORVMLayoutControlAccessibility.h"

#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutDateField.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"

namespace {

using ORVMLayoutControlAccessibilityTraits = ORVMLayoutAccessibility::Traits;

// Turns empty text into "no value", so callers can tell a control with nothing to say from one
// with text.
std::optional<QString> ORVMLayoutControlAccessibilityText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The text a field shows: what is typed while it has a widget, else its value as text. A secure
// field gives nothing, whatever it holds.
std::optional<QString> ORVMLayoutControlAccessibilityFieldText(ORVMLayoutTextFieldPrimitive& field)
{
    if (field.secureTextEntry)
        return std::nullopt;
    if (const ORVMLayoutTextField* widget = field.textField())
        return ORVMLayoutControlAccessibilityText(widget->text());
    return ORVMLayoutControlAccessibilityText(field.accessibilityValue());
}

// The title of the chosen item; nothing without one or on a separator.
std::optional<QString> ORVMLayoutControlAccessibilityChosenTitle(ORVMLayoutPopUpButtonPrimitive& popUp)
{
    const qint64 index = popUp.valueIndex();
    const std::optional<QVariantList>& items = popUp.items();
    // The index is checked against the list before at() is called, which requires a valid
    // position. With three items, -1 and 3 both end here; a null entry is a separator.
    if (!items || index < 0 || index >= items->size() || items->at(index).isNull())
        return std::nullopt;
    // value() gives an empty title if the titles are fewer than the items, and that becomes
    // nullopt instead of an out-of-range read.
    return ORVMLayoutControlAccessibilityText(popUp.itemTitles().value(index));
}

// The first cast that fits decides. Date fields derive from the text field primitive and so take
// the first branch, and a null primitive fails every cast and yields nullopt. Check boxes and
// radio buttons return their title here; whether they are on is told by the traits.
std::optional<QString> ORVMLayoutControlAccessibilityValue(ORVCLayoutPrimitive* primitive)
{
    if (auto* field = dynamic_cast<ORVMLayoutTextFieldPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityFieldText(*field);
    if (auto* checkbox = dynamic_cast<ORVMLayoutCheckboxPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityText(checkbox->buttonTitle());
    if (auto* radio = dynamic_cast<ORVMLayoutRadioButtonPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityText(radio->buttonTitle());
    if (auto* button = dynamic_cast<ORVMLayoutButtonPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityText(button->text().value_or(QString()));
    if (auto* popUp = dynamic_cast<ORVMLayoutPopUpButtonPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityChosenTitle(*popUp);
    if (auto* menuButton = dynamic_cast<ORVMLayoutMenuButtonPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityText(menuButton->text().value_or(QString()));
    return std::nullopt;
}

// Common start for the traits below: disabled and focusable are set as opposites, and callers then
// add or override flags.
ORVMLayoutControlAccessibilityTraits ORVMLayoutControlAccessibilityMake(QAccessible::Role role, bool enabled)
{
    ORVMLayoutControlAccessibilityTraits traits;
    traits.role = role;
    traits.state.disabled = !enabled;
    traits.state.focusable = enabled;
    return traits;
}

ORVMLayoutControlAccessibilityTraits ORVMLayoutControlAccessibilityFieldTraits(ORVMLayoutTextFieldPrimitive& field)
{
    ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::EditableText, field.isEnabled());
    traits.name = field.placeholder();
    // Both conditions must hold, and readOnly is the exact opposite. A disabled field whose
    // isEditable() is true is therefore reported as disabled and read-only.
    traits.state.editable = field.isEnabled() && field.isEditable();
    traits.state.readOnly = !traits.state.editable;
    traits.state.passwordEdit = field.secureTextEntry;
    traits.state.hasPopup = dynamic_cast<ORVMLayoutDatePrimitive*>(&field) != nullptr; // the calendar
    return traits;
}

std::optional<ORVMLayoutControlAccessibilityTraits> ORVMLayoutControlAccessibilityTraitsOf(ORVCLayoutPrimitive* primitive)
{
    if (auto* field = dynamic_cast<ORVMLayoutTextFieldPrimitive*>(primitive))
        return ORVMLayoutControlAccessibilityFieldTraits(*field);
    if (auto* checkbox = dynamic_cast<ORVMLayoutCheckboxPrimitive*>(primitive)) {
        ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::CheckBox, checkbox->isEnabled());
        traits.name = checkbox->buttonTitle();
        traits.state.checkable = true;
        // At most one of the two flags is set: 1 gives checked, -1 gives mixed, and 0 leaves both
        // false.
        traits.state.checked = checkbox->value() == ORVMLayoutCheckboxPrimitive::onState;
        traits.state.checkStateMixed = checkbox->value() == ORVMLayoutCheckboxPrimitive::mixedState;
        return traits;
    }
    if (auto* radio = dynamic_cast<ORVMLayoutRadioButtonPrimitive*>(primitive)) {
        ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::RadioButton, radio->isEnabled());
        traits.name = radio->buttonTitle();
        traits.state.checkable = true;
        traits.state.checked = radio->isOn();
        return traits;
    }
    if (auto* button = dynamic_cast<ORVMLayoutButtonPrimitive*>(primitive)) {
        ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::Button, button->isEnabled());
        traits.name = button->text().value_or(QString());
        // The inline and disclosure looks toggle, as their widgets do.
        traits.state.checkable = button->borderStyle == QLatin1String("inline") || button->borderStyle == QLatin1String("disclosure");
        // Any nonzero state counts as on, but only for the toggling looks: with state 1 an
        // "inline" button is checked, while a button of another style is not.
        traits.state.checked = traits.state.checkable && button->state() != 0;
        return traits;
    }
    if (auto* popUp = dynamic_cast<ORVMLayoutPopUpButtonPrimitive*>(primitive)) {
        ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::ComboBox, popUp->isEnabled());
        // No name is set for a pop-up; the chosen item's title reaches assistive tools through the
        // value function.
        traits.state.hasPopup = true;
        return traits;
    }
    if (auto* menuButton = dynamic_cast<ORVMLayoutMenuButtonPrimitive*>(primitive)) {
        ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::ButtonMenu, true);
        traits.name = menuButton->text().value_or(QString());
        traits.state.hasPopup = true;
        return traits;
    }
    if (dynamic_cast<ORVMLayoutActivityPrimitive*>(primitive)) {
        ORVMLayoutControlAccessibilityTraits traits = ORVMLayoutControlAccessibilityMake(QAccessible::ProgressBar, true);
        // Must follow the call above, which made the element focusable by passing true for
        // enabled.
        traits.state.focusable = false;
        traits.state.busy = true;
        traits.state.readOnly = true;
        return traits;
    }
    return std::nullopt;
}

// Registered while the library loads, before any primitive exists.
[[maybe_unused]] const bool ORVMLayoutControlAccessibilityRegistered = [] {
    // The constant exists for this call alone; its value is not used.
    ORVMLayoutControlAccessibility::registerProviders();
    return true;
}();

} // namespace

void ORVMLayoutControlAccessibility::registerProviders()
{
    // A local static is initialised on the first call only, so a later call adds neither provider
    // a second time. It also works during loading, because it does not depend on the order in
    // which other static objects are set up.
    static const bool registered = [] {
        ORVMLayoutAccessibility::addValueProvider(ORVMLayoutControlAccessibilityValue);
        ORVMLayoutAccessibility::addTraitsProvider(ORVMLayoutControlAccessibilityTraitsOf);
        return true;
    }();
    (void)registered;
}
