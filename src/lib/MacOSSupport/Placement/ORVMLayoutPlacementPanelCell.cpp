/*
 * Keeps the rectangle of one child primitive and sends every later change of it through
 * commitFrame, which records undo, notifies observers, lays the child out and repaints. Only the
 * whole-frame setter can take the height from the content; the setters for a single value clamp
 * against the panel's content area or the host view instead. Access by key ends in the same
 * setters, and undo replays the earlier rectangle through the whole-frame setter, so undoing
 * registers a step of its own.
 */
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Placement/ORVMWindowUndoManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>

namespace {
// The keys whose values derive from m_frame. They are announced together, since one change can
// alter several: narrowing a cell may also move its x.
const QStringList& ORVMLayoutPlacementPanelCellFrameKeys()
{
    static const QStringList keys{QStringLiteral("frame"), QStringLiteral("frameX"), QStringLiteral("frameY"), QStringLiteral("frameWidth"),
                                  QStringLiteral("frameHeight")};
    return keys;
}

QString ORVMLayoutPlacementPanelCellText(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}
// The width a cell's content is laid out in: the frame's, less the padding at both sides.
double ORVMLayoutPlacementPanelCellContentWidth(const QRectF& frame)
{
    // Clamped because a frame narrower than both paddings, such as the initial zero frame, would
    // give a negative width.
    return std::max(0.0, frame.width() - 2 * ORVMLayoutPlacementPanelCellContentPadding);
}
} // namespace

ORVMLayoutPlacementPanelCellPtr ORVMLayoutPlacementPanelCell::cellWithIdentifier(const QString& identifier)
{
    auto cell = std::make_shared<ORVMLayoutPlacementPanelCell>();
    cell->cellIdentifier = identifier;
    return cell;
}

ORVMLayoutPlacementPanelCellPtr ORVMLayoutPlacementPanelCell::copy() const
{
    auto cell = std::make_shared<ORVMLayoutPlacementPanelCell>();
    cell->primitive = primitive ? primitive->copy() : nullptr;
    // Stored directly rather than through setFrame, so copying causes no layout, undo step or
    // notification.
    cell->m_frame = m_frame;
    cell->cellIdentifier = cellIdentifier;
    cell->name = name;
    cell->fontLocked = fontLocked;
    cell->optional = optional;
    cell->m_hidden = m_hidden;
    cell->flexibleHeight = flexibleHeight;
    return cell;
}

bool ORVMLayoutPlacementPanelCell::isEqual(const ORVMLayoutPlacementPanelCell* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // The class name takes part, so a subclass that reports another name never equals a plain
    // cell, even with the same identifier.
    if (other->className() != className() || other->cellIdentifier != cellIdentifier)
        return false;
    // A bare cell (no primitive, no view) is a probe by identifier, whichever side it is on.
    const auto bare = [](const ORVMLayoutPlacementPanelCell* cell) { return !cell->primitive && !cell->m_hostView; };
    // This makes equality non-transitive: two cells "a" with different primitives both equal a
    // bare "a" but not each other.
    if (bare(this) || bare(other))
        return true;
    return other->primitive == primitive && other->m_hostView == m_hostView;
}

size_t ORVMLayoutPlacementPanelCell::hash() const
{
    // Only the identifier may be hashed: a bare cell equals a full one, so mixing in the primitive
    // or view would give equal cells different hashes.
    return qHash(cellIdentifier);
}

ORVMLayoutPlacementPanelView* ORVMLayoutPlacementPanelCell::hostView() const
{
    return qobject_cast<ORVMLayoutPlacementPanelView*>(m_hostView.data());
}

void ORVMLayoutPlacementPanelCell::setHostView(ORVMLayoutPlacementPanelView* view)
{
    m_hostView = view;
}

void ORVMLayoutPlacementPanelCell::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    willChangeValueForKey(QStringLiteral("hidden"));
    m_hidden = hidden;
    didChangeValueForKey(QStringLiteral("hidden"));
    refresh();
}

QMarginsF ORVMLayoutPlacementPanelCell::panelMargins() const
{
    // Without a host view or panel the margins are zero, and frameX and frameY equal the stored
    // position.
    const ORVMLayoutPlacementPanelPrimitive* panel = hostView() ? hostView()->placementPanel() : nullptr;
    return panel ? panel->margin() : QMarginsF();
}

double ORVMLayoutPlacementPanelCell::frameX() const
{
    // With a left margin of 72, a stored x of 100 reads as 28; setFrameX adds the margin back.
    return m_frame.x() - panelMargins().left();
}

