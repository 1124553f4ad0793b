/*
 * Turns mouse and key input into new cell frames and paints the panel with its outlines and
 * handles. A press picks the cell or handle and gathers the linked panels, the first movement
 * settles between moving and resizing, and the release stores the result. Until then the cells
 * keep their old frames, and offsetRectForCell works out the displayed rectangle from the drag
 * action and offset. Moves are passed to the views of linked panels, so their selected cells
 * travel along. The panel owns the model, while selection and drag state live here.
 */
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {
// Hosts the widgets of the cells' primitives; they take no mouse events, the panel view has them all.
class ORVMLayoutPlacementPanelViewHost : public ORVCLayoutRootHost {
public:
    explicit ORVMLayoutPlacementPanelViewHost(QWidget* widget) : m_widget(widget) {}
    // Not owned: this is the panel view, which itself holds the host.
    QWidget* m_widget;

protected:
    void viewInserted(ORVCLayoutNativeView* view, qsizetype) override
    {
        // Native views that are not backed by a widget are passed over.
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            // Changing the parent hides a widget, so its visibility is set again afterwards. A
            // view with an alpha of zero stays hidden.
            widgetView->widget()->setParent(m_widget);
            ORVMLayoutRootView::keepInFocusChainAfterHost(widgetView->widget(), m_widget);
            widgetView->widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
            widgetView->widget()->setVisible(view->alpha() > 0);
        }
        // Raising the widgets in the host's order restores the stacking: the last one ends on top,
        // wherever the new view was inserted.
        for (const ORVCLayoutNativeViewPtr& shown : subviews())
            if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(shown.get()); widgetView && widgetView->widget())
                widgetView->widget()->raise();
    }
    void viewRemoved(ORVCLayoutNativeView* view) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            // A widget without a parent counts as a window of its own, so it is hidden before it
            // is let go. Mouse events are switched on again, so that it works normally in its next
            // host.
            widgetView->widget()->hide();
            widgetView->widget()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            widgetView->widget()->setParent(nullptr);
        }
    }
};

// Shift or Control adds to the selection on a press and turns off grid snapping for the arrow
// keys. On macOS, Qt by default reports the Command key as Control.
constexpr Qt::KeyboardModifiers ORVMLayoutPlacementPanelViewExtendingModifiers = Qt::ShiftModifier | Qt::ControlModifier;

// Rounds in the direction of the movement. With a grid of 10, 21 reached by going right becomes
// 30, and 19 reached by going left becomes 10. Rounding to the nearest line would undo steps of
// one pixel. A delta of zero leaves the value alone, even off the grid.
double ORVMLayoutPlacementPanelViewSnap(double value, double delta)
{
    const double grid = ORVMLayoutPlacementPanelView::gridSize;
    if (delta < 0)
        return std::floor(value / grid) * grid;
    if (delta > 0)
        return std::ceil(value / grid) * grid;
    return value;
}
} // namespace

ORVMLayoutPlacementPanelView::ORVMLayoutPlacementPanelView(QWidget* parent)
    : QWidget(parent), m_childHost(std::make_shared<ORVMLayoutPlacementPanelViewHost>(this))
{
    // Lets the view take focus by click and by Tab; the arrow keys reach it only with focus.
    setFocusPolicy(Qt::StrongFocus);
}

// A dying QWidget deletes the child widgets it still has, so the hosted ones must be detached
// first. The loop walks a copy because each removal changes the host's list.
ORVMLayoutPlacementPanelView::~ORVMLayoutPlacementPanelView()
{
    // Widgets of the cells' primitives leave intact; their primitives still own them.
    for (const ORVCLayoutNativeViewPtr& view : QList<ORVCLayoutNativeViewPtr>(m_childHost->subviews()))
        view->removeFromSuperview();
}

ORVMLayoutPlacementPanelPrimitive* ORVMLayoutPlacementPanelView::placementPanel() const
{
    return m_panel;
}

void ORVMLayoutPlacementPanelView::setPlacementPanel(ORVMLayoutPlacementPanelPrimitive* panel)
{
    // The pointer does not own the panel. The panel's destructor sets it to null, which is why the
    // methods here check it.
    m_panel = panel;
    update();
}

bool ORVMLayoutPlacementPanelView::isSelected(const ORVMLayoutPlacementPanelCell* cell) const
{
    for (const ORVMLayoutPlacementPanelCellPtr& held : m_selectedCells)
        if (held.get() == cell)
            return true;
    return false;
}

