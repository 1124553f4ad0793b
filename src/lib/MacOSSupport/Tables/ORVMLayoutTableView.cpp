#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableViewDropIndicator.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace {
// Watches a row's widget and everything inside it (a row's panel hosts its controls' widgets), so
// that presses anywhere in a row reach the table's filter first. Windows inside (pop-ups) are
// left alone.
void ORVMLayoutTableViewWatch(QWidget* widget, QObject* filter, bool watch)
{
    if (!widget || widget->isWindow())
        return;
    if (watch)
        widget->installEventFilter(filter);
    else
        widget->removeEventFilter(filter);
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            ORVMLayoutTableViewWatch(static_cast<QWidget*>(child), filter, watch);
    }
}

// A widget that takes typed text (the controls a user edits in a row).
bool ORVMLayoutTableViewTakesText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// Puts the widgets of the table's rows into the table's widget, in level order.
class ORVMLayoutTableViewHost : public ORVCLayoutRootHost {
public:
    explicit ORVMLayoutTableViewHost(QWidget* widget) : m_widget(widget) {}
    QWidget* m_widget;

protected:
    void viewInserted(ORVCLayoutNativeView* view, qsizetype index) override
    {
        auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view);
        QWidget* widget = widgetView ? widgetView->widget() : nullptr;
        if (!widget)
            return;
        widget->setParent(m_widget);
        ORVMLayoutRootView::keepInFocusChainAfterHost(widget, m_widget);
        ORVMLayoutTableViewWatch(widget, m_widget, true); // presses may select the row instead
        widget->setVisible(view->alpha() > 0);
        // The other widgets are in level order already: the new one goes right under the next
        // one in that order, or in front of them all. (Raising every widget at each insertion
        // made placing a band of rows quadratic in its widgets.)
        const QList<ORVCLayoutNativeViewPtr>& shown = subviews();
        for (qsizetype next = index + 1; next < shown.size(); ++next)
            if (auto* above = dynamic_cast<ORVMLayoutWidgetView*>(shown[next].get());
                above && above->widget() && above->widget()->parentWidget() == m_widget) {
                widget->stackUnder(above->widget());
                return;
            }
        widget->raise();
    }
    void viewRemoved(ORVCLayoutNativeView* view) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            ORVMLayoutTableViewWatch(widgetView->widget(), m_widget, false);
            widgetView->widget()->hide();
            widgetView->widget()->setParent(nullptr);
        }
    }
};
ORVMLayoutTableView::DragRunner& ORVMLayoutTableViewDragRunner()
{
    static ORVMLayoutTableView::DragRunner runner;
    return runner;
}

// A move of this many points from the press starts a drag of rows.
constexpr double ORVMLayoutTableViewDragDistance = 8;
} // namespace

ORVMLayoutTableView::ORVMLayoutTableView(ORVMLayoutTablePrimitive* table)
    : m_table(table), m_childHost(std::make_shared<ORVMLayoutTableViewHost>(this)), m_clickedRow(ORVCLayoutNotFound),
      m_pressedRow(ORVCLayoutNotFound), m_lastRow(ORVCLayoutNotFound), m_dropRow(ORVCLayoutNotFound)
{
    // Actions sent along the chain from the table reach its delegate first when it is a responder.
    ORVMActionRouter::setResponderProviderForWidget(
        this, [this]() -> ORVMResponder* { return m_table ? dynamic_cast<ORVMResponder*>(m_table->delegate().get()) : nullptr; });
    m_autoScrollTimer.setInterval(50);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, [this] { (void)autoScrollStep(); });
    setFocusPolicy(table && table->wantsFirstResponder() ? Qt::StrongFocus : Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool inside = now && (now == this || isAncestorOf(now));
        setInFirstResponderChain(inside);
        // Qt gives the focus before it delivers a press: remember where it came from, so that a
        // press the table takes can give it back (see takeFocusForPress).
        const bool byPress = inside && QGuiApplication::mouseButtons() != Qt::NoButton;
        m_focusBeforePress = byPress ? old : nullptr;
        m_focusTakenByPress = byPress ? now : nullptr;
    });
}

ORVMLayoutTableView::~ORVMLayoutTableView()
{
    delete m_dropIndicator; // it lives in the parent, not in the table widget
    for (const ORVCLayoutNativeViewPtr& view : QList<ORVCLayoutNativeViewPtr>(m_childHost->subviews()))
        view->removeFromSuperview();
}