double ORVMLayoutPlacementPanelCell::frameY() const
{
    return m_frame.y() - panelMargins().top();
}

void ORVMLayoutPlacementPanelCell::refresh()
{
    if (ORVMLayoutPlacementPanelView* view = hostView())
        view->refreshCell(this);
}

void ORVMLayoutPlacementPanelCell::registerUndo(const QString& actionName)
{
    orv::UndoManager* undo = orvmUndoManagerForWidget(m_hostView);
    if (!undo)
        return;
    // Must be read before commitFrame stores the new frame, since this is the value undo returns
    // to.
    const QRectF previous = m_frame;
    // Held weakly so that the undo stack does not keep the cell alive; once the cell is gone, the
    // step does nothing.
    const std::weak_ptr<KeyValueCoding> weak = weak_from_this();
    undo->registerUndo(this, [weak, previous] {
        if (auto cell = std::static_pointer_cast<ORVMLayoutPlacementPanelCell>(weak.lock()))
            cell->setFrameValue(QVariant(previous));
    });
    undo->setActionName(actionName);
}

void ORVMLayoutPlacementPanelCell::willChangeFrame()
{
    // Runs before m_frame is stored and is paired with didChangeFrame after it, so observers can
    // read the old value and then the new one.
    for (const QString& key : ORVMLayoutPlacementPanelCellFrameKeys())
        willChangeValueForKey(key);
}

void ORVMLayoutPlacementPanelCell::didChangeFrame()
{
    for (const QString& key : ORVMLayoutPlacementPanelCellFrameKeys())
        didChangeValueForKey(key);
}

void ORVMLayoutPlacementPanelCell::commitFrame(const QRectF& requested, const QString& actionName, bool fitContentHeight)
{
    registerUndo(actionName);
    // Has to come before the store, while the cell still reports its old place; otherwise the old
    // image would stay on screen after a move.
    refresh();
    QRectF frame = requested;
    if (fitContentHeight) {
        if (primitive) {
            // The unbounded height lets the content report the height it needs at this width,
            // whatever height was requested.
            primitive->setConstrainingFrameSize(QSizeF(ORVMLayoutPlacementPanelCellContentWidth(frame), DBL_MAX));
            frame.setHeight(primitive->contentSizeMetrics().height());
        } else {
            // Without a primitive there is no content to measure, so the cell collapses to zero
            // height.
            frame.setHeight(0);
        }
    }
    willChangeFrame();
    m_frame = frame;
    didChangeFrame();
    if (primitive) {
        // Replaces the unbounded measuring height with the final one before the layout runs.
        primitive->setConstrainingFrameSize(QSizeF(ORVMLayoutPlacementPanelCellContentWidth(frame), frame.height()));
        // The padding is horizontal only: the child starts one padding in from the left edge but
        // exactly at the frame's top.
        primitive->layoutAtFramePoint(frame.topLeft() + QPointF(ORVMLayoutPlacementPanelCellContentPadding, 0));
        primitive->scrollPrimitiveRectToVisible(ORVCLayoutRect(frame.topLeft(), frame.size()));
    }
    refresh();
}

void ORVMLayoutPlacementPanelCell::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    // Judged on the requested size, before any fitting to the content; a change of both origin and
    // size is named "Resize".
    const bool sameSize = frame.size() == m_frame.size();
    commitFrame(frame, ORVMLayoutPlacementPanelCellText(sameSize ? "Move" : "Resize"), !flexibleHeight);
}

void ORVMLayoutPlacementPanelCell::setFrameValue(const QVariant& value)
{
    // An invalid value becomes the zero rectangle; setFrame then decides whether anything changed.
    setFrame(value.isValid() ? value.toRectF() : QRectF());
}

void ORVMLayoutPlacementPanelCell::setFrameX(double value)
{
    const ORVMLayoutPlacementPanelPrimitive* panel = hostView() ? hostView()->placementPanel() : nullptr;
    // Converts from margin-relative to view coordinates before clamping. With a left margin of 72,
    // content from 72 to 540 and a cell 100 wide, a value of 500 becomes 572 and is clamped to
    // 440, which frameX reports as 368.
    double x = value + panelMargins().left();
    if (panel) {
        const QRectF content = panel->contentArea().toQRectF();
        x = std::min(std::max(x, content.left()), content.right() - m_frame.width());
    }
    // Compared after clamping, so pushing a cell further against the edge it already touches
    // records no undo step.
    if (x == m_frame.x())
        return;
    commitFrame(QRectF(QPointF(x, m_frame.y()), m_frame.size()), ORVMLayoutPlacementPanelCellText("Move"), false);
}

