/*
 * Keeps one icon and paints it through a static routine that needs no widget, so a caller with
 * only a painter gets the same framed look.
 */
#include "ReportEditors/Controllers/ORVReportTypeImageView.h"

#include <QPainter>

ORVReportTypeImageView::ORVReportTypeImageView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ORVReportTypeImageView::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void ORVReportTypeImageView::paintFramedIcon(QPainter& painter, const QRect& rect, const QIcon& icon, const QPalette& palette)
{
    // Leaves 8 pixels for frame and margin: a 36 by 36 rect at the origin gives side 28, starting
    // at 17 - 14 = 3.
    const int side = std::min(rect.width(), rect.height()) - 8;
    if (side > 0 && !icon.isNull())
        icon.paint(&painter, QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::Disabled, QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than its width and height, hence the
    // -1s.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void ORVReportTypeImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFramedIcon(painter, rect(), m_icon, palette());
}