qint64 ORVMLayoutTableView::selectionExtensionForModifiers(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        return 1;
    if (modifiers & Qt::ControlModifier)
        return 2;
    return 0;
}

qint32 ORVMLayoutTableView::highlightStyle() const
{
    return m_inFirstResponderChain && isActiveWindow() ? 1 : 2;
}

QColor ORVMLayoutTableView::rowSelectionColor() const
{
    return highlightStyle() == 1 ? palette().color(QPalette::Active, QPalette::Highlight)
                                 : palette().color(QPalette::Inactive, QPalette::Highlight).lighter(130);
}

void ORVMLayoutTableView::updateRowHighlight()
{
    if (!m_table)
        return;
    m_table->setRowHilightStyle(highlightStyle());
    m_table->invalidateSelectedPrimitives();
    update();
}

void ORVMLayoutTableView::setInFirstResponderChain(bool flag)
{
    if (flag == m_inFirstResponderChain)
        return;
    m_inFirstResponderChain = flag;
    updateRowHighlight();
}

bool ORVMLayoutTableView::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        updateRowHighlight();
    return QWidget::event(event);
}

void ORVMLayoutTableView::paintEvent(QPaintEvent* event)
{
    if (!m_table)
        return;
    QPainter painter(this);
    const QRectF dirty = event->rect();
    // Rows drawn without a panel of their own still show that they are selected.
    const QColor selection = rowSelectionColor();
    for (const quint64 row : m_table->buildingDragImage() ? ORVCLayoutIndexSet() : m_table->selectedRowIndexes()) {
        const QRectF frame = m_table->frameForRowIndex(row).toQRectF();
        if (frame.intersects(dirty))
            painter.fillRect(frame, selection);
    }
    m_table->drawRect(ORVCLayoutRect(dirty.x(), dirty.y(), dirty.width(), dirty.height()), &painter, {});
}

bool ORVMLayoutTableView::isEditingRowControl(const QWidget* widget) const
{
    return widget && widget != this && isAncestorOf(widget) && ORVMLayoutTableViewTakesText(widget);
}