QList<ORVMLayoutPlacementPanelView*> ORVMLayoutPlacementPanelView::linkedViews() const
{
    // The linked panels are gathered on a press and dropped on release, so outside a drag this is
    // normally empty. A linked panel without a view gets one here.
    QList<ORVMLayoutPlacementPanelView*> views;
    for (const ORVMLayoutPlacementPanelPrimitivePtr& panel : m_linkedPanels)
        if (panel && panel.get() != m_panel)
            views.append(panel->placementPanelView());
    return views;
}

QList<QPair<qint64, QRectF>> ORVMLayoutPlacementPanelView::handlesOfRect(const QRectF& r, bool flexibleHeight)
{
    // Handles are centred on the edges: with a thumb of 8, the left handle of a rectangle at x 100
    // runs from 96 to 104.
    const double t = ORVMLayoutPlacementPanelCellResizeThumbSize;
    QList<QPair<qint64, QRectF>> handles{
        {LeftHandle, QRectF(r.left() - t / 2, r.center().y() - t / 2, t, t)},
        {RightHandle, QRectF(r.right() - t / 2, r.center().y() - t / 2, t, t)},
    };
    // Top and bottom handles exist just for flexible heights; otherwise the height follows the
    // content and cannot be dragged.
    if (flexibleHeight) {
        handles.append({TopHandle, QRectF(r.center().x() - t / 2, r.top() - t / 2, t, t)});
        handles.append({BottomHandle, QRectF(r.center().x() - t / 2, r.bottom() - t / 2, t, t)});
    }
    return handles;
}

void ORVMLayoutPlacementPanelView::refreshCell(ORVMLayoutPlacementPanelCell* cell)
{
    if (!cell)
        return;
    // This is the rectangle displayed at the moment of the call. A caller that changes the drag
    // state therefore refreshes once before, to clear the old place, and once after, to paint the
    // new one.
    const QRectF r = offsetRectForCell(cell);
    update(r.toAlignedRect());
    // The same half-pixel inset as in drawDecoration, so these are the handles as drawn. One more
    // pixel on each side covers their smoothed edges.
    for (const auto& handle : handlesOfRect(r.adjusted(0.5, 0.5, -0.5, -0.5), cell->flexibleHeight))
        update(handle.second.toAlignedRect().adjusted(-1, -1, 1, 1));
    if (m_panel) {
        if (const auto owner = m_panel->delegate())
            owner->placementPanelDidChangeCellFrame(m_panel, cell, r);
    }
}

void ORVMLayoutPlacementPanelView::setClickedCell(const ORVMLayoutPlacementPanelCellPtr& cell)
{
    if (cell == m_clickedCell)
        return;
    // The old cell is refreshed while it is still the clicked one, since its displayed rectangle
    // can depend on that.
    if (m_clickedCell)
        refreshCell(m_clickedCell.get());
    m_clickedCell = cell;
    if (m_clickedCell)
        refreshCell(m_clickedCell.get());
}

