/*
 * Works out two thin strokes in coordinates that grow upwards and flips them while painting, since
 * a widget's y grows downwards.
 */
#include "MacOSSupport/Progress/ORVMLineView.h"

#include <QPainter>

QList<ORVMLineView::Stroke> ORVMLineView::strokesForBounds(const QRectF& bounds)
{
    const double dx = bounds.y() + bounds.height();
    const double dy = bounds.height() - 1;
    QRectF dark = bounds.adjusted(dx, dy, -dx, -dy);
    // At height 2 the inset of 1 from both edges leaves 0, so the dark line is made 1 high at y 1,
    // above the white one at y 0.
    if (dark.height() <= 0)
        dark.setHeight(1);
    const QRectF light(bounds.x(), bounds.y(), bounds.x() + bounds.width(), 1);
    return {{dark, QColor(Qt::darkGray)}, {light, QColor(Qt::white)}};
}

void ORVMLineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double height = this->height();
    for (const Stroke& stroke : strokesForBounds(QRectF(0, 0, width(), height))) {
        // Widgets count y downwards from the top edge.
        QRectF flipped = stroke.rect;
        flipped.moveTop(height - stroke.rect.bottom());
        painter.fillRect(flipped, stroke.color);
    }
}