void ORVMLayoutTableView::takeFocusForPress()
{
    const QPointer<QWidget> before = std::exchange(m_focusBeforePress, nullptr);
    const QPointer<QWidget> byPress = std::exchange(m_focusTakenByPress, nullptr);
    QWidget* focus = QApplication::focusWidget();
    // A control being edited in a row keeps the focus: the press selects without taking it. When
    // Qt moved the focus for this press, the one that had it before is that control.
    QWidget* editing = byPress && byPress == focus ? before.data() : focus;
    if (isEditingRowControl(editing)) {
        if (editing != focus)
            editing->setFocus(Qt::MouseFocusReason);
    } else if (focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    // The focus moved here is not Qt's doing for a later press.
    m_focusBeforePress = m_focusTakenByPress = nullptr;
}

void ORVMLayoutTableView::keepFocusForContextPress()
{
    const QPointer<QWidget> before = std::exchange(m_focusBeforePress, nullptr);
    const QPointer<QWidget> byPress = std::exchange(m_focusTakenByPress, nullptr);
    // Only the table itself gives the focus back; a control in a row that took it keeps it.
    if (!byPress || byPress != this || QApplication::focusWidget() != this)
        return;
    // Back as after a menu: a field given it back does not start over (no calendar opens again).
    if (before && before->isVisible())
        before->setFocus(Qt::PopupFocusReason);
    else
        clearFocus();
}

void ORVMLayoutTableView::mousePressEvent(QMouseEvent* event)
{
    if (!m_table || event->button() != Qt::LeftButton) {
        if (event->button() == Qt::RightButton)
            keepFocusForContextPress();
        m_focusBeforePress = m_focusTakenByPress = nullptr;
        QWidget::mousePressEvent(event);
        return;
    }
    const quint64 row = m_table->rowIndexForPoint(event->position());
    m_pressedRow = row;
    if (row == ORVCLayoutNotFound) {
        m_clickedRow = ORVCLayoutNotFound;
        takeFocusForPress();
        return;
    }
    takeFocusForPress();
    qint64 extension = selectionExtensionForModifiers(event->modifiers());
    m_clickedRow = row;
    m_lastRow = row;
    m_pressPoint = event->position();
    m_mayDrag = true;
    m_dragSelects = true;
    m_selectOnRelease = false;
    if (m_table->selectedRowIndexes().count(row) > 0) {
        if (extension != 0) {
            m_table->toggleSelectedRowsToIndex(row, extension);
            m_mayDrag = m_dragSelects = extension != 2; // a toggled-off row neither drags nor extends
        } else {
            // A press on a selected row selects just it when released, so a drag can still start.
            m_selectOnRelease = true;
            m_dragSelects = false;
        }
    } else {
        m_table->toggleSelectedRowsToIndex(row, extension);
        extension = 1; // moving while pressed selects a range
    }
    m_dragExtension = extension;
    update();
}

void ORVMLayoutTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_table || !(event->buttons() & Qt::LeftButton) || m_pressedRow == ORVCLayoutNotFound) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const quint64 row = m_table->rowIndexForPoint(event->position());
    if (m_dragSelects)
        followAutoScroll(event->globalPosition()); // also when the pointer left the table
    if (row == ORVCLayoutNotFound)
        return;
    if (m_mayDrag) {
        const double dx = std::abs(event->position().x() - m_pressPoint.x());
        const double dy = std::abs(event->position().y() - m_pressPoint.y());
        // While moving selects a range only a sideways move drags; otherwise any move far enough.
        const bool drags = m_dragSelects ? dx >= ORVMLayoutTableViewDragDistance && dx > dy
                                         : dx >= ORVMLayoutTableViewDragDistance || dy >= ORVMLayoutTableViewDragDistance;
        if (drags) {
            const QPointF hotSpot = m_pressPoint;
            m_pressedRow = ORVCLayoutNotFound;
            m_selectOnRelease = false;
            m_clickedRow = ORVCLayoutNotFound;
            stopAutoScroll();
            (void)beginDragOfLineItemsForRow(row, hotSpot); // rows without items do not drag
            return;
        }
        if (dy >= ORVMLayoutTableViewDragDistance && dy > dx)
            m_mayDrag = false; // a mostly vertical move: no drag for the rest of this press
    }
    if (!m_dragSelects || row == m_lastRow)
        return;
    m_lastRow = row;
    m_table->scrollRowIndexToVisible(row);
    m_table->toggleSelectedRowsToIndex(row, m_dragExtension);
    update();
}

void ORVMLayoutTableView::mouseReleaseEvent(QMouseEvent* event)
{
    stopAutoScroll();
    if (m_table && m_selectOnRelease && m_pressedRow != ORVCLayoutNotFound)
        m_table->toggleSelectedRowsToIndex(m_pressedRow, 0);
    m_selectOnRelease = false;
    m_pressedRow = ORVCLayoutNotFound;
    m_clickedRow = ORVCLayoutNotFound;
    update();
    QWidget::mouseReleaseEvent(event);
}

bool ORVMLayoutTableView::rowWidgetTakesPress(QPointF point, Qt::KeyboardModifiers modifiers)
{
    const quint64 row = m_table->rowIndexForPoint(point);
    if (row == ORVCLayoutNotFound)
        return true;
    // The controls of the one selected row of the focused table get their clicks; elsewhere the
    // press selects the row, unless the delegate lets the control track it.
    const ORVCLayoutIndexSet& selected = m_table->selectedRowIndexes();
    const bool onlySelected = selected.size() == 1 && *selected.begin() == row;
    if (onlySelected && m_inFirstResponderChain && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        return true;
    return m_table->shouldTrackPrimitiveForPoint(point, row);
}

bool ORVMLayoutTableView::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove
        || type == QEvent::MouseButtonRelease;
    if (type == QEvent::ChildAdded && widget && isAncestorOf(widget)) {
        // A control a row's panel shows later is watched too.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            ORVMLayoutTableViewWatch(static_cast<QWidget*>(child), this, true);
        return false;
    }
    if (!mouse || !m_table || !widget || widget == this || !isAncestorOf(widget))
        return QWidget::eventFilter(watched, event);
    auto* original = static_cast<QMouseEvent*>(event);
    const QPointF point = widget->mapTo(this, original->position());
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (original->button() == Qt::RightButton)
            keepFocusForContextPress(); // the control's own menu, or the row menu, opens next
        if (original->button() != Qt::LeftButton || rowWidgetTakesPress(point, original->modifiers())) {
            m_focusBeforePress = m_focusTakenByPress = nullptr; // the control takes the press, and the focus Qt gave it
            return false;
        }
        m_redirectedWidget = widget; // the rest of this press comes here too
    } else if (widget != m_redirectedWidget) {
        return false;
    }
    QMouseEvent mapped(type, point, original->globalPosition(), original->button(), original->buttons(), original->modifiers());
    switch (type) {
    case QEvent::MouseButtonPress:
        mousePressEvent(&mapped);
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(&mapped);
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(&mapped);
        break;
    default:
        mouseReleaseEvent(&mapped);
        m_redirectedWidget = nullptr;
        break;
    }
    return true;
}

void ORVMLayoutTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_table && m_table->rowIndexForPoint(event->position()) != ORVCLayoutNotFound)
        (void)m_table->handleDoubleClick(); // a delegate that does not take it leaves it
    m_clickedRow = ORVCLayoutNotFound;
}

void ORVMLayoutTableView::keyPressEvent(QKeyEvent* event)
{
    if (!m_table) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Copy, Cut and Paste go along the action chain first (the table's delegate and whoever owns
    // the table); a responder that takes the command runs it when it is enabled, else it beeps.
    const QString clipboardAction = event->matches(QKeySequence::Copy) ? QStringLiteral("copy:")
        : event->matches(QKeySequence::Cut)                            ? QStringLiteral("cut:")
        : event->matches(QKeySequence::Paste)                          ? QStringLiteral("paste:")
                                                                       : QString();
    if (!clipboardAction.isEmpty()) {
        const QList<ORVMResponder*> chain = ORVMActionRouter::responderChain(this);
        const auto taker = std::find_if(chain.begin(), chain.end(),
                                        [&](ORVMResponder* responder) { return responder->respondsToAction(clipboardAction); });
        if (taker != chain.end()) {
            if ((*taker)->validateAction({clipboardAction, nullptr}).value_or(false))
                (void)(*taker)->performAction(clipboardAction, ORVMCommand(this));
            else
                ORVMBeep();
            return;
        }
    }
    // Otherwise copy and paste are the table's only when its data source takes part in dragging.
    const bool clipboardKey = event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste);
    if (clipboardKey && !m_table->dragging()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (!copySelectedRows())
            ORVMBeep();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        (void)pasteFromClipboard(); // a refusal beeps
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (m_table->handleKey(event->key(), event->modifiers())) {
            update();
            return;
        }
        break;
    default:
        break;
    }
    const qint64 mode = (event->modifiers() & Qt::ShiftModifier) ? 1 : 0;
    switch (event->key()) {
    case Qt::Key_Up:
        m_table->moveSelection(0, mode);
        break;
    case Qt::Key_Down:
        m_table->moveSelection(1, mode);
        break;
    case Qt::Key_Home:
        m_table->moveSelection(2, mode);
        break;
    case Qt::Key_End:
        m_table->moveSelection(3, mode);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        (void)m_table->handleReturnKey();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        (void)ORVMActionRouter::sendAction(QStringLiteral("delete:"), nullptr, ORVMCommand(this), this); // nobody taking it is fine
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

void ORVMLayoutTableView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!m_table)
        return;
    const bool byKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byKeyboard && m_table->selectedRowIndexes().empty() && m_table->numberOfRows() > 0)
        m_table->selectRowIndex(0, 0);
    // Editing begins through the widget's native view, which reports focus to the table.
    setInFirstResponderChain(true);
}

void ORVMLayoutTableView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
}

// ---- Row menu ----

void ORVMLayoutTableView::setContextualMenu(QMenu* menu)
{
    if (m_menu)
        disconnect(m_menu, &QMenu::aboutToHide, this, nullptr);
    m_menu = menu;
    if (m_menu)
        connect(m_menu, &QMenu::aboutToHide, this, [this] { menuDidClose(); });
}

QMenu* ORVMLayoutTableView::menuForPoint(QPointF point)
{
    if (!m_table)
        return nullptr;
    m_clickedRow = m_table->rowIndexForPoint(point);
    return m_clickedRow != ORVCLayoutNotFound ? m_menu.data() : nullptr;
}

