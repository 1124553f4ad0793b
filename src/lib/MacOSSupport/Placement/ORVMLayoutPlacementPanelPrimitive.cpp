/*
 * Keeps cells with stored rectangles, lays out and draws their child primitives there, and makes
 * one editing view when something first needs it. Layout and drawing ask that view where each cell
 * is shown, so both follow a drag that has not yet been stored. The native views of the children
 * go into the view's own host instead of the superview passed in. A size change is registered for
 * undo, resizes the view and then sets the cell positions again. A panel that mirrors another
 * draws that panel's content through the same drawing method.
 */
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Placement/ORVMWindowUndoManager.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>

#include <cfloat>
#include <cmath>

namespace {
// Draws `draw` into an offscreen image of `area`'s size (in the painter's space) and puts it
// back at half strength: ghosted content.
void ORVMLayoutPlacementPanelDrawGhosted(QPainter* painter, const QRectF& area, const std::function<void(QPainter*)>& draw)
{
    // Rounding up keeps a fractional last row or column: an area of 10.2 by 5 gets an image of 11
    // by 5. An empty area stops here, since a painter cannot open on an image without pixels.
    const QSize size(int(std::ceil(area.width())), int(std::ceil(area.height())));
    if (size.isEmpty())
        return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn below.
        QPainter offscreen(&image);
        // Moves the area's corner to the image's origin, so that the callback can draw with the
        // same coordinates it would use on the real painter.
        offscreen.translate(-area.x(), -area.y());
        draw(&offscreen);
    }
    painter->save();
    // The opacity applies to the finished image, so overlapping shapes inside it fade as one
    // picture and do not show through each other.
    painter->setOpacity(0.5);
    painter->drawImage(area.topLeft(), image);
    painter->restore();
}
} // namespace

ORVMLayoutPlacementPanelPrimitiveDelegate::~ORVMLayoutPlacementPanelPrimitiveDelegate() = default;

ORVMLayoutPlacementPanelPrimitive::ORVMLayoutPlacementPanelPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMLayoutPlacementPanelPrimitive::~ORVMLayoutPlacementPanelPrimitive()
{
    // The view holds a plain pointer to this panel and may outlive it through another holder of
    // m_view. The lookup that makes no view is used, so that destruction does not build one.
    if (ORVMLayoutPlacementPanelView* view = existingPlacementPanelView())
        view->setPlacementPanel(nullptr);
}

ORVMLayoutPlacementPanelView* ORVMLayoutPlacementPanelPrimitive::existingPlacementPanelView() const
{
    // The result is also null if the widget is gone or has another type.
    return m_view ? qobject_cast<ORVMLayoutPlacementPanelView*>(m_view->widget()) : nullptr;
}

ORVMLayoutPlacementPanelView* ORVMLayoutPlacementPanelPrimitive::placementPanelView()
{
    if (!m_view) {
        auto* view = new ORVMLayoutPlacementPanelView;
        // The engine sizes the view to the panel's content rectangle, margins included.
        view->resize(int(std::ceil(canonicalSize().width())), int(std::ceil(canonicalSize().height())));
        // m_view is stored before the panel and the cells are linked, so a call back into this
        // method during the linking finds this view and does not make a second one.
        m_view = std::make_shared<ORVMLayoutWidgetView>(view);
        view->setPlacementPanel(this);
        for (const ORVMLayoutPlacementPanelCellPtr& cell : std::as_const(m_cells))
            cell->setHostView(view);
    }
    return existingPlacementPanelView();
}

void ORVMLayoutPlacementPanelPrimitive::markViewForDisplay()
{
    if (ORVMLayoutPlacementPanelView* view = existingPlacementPanelView())
        view->update();
}

ORVCLayoutNativeViewPtr ORVMLayoutPlacementPanelPrimitive::useNSViewFromCache()
{
    placementPanelView()->update();
    return m_view;
}

void ORVMLayoutPlacementPanelPrimitive::setSize(QSizeF size)
{
    // An unchanged size leaves no undo step and moves no cells.
    if (size == m_size)
        return;
    const QSizeF previous = m_size;
    m_size = size;
    if (orv::UndoManager* undo = orvmUndoManagerForWidget(existingPlacementPanelView())) {
        // The undo entry must not keep the panel alive, and running it after the panel is gone
        // does nothing. Undoing comes back through setSize, which registers the size being left,
        // and so gives the opposite step.
        const std::weak_ptr<ORVCLayoutPrimitive> weak = sharedPrimitive();
        undo->registerUndo(this, [weak, previous] {
            if (auto panel = std::static_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(weak.lock()))
                panel->setSizeValue(QVariant(previous));
        });
        undo->setActionName(QCoreApplication::translate("Localizable", "Resize"));
    }
    setNeedsResizing(true);
    setNeedsViewPositioning(true);
    if (ORVMLayoutPlacementPanelView* view = existingPlacementPanelView()) {
        // The editing view follows at once, so that its limits are the new ones.
        view->resize(int(std::ceil(canonicalSize().width())), int(std::ceil(canonicalSize().height())));
        view->update();
    }
    // Each cell back at its own place, which moves cells that no longer fit.
    for (const ORVMLayoutPlacementPanelCellPtr& cell : QList<ORVMLayoutPlacementPanelCellPtr>(m_cells)) {
        // Setting a cell's own value again is what applies the new limits, so the view must have
        // its new size by now. The loop walks a copy, so that code run by the setters may change
        // m_cells.
        cell->setFrameX(cell->frameX());
        cell->setFrameY(cell->frameY());
    }
}

