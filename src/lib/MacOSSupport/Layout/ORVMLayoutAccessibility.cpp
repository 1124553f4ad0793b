/*
 * Turns a layout tree into accessibility elements that Qt can walk, although primitives have no
 * QObject of their own. Once `install` has run, Qt asks the factory for a root view's interface,
 * whose single child comes from `interfaceForPrimitive`. That call goes to a per-view store, which
 * hands out one registered element per primitive. Elements cache nothing: each query locks a weak
 * pointer and asks the namespace functions again, so answers follow the tree as it changes. Those
 * functions consult two process-wide provider lists, in which the first provider that answers
 * wins, so the order of registration matters.
 */
#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// A function-local static is built on first use, so a provider may be added from another file's
// static initialiser. Nothing here removes entries, so whatever a provider captures has to stay
// valid as long as queries can come.
QList<ORVMLayoutAccessibility::ValueProvider>& ORVMLayoutAccessibilityProviders()
{
    static QList<ORVMLayoutAccessibility::ValueProvider> providers;
    return providers;
}

QList<ORVMLayoutAccessibility::TraitsProvider>& ORVMLayoutAccessibilityTraitsProviders()
{
    static QList<ORVMLayoutAccessibility::TraitsProvider> providers;
    return providers;
}

// The primitive a primitive's parent element stands for: its container, or the primitive that owns
// a transient container; nothing at the top of the tree.
ORVCLayoutPrimitivePtr ORVMLayoutAccessibilityParentPrimitive(ORVCLayoutPrimitive* primitive)
{
    const ORVCLayoutPrimitiveContainerPtr container = primitive->container();
    // The cast shares ownership with the container, so the returned parent stays alive while the
    // caller uses it.
    if (auto parent = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(container))
        return parent;
    // A transient container has no element of its own, so the step goes on to its owner; without
    // this, primitives held by one would report no parent.
    if (auto* transient = dynamic_cast<ORVCLayoutTransientPrimitiveContainer*>(container.get())) {
        if (ORVCLayoutPrimitive* owner = transient->containerPrimitve())
            return owner->sharedPrimitive();
    }
    return nullptr;
}

// A primitive that is no container gives an empty list, which makes it a leaf. Child counts,
// indexes and lookups all use this list, so they agree on the order.
QList<ORVCLayoutPrimitivePtr> ORVMLayoutAccessibilityChildren(ORVCLayoutPrimitive* primitive)
{
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive);
    return container ? container->includedPrimitives() : QList<ORVCLayoutPrimitivePtr>();
}