void ORVMLayoutTableView::menuWillOpen()
{
    if (!m_table || m_clickedRow == ORVCLayoutNotFound) {
        updateIndicatorForDropRow(ORVCLayoutNotFound, ORVMLayoutTableDropAbove, Qt::IgnoreAction);
        return;
    }
    // The menu applies to the selection when it holds the clicked row. A row outside it is
    // selected first, as the desktops here do, so that the highlight shows the row the menu acts
    // on.
    if (!m_table->selectedRowIndexes().count(m_clickedRow))
        m_table->toggleSelectedRowsToIndex(m_clickedRow, 0);
    showDynamicSelectionIndicatorForRows(m_table->selectedRowIndexes(), false);
}

void ORVMLayoutTableView::menuDidClose()
{
    updateIndicatorForDropRow(ORVCLayoutNotFound, ORVMLayoutTableDropAbove, Qt::IgnoreAction);
}

void ORVMLayoutTableView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForPoint(event->pos());
    if (!menu) {
        event->ignore();
        return;
    }
    menuWillOpen();
    menu->popup(event->globalPos());
    event->accept();
}

// ---- Dragging rows out ----

ORVMLayoutTableView::DragRunner ORVMLayoutTableView::setDragRunner(DragRunner runner)
{
    DragRunner previous = std::move(ORVMLayoutTableViewDragRunner());
    ORVMLayoutTableViewDragRunner() = std::move(runner);
    return previous;
}

QPixmap ORVMLayoutTableView::dragImageForFrame(const QRectF& frame)
{
    // The rows are drawn as if unselected: no selection colour, no highlighted text.
    m_table->setBuildingDragImage(true);
    for (const quint64 selected : m_table->selectedRowIndexes()) {
        if (const ORVCLayoutPrimitivePtr primitive = m_table->primitiveForRowIndex(selected))
            primitive->setHighlightStyle(0);
    }
    const QRect area = frame.toAlignedRect();
    QPixmap image(area.size().expandedTo(QSize(1, 1)));
    image.fill(Qt::transparent);
    render(&image, QPoint(), QRegion(area));
    m_table->setBuildingDragImage(false);
    m_table->invalidateSelectedPrimitives();
    update();
    return image;
}

QDrag* ORVMLayoutTableView::makeDragForRow(quint64 row, QPointF hotSpot)
{
    if (!m_table || row == ORVCLayoutNotFound)
        return nullptr;
    const ORVCLayoutIndexSet& selected = m_table->selectedRowIndexes();
    const ORVCLayoutIndexSet rows = selected.count(row) ? selected : ORVCLayoutIndexSet{row};
    QList<ORVMPasteboardItem> items;
    QRectF frame;
    for (const quint64 index : rows) {
        std::optional<ORVMPasteboardItem> item = m_table->pasteboardItemForRowIndex(index);
        if (!item)
            continue;
        items.append(*item);
        const QRectF rowFrame = m_table->frameForRowIndex(index).toQRectF();
        frame = frame.isNull() ? rowFrame : frame.united(rowFrame);
    }
    if (items.isEmpty())
        return nullptr;
    auto* drag = new QDrag(this);
    drag->setMimeData(ORVMLayoutTablePasteboard::mimeDataForItems(items));
    drag->setPixmap(dragImageForFrame(frame));
    drag->setHotSpot((hotSpot - frame.topLeft()).toPoint());
    return drag;
}

bool ORVMLayoutTableView::beginDragOfLineItemsForRow(quint64 row, QPointF hotSpot)
{
    QDrag* drag = makeDragForRow(row, hotSpot);
    if (!drag)
        return false;
    // The table is the source of every operation; a drag that ends nowhere returns its items.
    if (const DragRunner& runner = ORVMLayoutTableViewDragRunner())
        (void)runner(drag);
    else
        (void)drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    drag->deleteLater();
    return true;
}

// ---- Drops ----

void ORVMLayoutTableView::setDropRow(quint64 row, quint64 location)
{
    m_dropRow = row;
    m_dropLocation = row == ORVCLayoutNotFound ? ORVMLayoutTableDropOn : location;
}