QRectF ORVMLayoutPlacementPanelView::offsetRectForCell(const ORVMLayoutPlacementPanelCell* cell) const
{
    // With no move or resize under way, the stored frame is the answer.
    QRectF r = cell ? cell->frame() : QRectF();
    if (m_dragAction == DragMove) {
        QRectF area = m_panel ? m_panel->applyMargins(QRectF(rect())) : QRectF();
        // The clicked cell moves even if it is not selected. In linked views, which have no
        // clicked cell of their own, the selected cells move.
        if (cell && (isSelected(cell) || cell == m_clickedCell.get())) {
            // A moving cell stays wholly inside the content area.
            area.setSize(QSizeF(area.width() - r.width(), area.height() - r.height()));
            r.translate(m_dragOffset);
        }
        // With a content area from 10 to 210 and a cell 50 wide at 150, the corner may go up to
        // 160. A drag of 30 asks for 180 and gets 160, so the cell ends exactly at 210.
        r.moveTo(std::min(std::max(r.x(), area.left()), area.right()), std::min(std::max(r.y(), area.top()), area.bottom()));
    } else if (m_dragAction == DragResize && cell && cell == m_clickedCell.get()) {
        // A resize affects the clicked cell alone, however many are selected.
        const QMarginsF margins = m_panel ? m_panel->margin() : QMarginsF();
        const double dx = m_dragOffset.x();
        const double dy = m_dragOffset.y();
        const double minimum = ORVMLayoutPlacementPanelCellSizeMinimumDimension;
        double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        switch (m_clickedCellEdge) {
        case LeftHandle: {
            // The shift is how far the left edge travels; the right edge stays put. With x 30,
            // width 100 and margin 10, dragging by -50 stops at a shift of -20, giving x 10 and
            // width 120. Dragging by 95 with a minimum of 20 stops at 80, giving x 110 and width
            // 20.
            const double shift = std::max(margins.left() - x, w - std::max(minimum, w - dx));
            x += shift;
            w -= shift;
            break;
        }
        case TopHandle: {
            const double shift = std::max(margins.top() - y, h - std::max(minimum, h - dy));
            y += shift;
            h -= shift;
            break;
        }
        case RightHandle:
            // The minimum comes first and the margin last, so the margin wins. With x 30, width
            // 100, a view of 200 and a right margin of 10, a drag of 90 gives 190, which is cut to
            // 160.
            w = std::max(minimum, w + dx);
            w = std::min(x + w, width() - margins.right()) - x;
            break;
        case BottomHandle:
            h = std::max(minimum, h + dy);
            h = std::min(y + h, height() - margins.bottom()) - y;
            break;
        default:
            break;
        }
        r = QRectF(x, y, w, h);
    }
    return r;
}

void ORVMLayoutPlacementPanelView::setDragAction(qint64 action)
{
    if (action == m_dragAction)
        return;
    m_dragAction = action;
    // Linked views must hold the same action, because their mouseUp stores moved frames only when
    // it is DragMove.
    for (ORVMLayoutPlacementPanelView* view : linkedViews())
        view->setDragAction(action);
}

void ORVMLayoutPlacementPanelView::setDragOffset(QPointF offset)
{
    const QPointF rounded(std::round(offset.x()), std::round(offset.y())); // halves away from zero
    if (rounded != m_dragOffset && m_dragAction == DragMove) {
        // One snapshot serves both loops, so the cells refreshed at the old offset are the same
        // ones refreshed at the new. refreshCell calls the delegate, which could change the
        // selection meanwhile.
        const QList<ORVMLayoutPlacementPanelCellPtr> moving = m_selectedCells;
        for (const ORVMLayoutPlacementPanelCellPtr& cell : moving)
            refreshCell(cell.get());
        m_dragOffset = rounded;
        for (const ORVMLayoutPlacementPanelCellPtr& cell : moving)
            refreshCell(cell.get());
        if (m_panel) {
            m_panel->setNeedsResizing(true);
            // Keeps the cell under the mouse in sight when the panel lies in a scrolled area.
            if (m_clickedCell)
                m_panel->scrollPrimitiveRectToVisible(
                    ORVCLayoutRect(offsetRectForCell(m_clickedCell.get()).topLeft(), offsetRectForCell(m_clickedCell.get()).size()));
        }
    } else if (rounded != m_dragOffset && m_dragAction == DragResize) {
        // The clicked cell may be null here, as in a linked view; refreshCell then does nothing.
        refreshCell(m_clickedCell.get());
        m_dragOffset = rounded;
        refreshCell(m_clickedCell.get());
        if (m_panel) {
            if (m_clickedCell) {
                const QRectF shown = offsetRectForCell(m_clickedCell.get());
                m_panel->scrollPrimitiveRectToVisible(ORVCLayoutRect(shown.topLeft(), shown.size()));
            }
            m_panel->setNeedsResizing(true);
        }
    }
    // The offset is stored just while moving or resizing. In the other states the old value stays
    // and is what gets passed on.
    for (ORVMLayoutPlacementPanelView* view : linkedViews())
        view->setDragOffset(m_dragOffset);
}

void ORVMLayoutPlacementPanelView::deselectAllCells()
{
    // The delegate hears of each cell while it still counts as selected; the list is emptied after
    // the loop. The copy keeps the loop valid if the delegate changes the selection.
    const QList<ORVMLayoutPlacementPanelCellPtr> selected = m_selectedCells;
    const auto owner = m_panel ? m_panel->delegate() : nullptr;
    for (const ORVMLayoutPlacementPanelCellPtr& cell : selected) {
        refreshCell(cell.get());
        if (owner)
            owner->placementPanelDidDeselectCell(m_panel, cell.get());
    }
    m_selectedCells.clear();
}

