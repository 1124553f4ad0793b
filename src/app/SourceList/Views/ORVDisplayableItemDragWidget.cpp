/*
 * Starts a drag from a small grip and produces its data late. A left press calls makeDrag, which
 * asks the data source for types and an image and wraps the source in lazy mime data. When a
 * receiver reads a type, retrieveData calls back through the widget to the source and keeps the
 * result.
 */
#include "SourceList/Views/ORVDisplayableItemDragWidget.h"

#include "MacOSSupport/Support/ORVMViewUtilities.h"

#include <QDrag>
#include <QMouseEvent>
#include <QPainter>

ORVDisplayableItemLazyMimeData::ORVDisplayableItemLazyMimeData(QStringList types, Provider provider)
    : m_types(std::move(types)), m_provider(std::move(provider))
{
}

QStringList ORVDisplayableItemLazyMimeData::formats() const
{
    return m_types;
}

bool ORVDisplayableItemLazyMimeData::hasFormat(const QString& type) const
{
    return m_types.contains(type);
}

QVariant ORVDisplayableItemLazyMimeData::retrieveData(const QString& type, QMetaType) const
{
    if (!m_types.contains(type))
        return {};
    auto found = m_produced.constFind(type);
    // An empty result is kept too, so a type without data is asked for once and not at each read.
    if (found == m_produced.constEnd()) {
        ++m_productions;
        found = m_produced.insert(type, m_provider ? m_provider(type) : QByteArray());
    }
    // An invalid variant tells the receiver there is no data, rather than data of zero length.
    if (found->isEmpty())
        return {};
    return *found;
}

ORVDisplayableItemDragWidget::ORVDisplayableItemDragWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("drag-widget"));
    setFixedSize(16, 16);
    setCursor(Qt::OpenHandCursor);
    // Presses reach widgets of inactive windows too, so a drag starts at once there.
    setToolTip(tr("Drag to show this page in another pane or to copy its tables"));
}

void ORVDisplayableItemDragWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    // Three grooves, each a dark line with a light one to its right: at 3 and 4, 7 and 8, 11 and
    // 12.
    for (int x : {3, 7, 11}) {
        painter.fillRect(QRectF(x, 2, 1, 12), QColor(0, 0, 0, 64));
        painter.fillRect(QRectF(x + 1, 2, 1, 12), QColor(255, 255, 255, 128));
    }
}

QDrag* ORVDisplayableItemDragWidget::makeDrag()
{
    if (!m_dataSource)
        return nullptr;
    const QStringList types = m_dataSource->dragTypesForDisplayableItemDragWidget(this);
    if (types.isEmpty())
        return nullptr;
    // The mime data may outlive the widget; the guarded pointer then makes the provider return
    // empty bytes.
    QPointer<ORVDisplayableItemDragWidget> self(this);
    auto* data = new ORVDisplayableItemLazyMimeData(types, [self](const QString& type) {
        return self && self->m_dataSource ? self->m_dataSource->provideDataForType(type) : QByteArray();
    });
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QPointF anchor;
    QImage image = m_dataSource->dragImageForDisplayableItemDragWidget(this, &anchor);
    if (image.isNull()) {
        image = orvmDragImageForRect(this);
        // Reset because the source may have set an anchor without giving an image.
        anchor = QPointF();
    }
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(anchor.toPoint());
    return drag;
}

void ORVDisplayableItemDragWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Copy is the only action offered, so a receiver cannot ask for a move. Qt deletes the drag
    // object itself.
    if (QDrag* drag = makeDrag())
        drag->exec(Qt::CopyAction);
}