Qt::DropAction ORVMLayoutTableView::updateDropFrameForDraggingInfo(const ORVMLayoutTableDraggingInfo& info)
{
    Qt::DropAction operation = Qt::IgnoreAction;
    const quint64 row = m_table ? m_table->rowIndexForPoint(info.location) : ORVCLayoutNotFound;
    if (row != ORVCLayoutNotFound) {
        // Rows taller than 20 points take drops between them near their edges.
        const ORVCLayoutRect frame = m_table->frameForRowIndex(row);
        const double offset = info.location.y() - frame.y;
        if (frame.height > 20 && offset < 5)
            setDropRow(row, ORVMLayoutTableDropAbove);
        else if (frame.height > 20 && frame.height - offset < 5)
            setDropRow(row + 1, ORVMLayoutTableDropAbove);
        else
            setDropRow(row, ORVMLayoutTableDropOn);
        operation = m_table->validateDrop(info, m_dropRow, m_dropLocation);
    }
    updateIndicatorForDropRow(m_dropRow, m_dropLocation, operation);
    return operation;
}

void ORVMLayoutTableView::updateIndicatorForDropRow(quint64 row, quint64 location, Qt::DropAction operation)
{
    if (operation == Qt::IgnoreAction)
        hideDynamicSelectionIndicator();
    else if (location != ORVMLayoutTableDropOn)
        row == ORVCLayoutNotFound ? hideDynamicSelectionIndicator() : showDynamicSelectionIndicatorForRows({row}, true);
    else if (row == ORVCLayoutNotFound)
        showDynamicSelectionIndicatorForFullView();
    else
        showDynamicSelectionIndicatorForRows({row}, false);
}

QRectF ORVMLayoutTableView::visibleTableRect() const
{
    const QRect visible = visibleRegion().boundingRect();
    return visible.isEmpty() ? QRectF(rect()) : QRectF(visible);
}

QRectF ORVMLayoutTableView::toParent(const QRectF& rect) const
{
    return rect.translated(pos());
}

ORVMLayoutTableViewDropIndicator* ORVMLayoutTableView::ensureDropIndicator()
{
    if (!m_dropIndicator)
        m_dropIndicator = new ORVMLayoutTableViewDropIndicator;
    m_dropIndicator->clearAllFrameRects();
    return m_dropIndicator;
}

void ORVMLayoutTableView::showDropIndicator(bool justAboveTable)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    if (m_dropIndicator->parentWidget() != parent)
        m_dropIndicator->setParent(parent);
    m_dropIndicator->raise();
    if (justAboveTable) {
        // Under whatever already lies above the table (floating headers), over the table.
        const QObjectList& siblings = parent->children();
        for (qsizetype index = siblings.indexOf(const_cast<ORVMLayoutTableView*>(this)) + 1; index < siblings.size(); ++index) {
            auto* sibling = qobject_cast<QWidget*>(siblings.at(index));
            if (sibling && sibling != m_dropIndicator && sibling->isVisible()) {
                m_dropIndicator->stackUnder(sibling);
                break;
            }
        }
    }
    m_dropIndicator->show();
}

void ORVMLayoutTableView::showDynamicSelectionIndicatorForRows(const std::set<quint64>& rows, bool separatorStyle)
{
    if (!m_table)
        return;
    ORVCLayoutIndexSet visible = m_table->rowIndexesForRect([&] {
        const QRectF visibleRect = visibleTableRect();
        return ORVCLayoutRect(visibleRect.x(), visibleRect.y(), visibleRect.width(), visibleRect.height());
    }());
    ORVMLayoutTableViewDropIndicator* indicator = ensureDropIndicator();
    const ORVCLayoutIndexSet& selected = m_table->selectedRowIndexes();
    const quint64 count = m_table->numberOfRows();
    bool allSelected = true;
    bool anyRect = false;
    if (separatorStyle) {
        if (!visible.empty() && rows.count(count))
            visible.insert(*visible.rbegin() + 1); // a drop after the last row
        for (const quint64 index : visible) {
            if (!rows.count(index) || count == 0)
                continue;
            const ORVCLayoutOptionalIndexPath path = index < count ? m_table->indexPathForRowIndex(index) : std::nullopt;
            const bool firstOfSection = path && path->row == 0;
            // The line lies between two selected rows only when both sides are selected.
            allSelected = allSelected && selected.count(index) && !firstOfSection && index > 0 && selected.count(index - 1);
            const ORVCLayoutRect frame = m_table->frameForRowIndex(std::min(index, count - 1));
            const double y = index < count ? frame.y : frame.y + frame.height;
            indicator->addFrameRect(toParent(QRectF(frame.x, y - 6, frame.width, 12)));
            anyRect = true;
        }
    } else {
        // Consecutive rows of one section share one outline.
        QRectF group;
        ORVCLayoutOptionalIndexPath last;
        for (const quint64 index : visible) {
            if (!rows.count(index))
                continue;
            allSelected = allSelected && selected.count(index);
            const ORVCLayoutOptionalIndexPath path = m_table->indexPathForRowIndex(index);
            const QRectF frame = m_table->frameForRowIndex(index).toQRectF();
            if (!group.isNull() && last && path && path->section == last->section && path->row == last->row + 1) {
                group = group.united(frame);
            } else {
                if (!group.isNull())
                    indicator->addFrameRect(toParent(group));
                group = frame;
            }
            last = path;
            anyRect = true;
        }
        if (!group.isNull())
            indicator->addFrameRect(toParent(group));
    }
    indicator->setSelectedBackground(allSelected);
    indicator->setSeparatorStyle(separatorStyle);
    indicator->updateViewFrame();
    if (anyRect)
        showDropIndicator(true);
    else
        hideDynamicSelectionIndicator();
}

