/*
 * Turns the state of a window into a nested QVariantMap and applies such a map again: the frame,
 * the dividers of named split views, and whatever properties participating views and controllers
 * add. Objects are matched by objectName(), so names must stay the same between saving and
 * restoring. Encoding and restoring share one tree walk and mirror each other section by section.
 * Restoring passes over sections that are missing or do not fit and leaves those parts of the
 * window as they are.
 */
#include "MacOSSupport/Controls/ORVMWindowState.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QSplitter>
#include <QWidget>

#include <cmath>
#include <limits>

ORVMUIStateParticipant::~ORVMUIStateParticipant() = default;
void ORVMUIStateParticipant::orvEncodeUIStateProperties(QVariantMap&) const {}
void ORVMUIStateParticipant::orvRestoreUIStateProperties(const QVariantMap&) {}

namespace {

template <typename Node>
using ORVMWindowStateBlock = std::function<void(Node*, bool*)>;

// One walk for both trees: `children` lists a node's direct children.
template <typename Node, typename Children>
bool ORVMWindowStateWalk(Node* node, quint64 options, const Children& children, const ORVMWindowStateBlock<Node>& block)
{
    // Works on a list of its own, so reversing it does not disturb the order of the node's
    // children. The node itself is not handed to the block, just its descendants.
    QList<Node*> kids = children(node);
    if (options & ORVMWindowState::WalkReverse)
        std::reverse(kids.begin(), kids.end());
    bool stop = false;
    // Children first is the default and also wins when both flags are set.
    const bool parentsFirst = (options & ORVMWindowState::WalkParentsFirst) && !(options & ORVMWindowState::WalkChildrenFirst);
    // Siblings are all visited before the walk enters any of them. For A(a1(x), a2) and B(b1) the
    // order is A, B, a1, a2, x, b1; children first gives x, a1, a2, A, b1, B.
    if (parentsFirst) {
        for (Node* kid : kids) {
            block(kid, &stop);
            if (stop)
                return false;
        }
        for (Node* kid : kids) {
            // A false result means the block asked to stop; passing it up ends the walk at every
            // level.
            if (!ORVMWindowStateWalk(kid, options, children, block))
                return false;
        }
        return true;
    }
    for (Node* kid : kids) {
        if (!ORVMWindowStateWalk(kid, options, children, block))
            return false;
        block(kid, &stop);
        if (stop)
            return false;
    }
    return true;
}

QList<QWidget*> ORVMWindowStateSubviews(QWidget* view)
{
    // Direct children only, because the walk does the descending; a recursive search would visit
    // deeper widgets several times.
    return view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

QList<ORVMViewController*> ORVMWindowStateChildControllers(ORVMViewController* controller)
{
    return controller->childViewControllers();
}

// A participant's properties: a split view's, then its own hook's.
QVariantMap ORVMWindowStateEncodeWidget(const QWidget* widget)
{
    QVariantMap properties;
    if (const auto* splitter = qobject_cast<const QSplitter*>(widget))
        ORVMWindowState::encodeSplitterProperties(splitter, properties);
    // The hook writes into the same map after the split view, so a key it shares with the divider
    // properties replaces them.
    if (const auto* participant = dynamic_cast<const ORVMUIStateParticipant*>(widget))
        participant->orvEncodeUIStateProperties(properties);
    return properties;
}

void ORVMWindowStateRestoreWidget(QWidget* widget, const QVariantMap& properties)
{
    if (auto* splitter = qobject_cast<QSplitter*>(widget))
        ORVMWindowState::restoreSplitterProperties(splitter, properties);
    if (auto* participant = dynamic_cast<ORVMUIStateParticipant*>(widget))
        participant->orvRestoreUIStateProperties(properties);
}

// Identified objects' properties, first of each identifier wins; empty ones are left out.
template <typename Node, typename Encode>
void ORVMWindowStateCollect(Node* node, QVariantMap& states, const Encode& encode)
{
    const QString identifier = node->objectName();
    // An object whose properties turn out empty does not claim its name, so a later object with
    // the same name can still be recorded.
    if (identifier.isEmpty() || states.contains(identifier))
        return;
    const QVariantMap properties = encode(node);
    if (!properties.isEmpty())
        states.insert(identifier, properties);
}

QVariantMap ORVMWindowStateEncodeController(const ORVMViewController* controller)
{
    QVariantMap properties;
    if (const auto* participant = dynamic_cast<const ORVMUIStateParticipant*>(controller))
        participant->orvEncodeUIStateProperties(properties);
    return properties;
}

} // namespace

namespace ORVMWindowState {

void enumerateSubviews(QWidget* view, quint64 options, const std::function<void(QWidget*, bool* stop)>& block)
{
    if (view)
        (void)ORVMWindowStateWalk<QWidget>(view, options, ORVMWindowStateSubviews, block);
}

void enumerateChildViewControllers(ORVMViewController* controller, quint64 options,
                                   const std::function<void(ORVMViewController*, bool* stop)>& block)
{
    if (!controller)
        return;
    // The starting controller is handled here, before or after its descendants, and the flag is
    // masked out of the options for the walk.
    const bool includeSelf = options & WalkIncludeSelf;
    const bool parentsFirst = (options & WalkParentsFirst) && !(options & WalkChildrenFirst);
    bool stop = false;
    if (includeSelf && parentsFirst) {
        block(controller, &stop);
        if (stop)
            return;
    }
    // A stopped walk must also keep the block from seeing the starting controller.
    if (!ORVMWindowStateWalk<ORVMViewController>(controller, options & ~quint64(WalkIncludeSelf), ORVMWindowStateChildControllers, block))
        return;
    if (includeSelf && !parentsFirst)
        block(controller, &stop);
}

QString frameString(const QWidget* window)
{
    // geometry() leaves out the window's title bar and borders, and setGeometry() uses the same
    // measure on the way back. The result reads like "100 50 800 600".
    const QRect frame = window->geometry();
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

bool setFrameFromString(QWidget* window, const QString& frame)
{
    // Everything is checked before the window is touched, so a false answer means nothing moved.
    // Negative origins pass, as a screen may lie left of or above the main one: "-1200 0 800 600"
    // is accepted, "10 10 0 600" is not.
    const QStringList parts = frame.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    // A frame saved on another screen arrangement (a monitor since unplugged, a larger screen)
    // comes back within the available geometry of the screen the window is on now.
    window->setGeometry(orvmGeometryOnScreen(window, QRect(numbers[0], numbers[1], numbers[2], numbers[3])));
    return true;
}

int countOfDividers(const QSplitter* splitter)
{
    // An empty split view gives 0, not -1.
    return std::max(0, splitter->count() - 1);
}

double positionOfDivider(const QSplitter* splitter, int index)
{
    // An index without a divider gives NaN, since 0 is a possible position. Otherwise the position
    // is the far edge of the pane before the divider.
    if (index < 0 || index >= countOfDividers(splitter))
        return std::numeric_limits<double>::quiet_NaN();
    const QRect pane = splitter->widget(index)->geometry();
    return splitter->orientation() == Qt::Horizontal ? pane.x() + pane.width() : pane.y() + pane.height();
}

void encodeSplitterProperties(const QSplitter* splitter, QVariantMap& properties)
{
    // A split view whose dividers stand upright lays its panes side by side.
    properties.insert(SplitIsVerticalKey, splitter->orientation() == Qt::Horizontal);
    const int count = countOfDividers(splitter);
    properties.insert(SplitDividerCountKey, count);
    QVariantList positions;
    for (int i = 0; i < count; ++i)
        positions.append(positionOfDivider(splitter, i));
    properties.insert(SplitDividerPositionsKey, positions);
}

void restoreSplitterProperties(QSplitter* splitter, const QVariantMap& properties)
{
    // A widget's map may hold nothing but its hook's properties, so missing divider keys are
    // normal.
    if (!properties.contains(SplitIsVerticalKey) || !properties.contains(SplitDividerCountKey)
        || !properties.contains(SplitDividerPositionsKey))
        return;
    const QVariantList positions = properties.value(SplitDividerPositionsKey).toList();
    const int count = properties.value(SplitDividerCountKey).toInt();
    // Positions fit just the layout they came from: a changed orientation, a pane added or
    // removed, or a count that disagrees with the list leaves the dividers alone.
    if (properties.value(SplitIsVerticalKey).toBool() != (splitter->orientation() == Qt::Horizontal) || count != positions.size()
        || count != countOfDividers(splitter) || count == 0)
        return;
    // Each pane runs from the end of the divider before it to its own divider; the last takes the rest.
    const bool horizontal = splitter->orientation() == Qt::Horizontal;
    // With a width of 500, handles of 5 and dividers at 100 and 300, the sizes are 100, 300 - 105
    // = 195 and 500 - 305 = 195. Positions out of order or beyond the extent give a pane of 0
    // instead of a negative size.
    const int extent = horizontal ? splitter->width() : splitter->height();
    QList<int> sizes;
    int start = 0;
    for (const QVariant& position : positions) {
        const int end = int(std::lround(position.toDouble()));
        sizes.append(std::max(0, end - start));
        start = end + splitter->handleWidth();
    }
    sizes.append(std::max(0, extent - start));
    splitter->setSizes(sizes);
}

QVariantMap encodeRestorableUIState(QWidget* window, ORVMWindowController* controller)
{
    QVariantMap record;
    record.insert(FrameKey, frameString(window));

    QVariantMap views;
    enumerateSubviews(window, WalkIncludeSelf,
                      [&](QWidget* view, bool*) { ORVMWindowStateCollect(view, views, ORVMWindowStateEncodeWidget); });
    record.insert(ViewsKey, views);

    QVariantMap controllers;
    // With the rule that the first of a name wins, walking parents first lets an outer controller
    // claim a name before its descendants. Views are walked children first, so there the inner one
    // wins.
    if (controller && controller->contentViewController())
        enumerateChildViewControllers(
            controller->contentViewController(), WalkIncludeSelf | WalkParentsFirst,
            [&](ORVMViewController* child, bool*) { ORVMWindowStateCollect(child, controllers, ORVMWindowStateEncodeController); });
    record.insert(ViewControllersKey, controllers);

    QVariantMap own;
    // The controller may be null; the cast then gives null and an empty map is stored.
    if (const auto* participant = dynamic_cast<const ORVMUIStateParticipant*>(controller))
        participant->orvEncodeUIStateProperties(own);
    record.insert(WindowControllerKey, own);
    return record;
}

void restoreUIState(QWidget* window, const QVariantMap& record, ORVMWindowController* controller)
{
    if (record.contains(FrameKey))
        (void)setFrameFromString(window, record.value(FrameKey).toString()); // a damaged frame leaves the window where it is
    // A missing or mistyped section converts to an empty map and is skipped. The frame was set
    // before this because the dividers' sizes are computed from the split view's current extent.
    const QVariantMap views = record.value(ViewsKey).toMap();
    if (!views.isEmpty())
        enumerateSubviews(window, WalkIncludeSelf, [&](QWidget* view, bool*) {
            if (!view->objectName().isEmpty() && views.contains(view->objectName()))
                ORVMWindowStateRestoreWidget(view, views.value(view->objectName()).toMap());
        });
    const QVariantMap controllers = record.value(ViewControllersKey).toMap();
    // Unlike collecting, restoring has no first-wins rule: every participant bearing a recorded
    // name receives that record.
    if (!controllers.isEmpty() && controller && controller->contentViewController())
        enumerateChildViewControllers(controller->contentViewController(), WalkIncludeSelf, [&](ORVMViewController* child, bool*) {
            auto* participant = dynamic_cast<ORVMUIStateParticipant*>(child);
            if (participant && !child->objectName().isEmpty() && controllers.contains(child->objectName()))
                participant->orvRestoreUIStateProperties(controllers.value(child->objectName()).toMap());
        });
    // The key is written even for an empty map, so a participating window controller is called for
    // any record made by encodeRestorableUIState().
    if (record.contains(WindowControllerKey))
        if (auto* participant = dynamic_cast<ORVMUIStateParticipant*>(controller))
            participant->orvRestoreUIStateProperties(record.value(WindowControllerKey).toMap());
}

void saveToDefaults(QWidget* window, orv::UserDefaults& defaults, const QString& key, ORVMWindowController* controller)
{
    defaults.setObject(encodeRestorableUIState(window, controller), key);
}

bool restoreFromDefaults(QWidget* window, const orv::UserDefaults& defaults, const QString& key, ORVMWindowController* controller)
{
    const QVariant record = defaults.objectForKey(key);
    // An absent key or a value of another type answers false and leaves the window untouched. True
    // means that a record was found, not that each part of it could be applied.
    if (record.metaType() != QMetaType::fromType<QVariantMap>())
        return false;
    restoreUIState(window, record.toMap(), controller);
    return true;
}

} // namespace ORVMWindowState