void ORVMLayoutPlacementPanelPrimitive::setSizeValue(const QVariant& value)
{
    // An invalid value stands for no size and becomes zero by zero.
    setSize(value.isValid() ? value.toSizeF() : QSizeF(0, 0));
}

void ORVMLayoutPlacementPanelPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("size"))
        setSize(QSizeF(0, 0));
    else
        ORVCLayoutContainerPrimitive::setNilValueForKey(key);
}

void ORVMLayoutPlacementPanelPrimitive::setCells(const QList<ORVMLayoutPlacementPanelCellPtr>& cells)
{
    // The list is built up one by one, and each candidate is looked up among those already taken.
    // Null entries are dropped, and of several cells with the same identifier the first one stays.
    m_cells.clear();
    for (const ORVMLayoutPlacementPanelCellPtr& cell : cells)
        if (cell && !cellWithIdentifier(cell->cellIdentifier).get())
            m_cells.append(cell);
}

ORVMLayoutPlacementPanelCellPtr ORVMLayoutPlacementPanelPrimitive::cellWithIdentifier(const QString& identifier) const
{
    // A temporary cell carries the identifier, so that the lookup uses the cells' own isEqual, the
    // same test addPlacementPanelCell uses against duplicates.
    const ORVMLayoutPlacementPanelCellPtr probe = ORVMLayoutPlacementPanelCell::cellWithIdentifier(identifier);
    for (const ORVMLayoutPlacementPanelCellPtr& cell : m_cells)
        if (cell->isEqual(probe.get()))
            return cell;
    return nullptr;
}

void ORVMLayoutPlacementPanelPrimitive::addPlacementPanelCell(const ORVMLayoutPlacementPanelCellPtr& cell)
{
    if (!cell)
        return;
    for (const ORVMLayoutPlacementPanelCellPtr& held : std::as_const(m_cells))
        if (held->isEqual(cell.get()))
            return; // a set holds each cell once
    // The cell joins the list before its primitive becomes a child, so code run by addPrimitive
    // can already find the cell that holds it.
    m_cells.append(cell);
    if (cell->primitive)
        addPrimitive(cell->primitive);
}

void ORVMLayoutPlacementPanelPrimitive::setSelectedCell(ORVMLayoutPlacementPanelCell* cell)
{
    // Cells are compared by pointer, so null or a cell of another panel just empties the
    // selection. The delegate gets no select or deselect call, but refreshCell still reports the
    // repainted rectangles.
    ORVMLayoutPlacementPanelView* view = placementPanelView();
    view->clearSelectionQuietly();
    for (const ORVMLayoutPlacementPanelCellPtr& held : std::as_const(m_cells))
        if (held.get() == cell)
            view->addToSelectionQuietly(held);
}

void ORVMLayoutPlacementPanelPrimitive::moveCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid)
{
    placementPanelView()->moveCell(cell, offset, snapToGrid);
}

void ORVMLayoutPlacementPanelPrimitive::resizeCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid)
{
    placementPanelView()->resizeCell(cell, offset, snapToGrid);
}

QRectF ORVMLayoutPlacementPanelPrimitive::applyMargins(const QRectF& rect) const
{
    // The counterpart of canonicalSize: with side margins of 10 and 20, a panel 200 wide measures
    // 230, and a rectangle of 230 at x 0 comes back as 200 at x 10.
    return QRectF(rect.x() + m_margin.left(), rect.y() + m_margin.top(), rect.width() - m_margin.left() - m_margin.right(),
                  rect.height() - m_margin.top() - m_margin.bottom());
}

QSizeF ORVMLayoutPlacementPanelPrimitive::canonicalSize() const
{
    return QSizeF(m_size.width() + m_margin.left() + m_margin.right(), m_size.height() + m_margin.top() + m_margin.bottom());
}

ORVCLayoutRect ORVMLayoutPlacementPanelPrimitive::bounds() const
{
    return ORVCLayoutRect(0, 0, frame().width, frame().height);
}