// One primitive's element. It may outlive its primitive and is then invalid: queries lock the weak
// pointer first and fall back to null, zero, an empty value or an invisible state.
class ORVMLayoutPrimitiveAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ORVMLayoutPrimitiveAccessible(ORVMLayoutRootView* view, const ORVCLayoutPrimitivePtr& primitive) : m_view(view), m_primitive(primitive)
    {
    }
    ORVCLayoutPrimitivePtr primitive() const { return m_primitive.lock(); }

    bool isValid() const override { return m_view && !m_primitive.expired(); }
    // With no QObject to look it up by, the element has to be registered by hand, which the
    // store's `element` does.
    QObject* object() const override { return nullptr; }
    // The handle belongs to the top-level window, and is null until that window has a native one.
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        if (!self || !m_view)
            return nullptr;
        // Tested before the container is looked up: above the root primitive there is no further
        // primitive, so the lookup would end in null and cut the tree off from the root view's
        // element.
        if (self == m_view->rootPrimitive())
            return QAccessible::queryAccessibleInterface(m_view);
        const ORVCLayoutPrimitivePtr parent = ORVMLayoutAccessibilityParentPrimitive(self.get());
        return parent ? ORVMLayoutAccessibility::interfaceForPrimitive(m_view, parent) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        const QList<ORVCLayoutPrimitivePtr> children = self ? ORVMLayoutAccessibilityChildren(self.get()) : QList<ORVCLayoutPrimitivePtr>();
        // An index out of range, or any index once the primitive is gone, gives null.
        return index >= 0 && index < children.size() ? ORVMLayoutAccessibility::interfaceForPrimitive(m_view, children.at(index)) : nullptr;
    }
    int childCount() const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        return self ? int(ORVMLayoutAccessibilityChildren(self.get()).size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An interface of another kind fails the cast and gives -1, as does an element whose
        // primitive is not among the included ones.
        const auto* element = dynamic_cast<const ORVMLayoutPrimitiveAccessible*>(child);
        const ORVCLayoutPrimitivePtr self = primitive();
        if (!element || !self)
            return -1;
        return int(ORVMLayoutAccessibilityChildren(self.get()).indexOf(element->primitive()));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point is in screen coordinates, like `rect()`. Only direct children are tried, and
        // where two overlap the earlier one wins.
        for (int index = 0; index < childCount(); ++index) {
            QAccessibleInterface* element = child(index);
            if (element && element->rect().contains(x, y))
                return element;
        }
        return nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        if (!self)
            return {};
        // A label's name is its text too; other primitives are named by their title or by what
        // they show.
        if (kind == QAccessible::Name)
            return ORVMLayoutAccessibility::name(self.get());
        return kind == QAccessible::Value ? ORVMLayoutAccessibility::value(self.get()) : QString();
    }
    // Deliberately empty: text cannot be changed through an element.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        return self ? ORVMLayoutAccessibility::screenFrame(self.get()) : QRect();
    }
    QAccessible::Role role() const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        return self ? ORVMLayoutAccessibility::role(self.get()) : QAccessible::NoRole;
    }
    // A control's actions (press, toggle, show its menu) are those of the widget it shows, while
    // it shows one; its text stays with the widget.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the action base is needed because the result travels as `void*`: the action
        // interface is the second base, at another address than the element's first one. The
        // answer can change between calls as the primitive gains or loses its widget.
        return type == QAccessible::ActionInterface && shownActions() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        QAccessibleActionInterface* shown = shownActions();
        return shown ? shown->actionNames() : QStringList();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        QAccessibleActionInterface* shown = shownActions();
        return shown ? shown->keyBindingsForAction(name) : QStringList();
    }
    void doAction(const QString& name) override
    {
        // A button is clicked, as the user would: its primitive hears of clicks, not of toggles.
        auto* button = qobject_cast<QAbstractButton*>(ORVMLayoutAccessibility::shownWidget(primitive().get()));
        // Press and toggle both become one click on a button; other actions, such as showing a
        // menu, go on to the widget's own interface below.
        if (button && (name == pressAction() || name == toggleAction())) {
            if (button->isEnabled())
                button->click();
            // Returns for a disabled button too, so the request does not fall through to the
            // widget's own action.
            return;
        }
        if (QAccessibleActionInterface* shown = shownActions())
            shown->doAction(name);
    }
    QAccessible::State state() const override
    {
        const ORVCLayoutPrimitivePtr self = primitive();
        if (!self) {
            QAccessible::State gone;
            gone.invisible = true;
            return gone;
        }
        return ORVMLayoutAccessibility::state(self.get());
    }

private:
    // Looked up afresh on each call, since the widget shown can change. Null when the primitive is
    // gone, shows no widget, or its widget offers no actions.
    QAccessibleActionInterface* shownActions() const
    {
        QWidget* widget = ORVMLayoutAccessibility::shownWidget(primitive().get());
        QAccessibleInterface* shown = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        return shown ? shown->actionInterface() : nullptr;
    }

    // Neither reference owns its target: an element held by Qt keeps neither the view nor the
    // primitive alive.
    QPointer<ORVMLayoutRootView> m_view;
    std::weak_ptr<ORVCLayoutPrimitive> m_primitive;
};