void ORVMLayoutTableView::showDynamicSelectionIndicatorForFullView()
{
    ORVMLayoutTableViewDropIndicator* indicator = ensureDropIndicator();
    indicator->addFrameRect(toParent(visibleTableRect()));
    indicator->setSelectedBackground(false);
    indicator->setSeparatorStyle(false);
    indicator->updateViewFrame();
    showDropIndicator(false);
}

void ORVMLayoutTableView::hideDynamicSelectionIndicator()
{
    if (m_dropIndicator) {
        m_dropIndicator->hide();
        m_dropIndicator->setParent(nullptr); // kept for the next time
    }
}

bool ORVMLayoutTableView::isDropIndicatorShown() const
{
    return m_dropIndicator && m_dropIndicator->parentWidget() && !m_dropIndicator->isHidden();
}

void ORVMLayoutTableView::draggingEnded()
{
    stopAutoScroll();
    m_dragOver.reset();
    m_dropRow = ORVCLayoutNotFound;
    m_dropLocation = ORVMLayoutTableDropAbove;
    hideDynamicSelectionIndicator();
    delete m_dropIndicator;
}

ORVMLayoutTableDraggingInfo ORVMLayoutTableView::draggingInfoForEvent(const QDropEvent* event) const
{
    ORVMLayoutTableDraggingInfo info;
    info.mimeData = event->mimeData();
    info.items = ORVMLayoutTablePasteboard::itemsFromMimeData(event->mimeData());
    info.location = event->position();
    info.sourceActions = event->possibleActions();
    info.source = event->source();
    return info;
}

void ORVMLayoutTableView::handleDragOver(QDropEvent* event)
{
    if (!m_table || !ORVMLayoutTablePasteboard::offersType(event->mimeData(), m_table->draggedTypes())) {
        updateIndicatorForDropRow(m_dropRow, m_dropLocation, Qt::IgnoreAction);
        event->ignore();
        return;
    }
    if (!m_dragOver || m_dragOver->mimeData != event->mimeData())
        m_dragOver = draggingInfoForEvent(event);
    m_dragOver->location = event->position();
    const Qt::DropAction operation = updateDropFrameForDraggingInfo(*m_dragOver);
    followAutoScroll(mapToGlobal(event->position()));
    if (operation == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(operation);
    event->accept();
}

void ORVMLayoutTableView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragOver.reset();
    handleDragOver(event);
    // Entering is accepted for any type the table takes, so moves reach it even over no row.
    if (m_table && ORVMLayoutTablePasteboard::offersType(event->mimeData(), m_table->draggedTypes()))
        event->accept();
}

void ORVMLayoutTableView::dragMoveEvent(QDragMoveEvent* event)
{
    handleDragOver(event);
}

void ORVMLayoutTableView::dragLeaveEvent(QDragLeaveEvent*)
{
    // The drop target stays; only the indicator and the scrolling stop.
    stopAutoScroll();
    updateIndicatorForDropRow(m_dropRow, m_dropLocation, Qt::IgnoreAction);
}

void ORVMLayoutTableView::dropEvent(QDropEvent* event)
{
    ORVMLayoutTableDraggingInfo info = draggingInfoForEvent(event);
    const Qt::DropAction operation = m_table ? updateDropFrameForDraggingInfo(info) : Qt::IgnoreAction;
    const bool taken = operation != Qt::IgnoreAction && m_table->performDragOperation(info, m_dropRow, m_dropLocation);
    draggingEnded();
    if (!taken) {
        event->ignore();
        return;
    }
    event->setDropAction(operation);
    event->accept();
}