ORVCLayoutRect ORVMLayoutPlacementPanelPrimitive::contentArea() const
{
    return ORVCLayoutRect(m_margin.left(), m_margin.top(), m_size.width(), m_size.height());
}

void ORVMLayoutPlacementPanelPrimitive::subPrimtivesLayoutAtFramePoint(QPointF point)
{
    // The point says where the content area's corner lies, margins included. Cell rectangles in
    // the view include the margins too, so they are taken off once: with a left margin of 10, a
    // point at x 10 and a cell at x 30, the start is 10 - 10 + 30 = 30.
    ORVMLayoutPlacementPanelView* view = placementPanelView();
    for (const ORVMLayoutPlacementPanelCellPtr& cell : std::as_const(m_cells)) {
        if (!cell->primitive)
            continue;
        const double padding = ORVMLayoutPlacementPanelCellContentPadding;
        // Asking the view instead of reading the stored frame lets children move along with a drag
        // in progress.
        QRectF r = view->offsetRectForCell(cell.get());
        r.adjust(padding, 0, -padding, 0);
        double x = point.x() - m_margin.left() + r.x();
        const double y = point.y() - m_margin.top() + r.y();
        ORVCLayoutPrimitive& child = *cell->primitive;
        // With a padded width of 100 and a child 40 wide, case 2 adds 30 and case 3 adds 60. Case
        // 4 puts the child's weighted centre in the middle, so a centre at 15 adds 35. Other
        // values stay at the left.
        switch (child.horizontalAligment()) {
        case 2:
            x += r.width() / 2 - child.frameSizeMetrics().width() / 2;
            break;
        case 3:
            x += r.width() - child.frameSizeMetrics().width();
            break;
        case 4:
            x += r.width() / 2 - child.frameSizeMetrics().weightedHorizontalCenter;
            break;
        default:
            break;
        }
        child.layoutAtFramePoint(QPointF(x, y));
    }
}

void ORVMLayoutPlacementPanelPrimitive::primitiveNeedsViewResizing(ORVCLayoutPrimitive* primitive)
{
    // Mirrors draw this panel's cells, so they need a repaint as well. No view is made for this.
    markViewForDisplay();
    if (const auto owner = delegate()) {
        for (const ORVMLayoutPlacementPanelPrimitivePtr& mirror : owner->placementPanelMirrorsOfPanel(this))
            if (mirror)
                mirror->markViewForDisplay();
    }
    for (const ORVMLayoutPlacementPanelCellPtr& cell : QList<ORVMLayoutPlacementPanelCellPtr>(m_cells)) {
        // A cell with flexible height keeps the height it was given; in the others the height
        // depends on the content.
        if (!cell->primitive || cell->flexibleHeight)
            continue;
        // The changed primitive may be the cell's own or one nested inside it.
        if (cell->primitive.get() == primitive || cell->primitive->subPrimitiveIsIncludedInLayout(primitive)) {
            const QRectF frame = cell->frame();
            cell->setFrame(QRectF(frame.x(), frame.y(), frame.width(), DBL_MAX)); // the height follows the content again
        }
    }
    // The base class runs last, so it finds the cells with their new heights.
    ORVCLayoutContainerPrimitive::primitiveNeedsViewResizing(primitive);
}

void ORVMLayoutPlacementPanelPrimitive::drawRect(const ORVCLayoutRect&, QPainter*, const QVariantMap&) {}