// The elements of one root view's primitives, deleted with the view.
class ORVMLayoutAccessibleElements : public QObject {
public:
    explicit ORVMLayoutAccessibleElements(ORVMLayoutRootView* view) : QObject(view) {}
    ~ORVMLayoutAccessibleElements() override
    {
        // Registration gave the elements to Qt, so they are deleted by id here, not with `delete`.
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Finds the element by the primitive's address, but trusts the hit only if the element still
    // locks to this same primitive. An expired one locks to null, never equal to the non-null
    // primitive passed in, so it is deleted and replaced under the same key.
    QAccessibleInterface* element(ORVMLayoutRootView* view, const ORVCLayoutPrimitivePtr& primitive)
    {
        const auto found = m_ids.constFind(primitive.get());
        if (found != m_ids.constEnd()) {
            // The static cast holds because only ids of elements created below are put in the map.
            auto* known = static_cast<ORVMLayoutPrimitiveAccessible*>(QAccessible::accessibleInterface(found.value()));
            if (known && known->primitive() == primitive)
                return known;
            // A primitive that went away left its address to this one.
            QAccessible::deleteAccessibleInterface(found.value());
        }
        auto* created = new ORVMLayoutPrimitiveAccessible(view, primitive);
        m_ids.insert(primitive.get(), QAccessible::registerAccessibleInterface(created));
        return created;
    }

private:
    QHash<const ORVCLayoutPrimitive*, QAccessible::Id> m_ids;
};

// The store is an ordinary child object of the view, made on the first request and destroyed with
// it.
ORVMLayoutAccessibleElements* ORVMLayoutAccessibilityElementsOf(ORVMLayoutRootView* view)
{
    for (QObject* child : view->children()) {
        // `dynamic_cast`, because the class has no Q_OBJECT macro for `qobject_cast` to work with.
        if (auto* elements = dynamic_cast<ORVMLayoutAccessibleElements*>(child))
            return elements;
    }
    return new ORVMLayoutAccessibleElements(view);
}

// The root view: a group whose one child is its root primitive.
class ORVMLayoutRootViewAccessible : public QAccessibleWidget {
public:
    explicit ORVMLayoutRootViewAccessible(ORVMLayoutRootView* view) : QAccessibleWidget(view, QAccessible::Grouping) {}
    // The constructor takes nothing but a root view, which makes this downcast valid.
    ORVMLayoutRootView* rootView() const { return static_cast<ORVMLayoutRootView*>(widget()); }

    int childCount() const override { return rootView()->rootPrimitive() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        const ORVCLayoutPrimitivePtr root = rootView()->rootPrimitive();
        return index == 0 && root ? ORVMLayoutAccessibility::interfaceForPrimitive(rootView(), root) : nullptr;
    }
    // Comparing pointers is enough, since the store returns the same element for as long as the
    // root primitive is the same.
    int indexOfChild(const QAccessibleInterface* element) const override { return element && element == child(0) ? 0 : -1; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* root = child(0);
        return root && root->rect().contains(x, y) ? root : nullptr;
    }
};

QAccessibleInterface* ORVMLayoutAccessibilityFactory(const QString& className, QObject* object)
{
    // Qt tries the class names up the inheritance chain, so a subclass of the root view is matched
    // at its base's name. Null lets Qt go on to other factories.
    if (className == QLatin1String("ORVMLayoutRootView")) {
        if (auto* view = qobject_cast<ORVMLayoutRootView*>(object))
            return new ORVMLayoutRootViewAccessible(view);
    }
    return nullptr;
}

} // namespace

void ORVMLayoutAccessibility::install()
{
    // The static's initialiser runs on the first call alone, so making many root views installs
    // one factory.
    static const bool installed = [] {
        QAccessible::installFactory(ORVMLayoutAccessibilityFactory);
        return true;
    }();
    (void)installed;
}

void ORVMLayoutAccessibility::addValueProvider(ValueProvider provider)
{
    ORVMLayoutAccessibilityProviders().append(std::move(provider));
}

// A label answers for itself and never reaches the providers, even when its text is empty. A panel
// gets no special treatment here, unlike in `value`.
std::optional<QString> ORVMLayoutAccessibility::valueForComposition(ORVCLayoutPrimitive* primitive)
{
    if (auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive)) {
        const QString text = label->accessibilityValue();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    for (const ValueProvider& provider : ORVMLayoutAccessibilityProviders()) {
        // An engaged but empty string also ends the search; a provider passes by returning
        // `nullopt`.
        if (std::optional<QString> text = provider(primitive))
            return text;
    }
    return std::nullopt;
}