void ORVMLayoutPlacementPanelView::selectCell(const ORVMLayoutPlacementPanelCellPtr& cell)
{
    if (!cell)
        return;
    // The repaint is only scheduled here, so it shows the cell as selected even though the cell is
    // added afterwards.
    refreshCell(cell.get());
    if (!isSelected(cell.get()))
        m_selectedCells.append(cell);
    // The delegate is told even if the cell was already selected, so a plain press on a selected
    // cell is reported too.
    if (m_panel) {
        if (const auto owner = m_panel->delegate())
            owner->placementPanelDidSelectCell(m_panel, cell.get());
    }
}

void ORVMLayoutPlacementPanelView::deselectCell(const ORVMLayoutPlacementPanelCellPtr& cell)
{
    if (!cell)
        return;
    refreshCell(cell.get());
    // The cell is out of the list before the delegate is told, unlike in deselectAllCells.
    m_selectedCells.removeIf([&cell](const ORVMLayoutPlacementPanelCellPtr& held) { return held == cell; });
    if (m_panel) {
        if (const auto owner = m_panel->delegate())
            owner->placementPanelDidDeselectCell(m_panel, cell.get());
    }
}

void ORVMLayoutPlacementPanelView::clearSelectionQuietly()
{
    // The list is emptied first, so the delegate calls made by refreshCell already see no
    // selection.
    const QList<ORVMLayoutPlacementPanelCellPtr> selected = std::exchange(m_selectedCells, {});
    for (const ORVMLayoutPlacementPanelCellPtr& cell : selected)
        refreshCell(cell.get());
}

void ORVMLayoutPlacementPanelView::addToSelectionQuietly(const ORVMLayoutPlacementPanelCellPtr& cell)
{
    if (!cell || isSelected(cell.get()))
        return;
    m_selectedCells.append(cell);
    refreshCell(cell.get());
}

ORVMLayoutPlacementPanelCellPtr ORVMLayoutPlacementPanelView::cellAtPoint(QPointF point, qint64* edge) const
{
    if (edge)
        *edge = Body;
    if (!m_panel)
        return nullptr;
    // The first hit in the cells' order is returned, and a null result with edge Body means empty
    // ground.
    for (const ORVMLayoutPlacementPanelCellPtr& cell : m_panel->cells()) {
        // Hidden cells are drawn only while selected, so they can be hit only then.
        if (cell->hidden() && !isSelected(cell.get()))
            continue;
        const QRectF frame = cell->frame();
        // Handles first: they stick out of the frame by half their size.
        for (const qint64 wanted : {LeftHandle, RightHandle, TopHandle, BottomHandle}) {
            for (const auto& handle : handlesOfRect(frame, cell->flexibleHeight)) {
                if (handle.first == wanted && handle.second.contains(point)) {
                    if (edge)
                        *edge = wanted;
                    return cell;
                }
            }
        }
        if (frame.contains(point))
            return cell;
    }
    return nullptr;
}

void ORVMLayoutPlacementPanelView::mouseDown(QPointF location, Qt::KeyboardModifiers modifiers)
{
    m_extendingSelection = (modifiers & ORVMLayoutPlacementPanelViewExtendingModifiers) != 0;
    // Whether this becomes a move or a resize stays open until the mouse moves, so a mere click
    // changes no frame.
    setDragAction(DragUndecided);
    m_clickedPoint = location;
    setDragOffset(QPointF(0, 0));
    setClickedCell(nullptr);
    qint64 edge = Body;
    const ORVMLayoutPlacementPanelCellPtr cell = cellAtPoint(m_clickedPoint, &edge);
    m_clickedCellEdge = edge;
    setClickedCell(cell);
    // Shared pointers in this list keep the siblings alive for the length of the drag.
    m_linkedPanels.clear();
    if (m_panel) {
        if (const auto owner = m_panel->delegate())
            for (const ORVMLayoutPlacementPanelPrimitivePtr& sibling : owner->placementPanelSiblingsOfPanel(m_panel))
                if (sibling && sibling.get() != m_panel) // a panel is not its own sibling: no press loops back
                    m_linkedPanels.append(sibling);
    }
    if (cell) {
        if (isSelected(cell.get())) {
            if (m_extendingSelection) {
                deselectCell(cell);
                // Without a clicked cell, movement before the release cannot start a drag of the
                // cell just deselected.
                setClickedCell(nullptr);
                return;
            }
            // The rest of the selection stays, so a press on one of several selected cells can
            // drag them together.
            selectCell(cell);
            return;
        }
        if (!m_extendingSelection) {
            deselectAllCells();
            // A plain press leaves one selected cell across the linked panels. With an extending
            // key their selections survive and later move along.
            for (ORVMLayoutPlacementPanelView* view : linkedViews())
                view->deselectAllCells();
        }
        selectCell(cell);
        return;
    }
    if (!m_extendingSelection) {
        deselectAllCells();
        for (ORVMLayoutPlacementPanelView* view : linkedViews())
            view->deselectAllCells();
    }
    // A press on empty ground marks the drag as idle, so moving the mouse afterwards shifts no
    // cells.
    setDragAction(DragNothing);
}