void ORVMLayoutPlacementPanelPrimitive::drawContentWithRect(const QRectF& rect, QPainter* painter, const QVariantMap& options)
{
    if (!isPrinting) {
        const ORVMLayoutPlacementPanelPrimitivePtr mirrored = delegate() ? delegate()->placementPanelMirroredByPanel(this) : nullptr;
        if (!backgroundImage.isNull()) {
            painter->save();
            painter->setOpacity(0.5);
            if (backgroundCapInsets) {
                const QMarginsF& caps = *backgroundCapInsets;
                // The insets lose their fractions, so 4.7 becomes 4.
                qDrawBorderPixmap(painter, bounds().toQRectF().toRect(),
                                  QMargins(int(caps.left()), int(caps.top()), int(caps.right()), int(caps.bottom())),
                                  QPixmap::fromImage(backgroundImage));
            } else {
                painter->drawImage(bounds().toQRectF(), backgroundImage);
            }
            painter->restore();
        }
        // A panel named as its own mirror would call this method without end, so it draws its own
        // cells instead.
        if (mirrored && mirrored.get() != this) {
            ORVMLayoutPlacementPanelDrawGhosted(painter, rect, [&](QPainter* offscreen) {
                // With the flag cleared, the other panel also draws its background. That is at
                // half strength in the image and halved again with it, so a quarter remains. The
                // flag is put back because it belongs to the other panel.
                const bool wasPrinting = mirrored->isPrinting;
                mirrored->isPrinting = false;
                mirrored->drawContentWithRect(rect, offscreen, options);
                mirrored->isPrinting = wasPrinting;
            });
            // The mirrored content replaces this panel's cells and transient primitives.
            return;
        }
    }
    // The view is needed even for plain drawing, because it holds the drag offset and the
    // selection.
    ORVMLayoutPlacementPanelView* view = placementPanelView();
    for (const ORVMLayoutPlacementPanelCellPtr& cell : std::as_const(m_cells)) {
        if (!cell->primitive)
            continue;
        const QRectF r = view->offsetRectForCell(cell.get());
        const ORVCLayoutRect area(r.topLeft(), r.size());
        // A hidden cell appears, ghosted, while it is selected, so it can still be seen and
        // edited. It is drawn whole, without clipping to the dirty rectangle.
        if (cell->hidden()) {
            if (view->isSelected(cell.get()))
                ORVMLayoutPlacementPanelDrawGhosted(painter, r,
                                                    [&](QPainter* offscreen) { cell->primitive->drawRect(area, offscreen, options); });
            continue;
        }
        // The child is asked for just the part that needs paint: a dirty area of 50 by 50 at the
        // origin and a cell of 30 by 20 at (40, 10) give 10 by 20 at (40, 10).
        const QRectF dirty = rect.intersected(r);
        if (!dirty.isEmpty())
            cell->primitive->drawRect(ORVCLayoutRect(dirty.topLeft(), dirty.size()), painter, options);
    }
    // Drawn after the cells, so they lie on top.
    for (const ORVCLayoutTransientPrimitiveContainerPtr& transient : transientContainers())
        transientContainerPrimitivesDrawRect(*transient, ORVCLayoutRect(rect.topLeft(), rect.size()), painter, options);
}

bool ORVMLayoutPlacementPanelPrimitive::subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost*, const ORVCLayoutRect&, bool animated)
{
    // The children are added to this view's host, and the visible area is the view's content area,
    // not the one the caller sees.
    ORVMLayoutPlacementPanelView* view = placementPanelView();
    const QRectF content = applyMargins(QRectF(view->rect()));
    return ORVCLayoutContainerPrimitive::subPrimtivesAddPlatformViewToSuperview(
        &view->childHost(), ORVCLayoutRect(content.topLeft(), content.size()), animated);
}

bool ORVMLayoutPlacementPanelPrimitive::subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost*, bool possiblyVisible,
                                                                                    const ORVCLayoutRect&,
                                                                                    ORVCLayoutInsetMetrics chromeInsets)
{
    ORVMLayoutPlacementPanelView* view = placementPanelView();
    // Every child of a shown panel counts as visible: the view is small and shows all of them.
    return ORVCLayoutContainerPrimitive::subPrimtivesPositionPlatformViewInSuperview(
        &view->childHost(), possiblyVisible, ORVCLayoutRect(0, 0, view->width(), view->height()), chromeInsets);
}

bool ORVMLayoutPlacementPanelPrimitive::subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost*)
{
    // Without a view there is no host that children could have been added to, so there is nothing
    // to prune and no reason to make one.
    ORVMLayoutPlacementPanelView* view = existingPlacementPanelView();
    return view ? ORVCLayoutContainerPrimitive::subPrimtivesPrunePlatformViewFromSuperview(&view->childHost()) : false;
}

bool ORVMLayoutPlacementPanelPrimitive::subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost*, bool animated)
{
    ORVMLayoutPlacementPanelView* view = existingPlacementPanelView();
    return view ? ORVCLayoutContainerPrimitive::subPrimtivesRemovePlatformViewFromSuperview(&view->childHost(), animated) : false;
}

void ORVMLayoutPlacementPanelPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutContainerPrimitive::copyPropertiesTo(copy);
    // The cast relies on the copy coming from makeEmptyCopy, which makes this class. The delegate,
    // the view and isPrinting are not carried over here; the copy makes its own view when asked.
    auto& panel = static_cast<ORVMLayoutPlacementPanelPrimitive&>(copy);
    panel.m_size = m_size;
    panel.m_margin = m_margin;
    panel.backgroundImage = backgroundImage; // implicitly shared
    panel.backgroundCapInsets = backgroundCapInsets;
    QList<ORVMLayoutPlacementPanelCellPtr> cells;
    QList<ORVCLayoutPrimitivePtr> children;
    for (const ORVMLayoutPlacementPanelCellPtr& cell : m_cells) {
        ORVMLayoutPlacementPanelCellPtr twin = cell->copy();
        // A cell without a primitive is still copied but adds no child.
        if (twin->primitive)
            children.append(twin->primitive);
        cells.append(twin);
    }
    // The lists are set directly, so each child of the copy is the very primitive that its cell
    // holds.
    panel.m_cells = cells;
    panel.setPrimitives(children);
}