QString ORVMLayoutAccessibility::value(ORVCLayoutPrimitive* primitive)
{
    // Panels come first because their text is composed by the panel itself, which
    // `valueForComposition` does not do.
    if (auto* panel = dynamic_cast<ORVMLayoutPanelPrimitive*>(primitive))
        return panel->accessibilityValue();
    return valueForComposition(primitive).value_or(QString());
}

void ORVMLayoutAccessibility::addTraitsProvider(TraitsProvider provider)
{
    ORVMLayoutAccessibilityTraitsProviders().append(std::move(provider));
}

std::optional<ORVMLayoutAccessibility::Traits> ORVMLayoutAccessibility::traits(ORVCLayoutPrimitive* primitive)
{
    for (const TraitsProvider& provider : ORVMLayoutAccessibilityTraitsProviders()) {
        if (std::optional<Traits> found = provider(primitive))
            return found;
    }
    return std::nullopt;
}

QString ORVMLayoutAccessibility::name(ORVCLayoutPrimitive* primitive)
{
    const std::optional<Traits> found = traits(primitive);
    // With a traits name of "Save" the name is "Save"; with an empty one, or no traits, it is
    // whatever `value` returns.
    return found && !found->name.isEmpty() ? found->name : value(primitive);
}

QAccessible::State ORVMLayoutAccessibility::state(ORVCLayoutPrimitive* primitive)
{
    QAccessible::State state;
    if (const std::optional<Traits> found = traits(primitive))
        state = found->state;
    else
        state.readOnly = true;
    // Set last so that it overrides whatever a provider put there. The primitive must not be null.
    state.invisible = !primitive->isVisible();
    return state;
}

QAccessible::Role ORVMLayoutAccessibility::role(ORVCLayoutPrimitive* primitive)
{
    // A provider may say more of a label or panel (a table's row is an item of its list).
    if (const std::optional<Traits> found = traits(primitive))
        return found->role;
    if (dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive) || dynamic_cast<ORVMLayoutPanelPrimitive*>(primitive))
        return QAccessible::StaticText;
    return QAccessible::Grouping;
}

// Accepts null, so callers can pass an expired element's primitive unchecked. A primitive without
// view info, or whose native view is not a widget view, also gives null.
QWidget* ORVMLayoutAccessibility::shownWidget(ORVCLayoutPrimitive* primitive)
{
    const ORVCLayoutNativeViewInfo* info = primitive ? primitive->viewInfo() : nullptr;
    const auto* view = info ? dynamic_cast<const ORVMLayoutWidgetView*>(info->nativeView().get()) : nullptr;
    return view ? view->widget() : nullptr;
}

QRect ORVMLayoutAccessibility::screenFrame(ORVCLayoutPrimitive* primitive)
{
    ORVMLayoutRootView* view = ORVMLayoutRootView::rootViewForPrimitive(primitive);
    if (!view || !view->isVisible())
        return {};
    // The null container asks for the root view's coordinates, which `mapToGlobal` below expects.
    const ORVCLayoutRect inView = primitive->convertRectToContainerPrimitive(primitive->contentBounds(), nullptr);
    // Rounds outwards so that the whole primitive is covered: x 10.4 and width 20.2 span 10.4 to
    // 30.6, which becomes x 10 and width 21.
    const QRect local = inView.toQRectF().toAlignedRect();
    return QRect(view->mapToGlobal(local.topLeft()), local.size());
}

QAccessibleInterface* ORVMLayoutAccessibility::interfaceForPrimitive(ORVMLayoutRootView* view, const ORVCLayoutPrimitivePtr& primitive)
{
    if (!view || !primitive)
        return nullptr;
    return ORVMLayoutAccessibilityElementsOf(view)->element(view, primitive);
}
