#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace {
// Puts the widgets of the table's rows into the table's widget, in level order.
class ORVMLayoutTableViewHost : public ORVCLayoutRootHost {
public:
    explicit ORVMLayoutTableViewHost(QWidget* widget) : m_widget(widget) {}
    QWidget* m_widget;

protected:
    void viewInserted(ORVCLayoutNativeView* view, qsizetype) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            widgetView->widget()->setParent(m_widget);
            widgetView->widget()->setVisible(view->alpha() > 0);
        }
        for (const ORVCLayoutNativeViewPtr& shown : subviews()) {
            if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(shown.get()); widgetView && widgetView->widget())
                widgetView->widget()->raise();
        }
    }
    void viewRemoved(ORVCLayoutNativeView* view) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            widgetView->widget()->hide();
            widgetView->widget()->setParent(nullptr);
        }
    }
};
} // namespace

ORVMLayoutTableView::ORVMLayoutTableView(ORVMLayoutTablePrimitive* table)
    : m_table(table), m_childHost(std::make_shared<ORVMLayoutTableViewHost>(this)), m_clickedRow(ORVCLayoutNotFound),
      m_pressedRow(ORVCLayoutNotFound)
{
    setFocusPolicy(table && table->wantsFirstResponder() ? Qt::StrongFocus : Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        setInFirstResponderChain(now && (now == this || isAncestorOf(now)));
    });
}

ORVMLayoutTableView::~ORVMLayoutTableView()
{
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
    for (const quint64 row : m_table->selectedRowIndexes()) {
        const QRectF frame = m_table->frameForRowIndex(row).toQRectF();
        if (frame.intersects(dirty))
            painter.fillRect(frame, selection);
    }
    m_table->drawRect(ORVCLayoutRect(dirty.x(), dirty.y(), dirty.width(), dirty.height()), &painter, {});
}

void ORVMLayoutTableView::mousePressEvent(QMouseEvent* event)
{
    if (!m_table || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const quint64 row = m_table->rowIndexForPoint(event->position());
    m_pressedRow = row;
    if (row == ORVCLayoutNotFound) {
        m_clickedRow = ORVCLayoutNotFound;
        return;
    }
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    qint64 extension = selectionExtensionForModifiers(event->modifiers());
    m_clickedRow = row;
    m_dragSelects = true;
    m_selectOnRelease = false;
    if (m_table->selectedRowIndexes().count(row) > 0) {
        if (extension != 0) {
            m_table->toggleSelectedRowsToIndex(row, extension);
            m_dragSelects = extension != 2;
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
    if (!m_table || !(event->buttons() & Qt::LeftButton) || !m_dragSelects || m_pressedRow == ORVCLayoutNotFound) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const quint64 row = m_table->rowIndexForPoint(event->position());
    if (row == ORVCLayoutNotFound || row == m_clickedRow)
        return;
    m_clickedRow = row;
    m_table->scrollRowIndexToVisible(row);
    m_table->toggleSelectedRowsToIndex(row, m_dragExtension);
    update();
}

void ORVMLayoutTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_table && m_selectOnRelease && m_pressedRow != ORVCLayoutNotFound)
        m_table->toggleSelectedRowsToIndex(m_pressedRow, 0);
    m_selectOnRelease = false;
    m_pressedRow = ORVCLayoutNotFound;
    m_clickedRow = ORVCLayoutNotFound;
    update();
    QWidget::mouseReleaseEvent(event);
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
        (void)ORVMActionRouter::sendAction(QStringLiteral("delete:"), nullptr, this, this); // nobody taking it is fine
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
