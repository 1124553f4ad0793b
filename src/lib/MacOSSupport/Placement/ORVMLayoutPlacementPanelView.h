#pragma once
// The editing view of a placement panel. It draws the panel and, on screen, the editing
// decoration: light outlines around the cells, accent outlines and round handles around selected
// cells, a shade over the pressed cell. It owns the selection and turns presses, drags and arrow
// keys into selection changes, moves and resizes of cells:
// - a press picks the cell under the mouse (a handle of it resizes, its body moves; Shift or
//   Control extends the selection); a press on nothing clears the selection;
// - while dragging, cells are only displayed at their new place (moving cells stay inside the
//   margins, a resized cell keeps at least 16 points and stops at the margins); the cells' frames
//   change when the mouse goes up, each change one undoable step;
// - arrow keys move the selected cells by one point, snapped to a 9-point grid unless Shift or
//   Control is held, and keep them inside the view.
// Sibling panels named by the panel's delegate follow one press: they lose their selection with
// this view, share the drag and commit their own selected cells at the same mouse-up.
//
// Child widgets never receive mouse events: the view handles every press.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"

#include "Layout/Host/ORVCLayoutRootHost.h"

#include <QList>
#include <QWidget>

class ORVMLayoutPlacementPanelPrimitive;
using ORVMLayoutPlacementPanelPrimitivePtr = std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>;

inline constexpr double ORVMLayoutPlacementPanelCellResizeThumbSize = 7.0;
// The room between a cell's edges and its content, left and right: the side handles stand on the
// edges and would cover the content's first and last letters otherwise.
inline constexpr double ORVMLayoutPlacementPanelCellContentPadding = 4.0;
inline constexpr double ORVMLayoutPlacementPanelCellSizeMinimumDimension = 16.0;

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutPlacementPanelView : public QWidget {
    Q_OBJECT
public:
    enum Edge : qint64 {
        Body = 0,
        LeftHandle = 1,
        TopHandle = 2,
        RightHandle = 3,
        BottomHandle = 4
    };
    enum DragAction : qint64 {
        DragUndecided = 0,
        DragMove = 1,
        DragNothing = 2,
        DragResize = 3
    };
    static constexpr double gridSize = 9.0;

    explicit ORVMLayoutPlacementPanelView(QWidget* parent = nullptr);
    ~ORVMLayoutPlacementPanelView() override;

    ORVMLayoutPlacementPanelPrimitive* placementPanel() const;
    void setPlacementPanel(ORVMLayoutPlacementPanelPrimitive* panel);
    // Where the widgets of the cells' primitives are inserted.
    ORVCLayoutRootHost& childHost() const { return *m_childHost; }

    const QList<ORVMLayoutPlacementPanelCellPtr>& selectedCells() const { return m_selectedCells; }
    bool isSelected(const ORVMLayoutPlacementPanelCell* cell) const;
    ORVMLayoutPlacementPanelCell* clickedCell() const { return m_clickedCell.get(); }
    void setClickedCell(const ORVMLayoutPlacementPanelCellPtr& cell);
    qint64 clickedCellEdge() const { return m_clickedCellEdge; }
    qint64 dragAction() const { return m_dragAction; }
    void setDragAction(qint64 action);
    QPointF clickedPoint() const { return m_clickedPoint; }
    QPointF dragOffset() const { return m_dragOffset; }
    // Rounds to whole points (halves away from zero); changes the offset only while moving or
    // resizing; linked views follow.
    void setDragOffset(QPointF offset);
    bool extendingSelection() const { return m_extendingSelection; }
    QList<ORVMLayoutPlacementPanelPrimitivePtr> linkedPanels() const { return m_linkedPanels; }

    // Repaints the cell's displayed rectangle and handles and tells the delegate.
    void refreshCell(ORVMLayoutPlacementPanelCell* cell);
    // Where the cell is displayed now: its frame, moved or resized by a drag in progress.
    QRectF offsetRectForCell(const ORVMLayoutPlacementPanelCell* cell) const;
    // The handle squares of a rectangle (top and bottom only with flexible height), by edge.
    static QList<QPair<qint64, QRectF>> handlesOfRect(const QRectF& rect, bool flexibleHeight);

    void deselectAllCells();
    void selectCell(const ORVMLayoutPlacementPanelCellPtr& cell);
    void deselectCell(const ORVMLayoutPlacementPanelCellPtr& cell);
    // The cell under a point (by frame; hidden cells only while selected) and which part was hit.
    ORVMLayoutPlacementPanelCellPtr cellAtPoint(QPointF point, qint64* edge) const;

    // The press cycle, as the mouse events drive it (linked views get mouseUp from the pressed one).
    void mouseDown(QPointF location, Qt::KeyboardModifiers modifiers);
    void mouseDragged(QPointF location);
    void mouseUp();

    void moveCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid);
    void resizeCell(ORVMLayoutPlacementPanelCell* cell, QPointF offset, bool snapToGrid);
    void moveSelectedCellsBy(QPointF offset, bool snapToGrid);

    // Empties the selection without telling the delegate, repainting what was selected.
    void clearSelectionQuietly();
    void addToSelectionQuietly(const ORVMLayoutPlacementPanelCellPtr& cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<ORVMLayoutPlacementPanelView*> linkedViews() const;
    void drawDecoration(QPainter& painter);
    QRectF clampedIntoView(QRectF rect) const;

    ORVMLayoutPlacementPanelPrimitive* m_panel = nullptr;
    std::shared_ptr<ORVCLayoutRootHost> m_childHost;
    QList<ORVMLayoutPlacementPanelCellPtr> m_selectedCells;
    ORVMLayoutPlacementPanelCellPtr m_clickedCell;
    qint64 m_clickedCellEdge = Body;
    qint64 m_dragAction = DragUndecided;
    QList<ORVMLayoutPlacementPanelPrimitivePtr> m_linkedPanels;
    QPointF m_clickedPoint;
    QPointF m_dragOffset;
    bool m_extendingSelection = false;
};
