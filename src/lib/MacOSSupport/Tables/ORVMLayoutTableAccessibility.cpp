/*
 * Tells assistive tools which role and states a layout primitive has. A static initializer hands
 * the provider function to ORVMLayoutAccessibility. The provider first tests whether the primitive
 * is itself a table, then whether it is a row of one, and returns nullopt for the rest. It reads
 * selection and focus from the table at each call and keeps no state of its own.
 */
#include "MacOSSupport/Tables/ORVMLayoutTableAccessibility.h"

#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

namespace {

// The table whose row `primitive` is (the row itself, not a primitive inside it), else null.
ORVMLayoutTablePrimitive* ORVMLayoutTableAccessibilityTableOfRow(ORVCLayoutPrimitive* primitive, quint64* row)
{
    auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(primitive->container().get());
    if (!table)
        return nullptr;
    *row = table->rowIndexForPrimitve(primitive);
    // The index counts only if the table gives back this same primitive for it, so a lookup that
    // resolves a nested primitive to its row is turned down.
    return *row != ORVCLayoutNotFound && table->primitiveForRowIndex(*row).get() == primitive ? table : nullptr;
}

std::optional<ORVMLayoutAccessibility::Traits> ORVMLayoutTableAccessibilityTraits(ORVCLayoutPrimitive* primitive)
{
    ORVMLayoutAccessibility::Traits traits;
    traits.state.readOnly = true;
    if (auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(primitive)) {
        traits.role = QAccessible::List;
        traits.state.focusable = table->wantsFirstResponder();
        traits.state.multiSelectable = true;
        return traits;
    }
    quint64 row = ORVCLayoutNotFound;
    if (ORVMLayoutTablePrimitive* table = ORVMLayoutTableAccessibilityTableOfRow(primitive, &row)) {
        traits.role = QAccessible::ListItem;
        traits.state.selectable = table->wantsFirstResponder();
        traits.state.selected = table->selectedRowIndexes().count(row) > 0;
        return traits;
    }
    return std::nullopt;
}

// Registered while the library loads, before any primitive exists.
[[maybe_unused]] const bool ORVMLayoutTableAccessibilityRegistered = [] {
    ORVMLayoutTableAccessibility::registerProviders();
    return true;
}();

} // namespace

void ORVMLayoutTableAccessibility::registerProviders()
{
    // The local static runs the registration once, whichever caller comes first, so the provider
    // is not added twice.
    static const bool registered = [] {
        ORVMLayoutAccessibility::addTraitsProvider(ORVMLayoutTableAccessibilityTraits);
        return true;
    }();
    (void)registered;
}