void ORVMLayoutPlacementPanelView::mouseDragged(QPointF location)
{
    // Decided once, at the first movement, and then kept until the next press, even if the pointer
    // leaves the handle.
    if (m_dragAction == DragUndecided && m_clickedCell)
        setDragAction(m_clickedCellEdge != Body ? DragResize : DragMove);
    // The offset is the whole way from the press, not a step since the last event. Limits and
    // rounding therefore do not add up, and a cell held at an edge comes free once the pointer
    // returns.
    setDragOffset(location - m_clickedPoint);
    if (m_panel) {
        if (const auto owner = m_panel->delegate())
            owner->placementPanelDidChangeCellFrame(m_panel, nullptr, QRectF());
    }
}

void ORVMLayoutPlacementPanelView::mouseUp()
{
    if (m_dragAction == DragMove) {
        for (const ORVMLayoutPlacementPanelCellPtr& cell : QList<ORVMLayoutPlacementPanelCellPtr>(m_selectedCells)) {
            // The displayed rectangle becomes the stored one. This has to come before the offset
            // is reset below, because it is computed from that offset.
            cell->setFrame(offsetRectForCell(cell.get()));
            refreshCell(cell.get());
        }
        for (ORVMLayoutPlacementPanelView* view : linkedViews())
            view->mouseUp();
    } else if (m_dragAction == DragResize && m_clickedCell) {
        m_clickedCell->setFrame(offsetRectForCell(m_clickedCell.get()));
        refreshCell(m_clickedCell.get());
    }
    m_dragOffset = QPointF(0, 0);
    setClickedCell(nullptr);
    m_linkedPanels.clear();
}

QRectF ORVMLayoutPlacementPanelView::clampedIntoView(QRectF r) const
{
    // The limits are the edges of the view, not the margins: in a view 200 wide, a cell of 50
    // asked to x 180 goes to 150, and one asked to -5 goes to 0.
    r.moveTo(std::min(std::max(r.x(), 0.0), width() - r.width()), std::min(std::max(r.y(), 0.0), height() - r.height()));
    return r;
}

void ORVMLayoutPlacementPanelView::moveCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid)
{
    if (!cell)
        return;
    QRectF r = cell->frame().translated(offset);
    // The axis without movement keeps its value, so moving a cell sideways does not pull its
    // height position onto the grid.
    if (snapToGrid)
        r.moveTo(ORVMLayoutPlacementPanelViewSnap(r.x(), offset.x()), ORVMLayoutPlacementPanelViewSnap(r.y(), offset.y()));
    cell->setFrame(clampedIntoView(r));
}

void ORVMLayoutPlacementPanelView::resizeCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid)
{
    if (!cell)
        return;
    QRectF r = cell->frame();
    // The cell grows to the right and down. If it then sticks out, it is shifted back: in a view
    // 200 wide, a cell at 150 widened from 50 to 60 moves to 140.
    double w = r.width() + offset.x();
    double h = r.height() + offset.y();
    if (snapToGrid) {
        w = ORVMLayoutPlacementPanelViewSnap(w, offset.x());
        h = ORVMLayoutPlacementPanelViewSnap(h, offset.y());
    }
    r.setSize(QSizeF(w, h));
    cell->setFrame(clampedIntoView(r));
}