// ---- Clipboard ----

bool ORVMLayoutTableView::copySelectedRows(QClipboard* clipboard)
{
    if (!m_table)
        return false;
    QList<ORVMPasteboardItem> items;
    for (const quint64 row : m_table->selectedRowIndexes()) {
        if (std::optional<ORVMPasteboardItem> item = m_table->pasteboardItemForRowIndex(row))
            items.append(*item);
    }
    if (items.isEmpty())
        return false;
    (clipboard ? clipboard : QGuiApplication::clipboard())->setMimeData(ORVMLayoutTablePasteboard::mimeDataForItems(items));
    return true;
}

bool ORVMLayoutTableView::pasteFromClipboard(QClipboard* clipboard)
{
    const QMimeData* data = (clipboard ? clipboard : QGuiApplication::clipboard())->mimeData();
    bool taken = false;
    if (m_table && ORVMLayoutTablePasteboard::offersType(data, m_table->draggedTypes())) {
        ORVMLayoutTableDraggingInfo info;
        info.mimeData = data;
        info.items = ORVMLayoutTablePasteboard::itemsFromMimeData(data);
        info.sourceActions = Qt::CopyAction;
        info.fromPasteboard = true;
        const ORVCLayoutIndexSet& selected = m_table->selectedRowIndexes();
        const quint64 row = selected.empty() ? m_table->numberOfRows() : *selected.rbegin() + 1;
        info.location = m_table->frameForRowIndex(std::min(row, m_table->numberOfRows() - 1)).toQRectF().center();
        taken = m_table->validateDrop(info, row, ORVMLayoutTableDropAbove) != Qt::IgnoreAction
            && m_table->performDragOperation(info, row, ORVMLayoutTableDropAbove);
    }
    if (!taken)
        ORVMBeep();
    return taken;
}

// ---- Scrolling while dragging ----

QAbstractScrollArea* ORVMLayoutTableView::enclosingScrollArea() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return area;
    }
    return nullptr;
}

int ORVMLayoutTableView::autoScrollDirection() const
{
    QAbstractScrollArea* area = enclosingScrollArea();
    if (!area)
        return 0;
    const QPointF point = area->viewport()->mapFromGlobal(m_autoScrollGlobal);
    const QScrollBar* bar = area->verticalScrollBar();
    if (point.y() < autoScrollMargin && bar->value() > bar->minimum())
        return -1;
    if (point.y() > area->viewport()->height() - autoScrollMargin && bar->value() < bar->maximum())
        return 1;
    return 0;
}

void ORVMLayoutTableView::followAutoScroll(QPointF globalPoint)
{
    m_autoScrollGlobal = globalPoint;
    if (autoScrollDirection() == 0)
        stopAutoScroll();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start();
}

void ORVMLayoutTableView::stopAutoScroll()
{
    m_autoScrollTimer.stop();
}

bool ORVMLayoutTableView::autoScrollStep()
{
    const int direction = autoScrollDirection();
    QAbstractScrollArea* area = enclosingScrollArea();
    if (direction == 0 || !area || !m_table) {
        stopAutoScroll();
        return false;
    }
    // Faster the further into the edge the pointer is.
    const QPointF point = area->viewport()->mapFromGlobal(m_autoScrollGlobal);
    const double depth = direction < 0 ? autoScrollMargin - point.y() : point.y() - (area->viewport()->height() - autoScrollMargin);
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + direction * std::max(4, int(depth)));
    if (bar->value() == before) {
        stopAutoScroll();
        return false;
    }
    // What lies under the pointer now follows: the drop target, or the end of the selected range.
    const QPointF local = mapFromGlobal(m_autoScrollGlobal);
    if (m_dragOver) {
        m_dragOver->location = local;
        (void)updateDropFrameForDraggingInfo(*m_dragOver);
    } else if (m_pressedRow != ORVCLayoutNotFound && m_dragSelects) {
        const quint64 row = m_table->rowIndexForPoint(QPointF(local.x(), std::clamp(local.y(), 0.0, double(height() - 1))));
        if (row != ORVCLayoutNotFound && row != m_lastRow) {
            m_lastRow = row;
            m_table->toggleSelectedRowsToIndex(row, m_dragExtension);
            update();
        }
    }
    return true;
}
