#pragma once
// The widget of a layout table: it draws the table's drawn rows, hosts the widgets of its rows,
// and turns clicks and keys into the table's selection (shift extends, control toggles), double
// clicks and Return into the delegate's handlers and Delete into the "delete:" action. Selected
// rows show the active selection colour while the focus is in the table and its window is
// active, the inactive one otherwise; Tab into an empty selection selects the first row.
// Pressing a row and moving sideways drags the rows (the selection when it holds that row);
// drags from anywhere are offered to the table's data source with the row and the place they
// would land, shown by the drop indicator; near the edge of the scroll area a drag or a range
// selection scrolls by timer steps. The row menu outlines the rows it applies to. Copy writes
// the selected rows to the clipboard; paste offers the clipboard below the selection as a drop.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"
#include "MacOSSupport/Tables/ORVMLayoutTableViewDropIndicator.h"

#include "Layout/Host/ORVCLayoutRootHost.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>

class ORVMLayoutTablePrimitive;

class QAbstractScrollArea;
class QClipboard;
class QDrag;

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutTableView : public QWidget {
    Q_OBJECT
public:
    explicit ORVMLayoutTableView(ORVMLayoutTablePrimitive* table);
    ~ORVMLayoutTableView() override;

    ORVMLayoutTablePrimitive* table() const { return m_table; }
    void setTable(ORVMLayoutTablePrimitive* table) { m_table = table; }
    ORVCLayoutRootHost& childHost() const { return *m_childHost; }

    bool isInFirstResponderChain() const { return m_inFirstResponderChain; }
    QColor rowSelectionColor() const;
    // 1 (emphasised) while the focus is in the table and its window is active; 2 otherwise.
    qint32 highlightStyle() const;
    void updateRowHighlight();
    // Shift: 1 (extend from the anchor); control: 2 (toggle one row); else 0 (replace).
    static qint64 selectionExtensionForModifiers(Qt::KeyboardModifiers modifiers);
    quint64 clickedRow() const { return m_clickedRow; }

    // ---- Row menu ----
    QMenu* contextualMenu() const { return m_menu; }
    void setContextualMenu(QMenu* menu);
    // The menu for a press at `point`: the row menu over a row (which becomes the clicked row),
    // nothing elsewhere.
    QMenu* menuForPoint(QPointF point);
    void menuWillOpen();
    void menuDidClose();

    // ---- Dragging rows out ----
    // Starts a drag of the rows (the selection when it holds `row`) that have pasteboard items;
    // false when none has one.
    bool beginDragOfLineItemsForRow(quint64 row, QPointF hotSpot = {});
    // The drag a press on `row` would start, or null; the caller runs it.
    QDrag* makeDragForRow(quint64 row, QPointF hotSpot = {});
    // Runs every drag the widgets start (QDrag::exec by default); tests answer without a drag loop.
    using DragRunner = std::function<Qt::DropAction(QDrag*)>;
    static DragRunner setDragRunner(DragRunner runner);

    // ---- Drops ----
    quint64 dropRowIndex() const { return m_dropRow; }
    quint64 dropLocation() const { return m_dropLocation; }
    void setDropRow(quint64 row, quint64 location);
    // Works out the row and location under the drag, asks the table and shows the indicator.
    Qt::DropAction updateDropFrameForDraggingInfo(const ORVMLayoutTableDraggingInfo& info);
    void updateIndicatorForDropRow(quint64 row, quint64 location, Qt::DropAction operation);
    void showDynamicSelectionIndicatorForRows(const std::set<quint64>& rows, bool separatorStyle);
    void showDynamicSelectionIndicatorForFullView();
    void hideDynamicSelectionIndicator();
    void draggingEnded();
    // The indicator, once made; it is shown while it has a parent and is visible.
    ORVMLayoutTableViewDropIndicator* dropIndicator() const { return m_dropIndicator; }
    bool isDropIndicatorShown() const;

    // ---- Clipboard ----
    // Writes the selected rows' items; false (and nothing written) when none has one.
    bool copySelectedRows(QClipboard* clipboard = nullptr);
    // Offers the clipboard to the table as a drop above the row after the selection (after the
    // last row without one); false, with a beep, when refused.
    bool pasteFromClipboard(QClipboard* clipboard = nullptr);

    // ---- Scrolling while dragging ----
    // Near the top or bottom edge of the enclosing scroll area a drag scrolls: a timer calls
    // autoScrollStep until the pointer leaves the edge, the scroll area stops or the drag ends.
    bool isAutoScrolling() const { return m_autoScrollTimer.isActive(); }
    // One step: scrolls towards the edge and follows with the drop target or the selected range.
    // False (and the timer stopped) when there was nothing to scroll.
    bool autoScrollStep();
    static constexpr int autoScrollMargin = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    // Presses on the widgets of rows: see rowWidgetTakesPress.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setInFirstResponderChain(bool flag);
    // Whether a press at `point` on a row's widget reaches the widget (else it selects the row).
    bool rowWidgetTakesPress(QPointF point, Qt::KeyboardModifiers modifiers);
    // A press the table takes: the table takes the focus, unless a control in a row is being
    // edited (it keeps it, even when Qt moved the focus for this press).
    void takeFocusForPress();
    // A context click opens the row menu and leaves the focus where it was: a focus Qt gave the
    // table for the press goes back.
    void keepFocusForContextPress();
    bool isEditingRowControl(const QWidget* widget) const;
    ORVMLayoutTableDraggingInfo draggingInfoForEvent(const QDropEvent* event) const;
    void handleDragOver(QDropEvent* event);
    ORVMLayoutTableViewDropIndicator* ensureDropIndicator();
    void showDropIndicator(bool justAboveTable);
    QRectF visibleTableRect() const;
    QRectF toParent(const QRectF& rect) const;
    QPixmap dragImageForFrame(const QRectF& frame);
    QAbstractScrollArea* enclosingScrollArea() const;
    int autoScrollDirection() const;
    void followAutoScroll(QPointF globalPoint);
    void stopAutoScroll();

    ORVMLayoutTablePrimitive* m_table;
    std::shared_ptr<ORVCLayoutRootHost> m_childHost;
    bool m_inFirstResponderChain = false;
    quint64 m_clickedRow;
    quint64 m_pressedRow;
    quint64 m_lastRow;
    QPointF m_pressPoint;
    bool m_selectOnRelease = false;
    bool m_dragSelects = false;
    bool m_mayDrag = false;
    qint64 m_dragExtension = 0;
    QPointer<QWidget> m_redirectedWidget; // a row widget whose press the table took
    QPointer<QWidget> m_focusBeforePress; // set while Qt's focus change for a press is pending
    QPointer<QWidget> m_focusTakenByPress;
    QPointer<QMenu> m_menu;
    quint64 m_dropRow;
    quint64 m_dropLocation = ORVMLayoutTableDropAbove;
    QPointer<ORVMLayoutTableViewDropIndicator> m_dropIndicator;
    std::optional<ORVMLayoutTableDraggingInfo> m_dragOver; // the drag under way over the table
    QTimer m_autoScrollTimer;
    QPointF m_autoScrollGlobal;
};
