#pragma once
// Accessibility of layout trees: a root view answers its root primitive as its one child, and every
// primitive answers as an element of its own (primitives are not QObjects): its parent is its
// container, its children a container's included primitives, its frame its content bounds on the
// screen. Labels and panels are static text whose value is what they show (a panel's value joins
// the values of the primitives inside it); other primitives are groups. Primitive classes of other
// folders add their values through `addValueProvider`, and their role, name and state (the
// controls) through `addTraitsProvider`.

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class ORVMLayoutRootView;
class QAccessibleInterface;
class QWidget;

namespace ORVMLayoutAccessibility {

// Installs the factory that answers root views (once; root views call it when made).
void install();

// The value a primitive adds to an enclosing panel's value; nothing when it adds none.
using ValueProvider = std::function<std::optional<QString>(ORVCLayoutPrimitive*)>;
ORV_MACOS_SUPPORT_TESTS_EXPORT void addValueProvider(ValueProvider provider);
ORV_MACOS_SUPPORT_TESTS_EXPORT std::optional<QString> valueForComposition(ORVCLayoutPrimitive* primitive);

// What a primitive class tells beyond its value: its role, a name (empty: the value names it) and
// its state (whether it is shown always comes from the primitive).
struct Traits {
    QAccessible::Role role = QAccessible::Grouping;
    QString name;
    QAccessible::State state;
};
using TraitsProvider = std::function<std::optional<Traits>(ORVCLayoutPrimitive*)>;
void addTraitsProvider(TraitsProvider provider);
std::optional<Traits> traits(ORVCLayoutPrimitive* primitive);
// The name: the traits' name, else the value.
ORV_MACOS_SUPPORT_TESTS_EXPORT QString name(ORVCLayoutPrimitive* primitive);
QAccessible::State state(ORVCLayoutPrimitive* primitive);
// The primitive's own value: a panel's composition, a label's text, a provider's value.
ORV_MACOS_SUPPORT_TESTS_EXPORT QString value(ORVCLayoutPrimitive* primitive);
QAccessible::Role role(ORVCLayoutPrimitive* primitive);
// The widget the primitive shows; null while it shows none.
QWidget* shownWidget(ORVCLayoutPrimitive* primitive);
// The content bounds on the screen; an empty rectangle outside a root view that is shown.
QRect screenFrame(ORVCLayoutPrimitive* primitive);

// The element of a primitive of the tree `view` shows (one element per primitive, kept until the
// primitive or the view goes).
QAccessibleInterface* interfaceForPrimitive(ORVMLayoutRootView* view, const ORVCLayoutPrimitivePtr& primitive);

} // namespace ORVMLayoutAccessibility