void ORVMLayoutPlacementPanelCell::setFrameY(double value)
{
    const ORVMLayoutPlacementPanelPrimitive* panel = hostView() ? hostView()->placementPanel() : nullptr;
    double y = value + panelMargins().top();
    if (panel) {
        const QRectF content = panel->contentArea().toQRectF();
        // The lower bound uses the cell's current height, so its bottom edge stops at the content
        // area's bottom.
        y = std::min(std::max(y, content.top()), content.bottom() - m_frame.height());
    }
    if (y == m_frame.y())
        return;
    commitFrame(QRectF(QPointF(m_frame.x(), y), m_frame.size()), ORVMLayoutPlacementPanelCellText("Move"), false);
}

void ORVMLayoutPlacementPanelCell::setFrameWidth(double value)
{
    double width = value;
    double x = m_frame.x();
    if (m_hostView) {
        // The limit is the whole host view, margins included, unlike the content area used for
        // positions. In a view 600 wide, a cell at x 500 set to width 200 moves left to 400 to
        // fit.
        const double limit = m_hostView->width();
        width = std::min(value, limit);
        x = std::min(std::max(x, 0.0), limit - width);
    }
    // Only the width is compared; when it is unchanged, the adjusted x is dropped as well.
    if (width == m_frame.width())
        return;
    commitFrame(QRectF(x, m_frame.y(), width, m_frame.height()), ORVMLayoutPlacementPanelCellText("Resize"), false);
}

void ORVMLayoutPlacementPanelCell::setFrameHeight(double value)
{
    double height = value;
    double y = m_frame.y();
    if (m_hostView) {
        // Works like the width: in a view 800 high, a cell at y 700 set to height 200 moves up to
        // 600. Without a host view the value is stored unclamped.
        const double limit = m_hostView->height();
        height = std::min(value, limit);
        y = std::min(std::max(y, 0.0), limit - height);
    }
    if (height == m_frame.height())
        return;
    commitFrame(QRectF(m_frame.x(), y, m_frame.width(), height), ORVMLayoutPlacementPanelCellText("Resize"), false);
}

QVariant ORVMLayoutPlacementPanelCell::valueForKey(const QString& key) const
{
    if (key == QLatin1String("frame"))
        return m_frame;
    if (key == QLatin1String("frameX"))
        return frameX();
    if (key == QLatin1String("frameY"))
        return frameY();
    if (key == QLatin1String("frameWidth"))
        return frameWidth();
    if (key == QLatin1String("frameHeight"))
        return frameHeight();
    if (key == QLatin1String("hidden"))
        return m_hidden;
    if (key == QLatin1String("cellIdentifier"))
        return cellIdentifier;
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("optional"))
        return optional;
    if (key == QLatin1String("fontLocked"))
        return fontLocked;
    if (key == QLatin1String("flexibleHeight"))
        return flexibleHeight;
    // Keys not listed above, the primitive among them, are left to the base class.
    return KeyValueCoding::valueForKey(key);
}

bool ORVMLayoutPlacementPanelCell::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // Frame and hidden keys go through the setters, so changes by key get the same clamping, undo
    // and notifications as direct calls. A value that cannot be converted to a number counts as 0.
    if (key == QLatin1String("frame"))
        setFrameValue(value);
    else if (key == QLatin1String("frameX"))
        setFrameX(value.toDouble());
    else if (key == QLatin1String("frameY"))
        setFrameY(value.toDouble());
    else if (key == QLatin1String("frameWidth"))
        setFrameWidth(value.toDouble());
    else if (key == QLatin1String("frameHeight"))
        setFrameHeight(value.toDouble());
    else if (key == QLatin1String("hidden"))
        setHidden(value.toBool());
    else if (key == QLatin1String("name"))
        name = value.toString();
    else if (key == QLatin1String("optional"))
        optional = value.toBool();
    else if (key == QLatin1String("fontLocked"))
        fontLocked = value.toBool();
    else
        return KeyValueCoding::setValueForKey(value, key, error);
    // True means the key was handled here, even if the setter found nothing to change; error is
    // passed on only for keys left to the base class.
    return true;
}

bool ORVMLayoutPlacementPanelCell::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // Frame and visibility changes announce themselves, only when something changed.
    if (key == QLatin1String("hidden") || ORVMLayoutPlacementPanelCellFrameKeys().contains(key))
        return false;
    // The setters already send will and did for the keys refused above; automatic notification on
    // top would announce one change twice.
    return KeyValueCoding::automaticallyNotifiesObserversForKey(key);
}
