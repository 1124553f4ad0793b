#include "MacOSSupport/Tables/ORVMTableView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
QFont ORVMTableViewMessageFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    return font;
}
} // namespace

ORVMTableView::ORVMTableView(QWidget* parent) : QTableView(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

void ORVMTableView::setEmptyMessage(const QString& message)
{
    m_emptyMessage = message;
    viewport()->update();
}

bool ORVMTableView::hasRows() const
{
    return model() && model()->rowCount(rootIndex()) > 0;
}

int ORVMTableView::rowForChildWidget(const QWidget* widget) const
{
    if (!widget || !model() || !viewport()->isAncestorOf(widget))
        return -1;
    // The cell whose rectangle holds the widget's centre; a widget in the viewport belongs to a row.
    const QPoint centre = widget->mapTo(viewport(), widget->rect().center());
    const QModelIndex index = indexAt(centre);
    return index.isValid() ? index.row() : -1;
}

void ORVMTableView::setMouseSelectsRowSubview(bool flag)
{
    if (flag == m_mouseSelectsRowSubview)
        return;
    m_mouseSelectsRowSubview = flag;
    // Presses go to the row's widgets, not to the viewport, so they are watched on their way there.
    if (flag)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ORVMTableView::validateProposedFirstResponder(const QWidget* widget) const
{
    if (!m_mouseSelectsRowSubview)
        return true;
    const int row = rowForChildWidget(widget);
    if (row < 0 || !selectionModel())
        return true;
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.size() == 1 && selected.first().row() == row;
}

bool ORVMTableView::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_mouseSelectsRowSubview || !widget || widget == viewport())
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        // A press gives the focus before it is delivered, and the selection then follows the
        // focus: the decision is taken here, with the selection as it was before the press.
        // (The view also filters its index widgets' events, so this may come twice; the first decides.)
        if (!validateProposedFirstResponder(widget))
            m_deniedFocusWidget = widget;
        else if (m_deniedFocusWidget != widget)
            m_deniedFocusWidget = nullptr;
        return QTableView::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QTableView::eventFilter(watched, event);
    const QWidget* denied = m_deniedFocusWidget;
    m_deniedFocusWidget = nullptr;
    const bool deniedByFocus = denied && (denied == widget || denied->isAncestorOf(widget) || widget->isAncestorOf(denied));
    if (!deniedByFocus && validateProposedFirstResponder(widget))
        return QTableView::eventFilter(watched, event);
    const int row = rowForChildWidget(widget);
    if (row < 0)
        return QTableView::eventFilter(watched, event);
    // The press selects the row and the table keeps the focus; the widget waits for the next press.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = model()->index(row, 0, rootIndex());
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return true;
}

void ORVMTableView::focusMoved(QWidget* now)
{
    const int row = rowForChildWidget(now);
    if (row < 0 || !selectionModel())
        return;
    // Replaces the selection; a focus outside the rows changes nothing.
    selectionModel()->select(model()->index(row, 0, rootIndex()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QRectF ORVMTableView::emptyMessageBox(const QSize& size) const
{
    const QSizeF text = QFontMetricsF(ORVMTableViewMessageFont()).size(0, m_emptyMessage);
    if (size.width() <= text.width() || size.height() <= text.height())
        return {};
    const QPointF origin(size.width() / 2.0 - text.width() / 2, size.height() / 2.0 - text.height() / 2);
    return QRectF(origin, text + QSizeF(10, 10));
}

void ORVMTableView::paintEvent(QPaintEvent* event)
{
    if (hasRows() || m_emptyMessage.isEmpty()) {
        QTableView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const QRectF box = emptyMessageBox(viewport()->size());
    if (box.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shaded = box.translated(0, -3);
    QLinearGradient gradient(shaded.topLeft(), shaded.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.6f));
    gradient.setColorAt(1, QColor::fromRgbF(0.791f, 0.791f, 0.791f, 0.6f));
    QPainterPath path;
    path.addRoundedRect(shaded, 5, 5);
    painter.fillPath(path, gradient);
    painter.setPen(QColor(Qt::lightGray));
    painter.drawPath(path);
    painter.setFont(ORVMTableViewMessageFont());
    // White one point lower, then dark grey: an engraved look.
    const QRectF textBox = box;
    painter.setPen(Qt::white);
    painter.drawText(textBox.translated(0, 1), Qt::AlignCenter, m_emptyMessage);
    // Dark enough to read on the grey box (the design's dark grey on light grey hardly was).
    painter.setPen(QColor(0x4d, 0x4d, 0x4d));
    painter.drawText(textBox, Qt::AlignCenter, m_emptyMessage);
}