void ORVMLayoutPlacementPanelView::moveSelectedCellsBy(QPointF offset, bool snapToGrid)
{
    // A copy is walked, so setting frames may change the selection without breaking the loop.
    for (const ORVMLayoutPlacementPanelCellPtr& cell : QList<ORVMLayoutPlacementPanelCellPtr>(m_selectedCells))
        moveCell(cell.get(), offset, snapToGrid);
}

void ORVMLayoutPlacementPanelView::paintEvent(QPaintEvent* event)
{
    if (!m_panel)
        return;
    QPainter painter(this);
    painter.save();
    // Children follow a drag in progress; they sit at their cells inside the margins.
    const QRectF content = m_panel->applyMargins(QRectF(rect()));
    // Layout runs at each paint, so updating a region is enough to make the children follow the
    // mouse.
    m_panel->subPrimtivesLayoutAtFramePoint(content.topLeft());
    m_panel->drawContentWithRect(QRectF(event->rect()), &painter, QVariantMap());
    if (!m_panel->isPrinting)
        drawDecoration(painter);
    painter.restore();
}

void ORVMLayoutPlacementPanelView::drawDecoration(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QList<ORVMLayoutPlacementPanelCellPtr> outlined = m_panel->cells();
    // With focus, selected and clicked cells show the accent outline alone; without it they get
    // the light one underneath as well.
    if (hasFocus())
        outlined.removeIf([this](const ORVMLayoutPlacementPanelCellPtr& cell) { return isSelected(cell.get()) || cell == m_clickedCell; });
    QPen light(QColor::fromRgbF(0, 0, 0, 0.1f));
    // The half-pixel inset below puts this line on pixel centres inside the cell: a cell from 10
    // to 60 is outlined from 10.5 to 59.5.
    light.setWidthF(1);
    painter.setPen(light);
    painter.setBrush(Qt::NoBrush);
    for (const ORVMLayoutPlacementPanelCellPtr& cell : outlined)
        if (!cell->hidden())
            painter.drawRect(offsetRectForCell(cell.get()).adjusted(0.5, 0.5, -0.5, -0.5));

    const QColor accent = orvmControlAccentColor();
    const auto drawSelected = [&](const ORVMLayoutPlacementPanelCell* cell) {
        const QRectF inset = offsetRectForCell(cell).adjusted(0.5, 0.5, -0.5, -0.5);
        QPen pen(accent);
        pen.setWidthF(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inset);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        for (const auto& handle : handlesOfRect(inset, cell->flexibleHeight))
            painter.drawEllipse(handle.second);
    };
    for (const ORVMLayoutPlacementPanelCellPtr& cell : m_selectedCells)
        drawSelected(cell.get());
    // Drawn last, so the clicked cell's outline and handles lie above the others. The dark shade
    // shows between the press and the first movement.
    if (m_clickedCell) {
        if (m_dragAction == DragUndecided)
            painter.fillRect(offsetRectForCell(m_clickedCell.get()), QColor::fromRgbF(0, 0, 0, 0.15f));
        drawSelected(m_clickedCell.get());
    }
}

void ORVMLayoutPlacementPanelView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the event, so it goes on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    mouseDown(event->position(), event->modifiers());
}

void ORVMLayoutPlacementPanelView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the set of held buttons is checked instead.
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mouseDragged(event->position());
}

void ORVMLayoutPlacementPanelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mouseUp();
}

void ORVMLayoutPlacementPanelView::keyPressEvent(QKeyEvent* event)
{
    // With a grid of 10, Right takes a cell from 20 to 30, and with Shift or Control held from 20
    // to 21.
    const bool snap = !(event->modifiers() & ORVMLayoutPlacementPanelViewExtendingModifiers);
    switch (event->key()) {
    case Qt::Key_Up:
        moveSelectedCellsBy(QPointF(0, -1), snap);
        break;
    case Qt::Key_Down:
        moveSelectedCellsBy(QPointF(0, 1), snap);
        break;
    case Qt::Key_Left:
        moveSelectedCellsBy(QPointF(-1, 0), snap);
        break;
    case Qt::Key_Right:
        moveSelectedCellsBy(QPointF(1, 0), snap);
        break;
    default:
        // Other keys go to the base class, so that a parent can handle them.
        QWidget::keyPressEvent(event);
    }
}

void ORVMLayoutPlacementPanelView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update(); // selected cells lose their light outline while the view has the focus
}

void ORVMLayoutPlacementPanelView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Selected cells get their light outline back once the focus is gone.
    update();
}
