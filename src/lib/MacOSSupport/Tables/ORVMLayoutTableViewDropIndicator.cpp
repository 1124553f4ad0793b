/*
 * Paints outlines or insertion lines over a table from a list of rectangles in the parent's
 * coordinates. Adding or clearing rectangles neither moves nor repaints the widget, so
 * updateViewFrame has to follow such changes.
 */
#include "MacOSSupport/Tables/ORVMLayoutTableViewDropIndicator.h"

#include <QPainter>
#include <QPainterPath>

ORVMLayoutTableViewDropIndicator::ORVMLayoutTableViewDropIndicator(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ORVMLayoutTableViewDropIndicator::updateViewFrame()
{
    QRectF united;
    for (const QRectF& rect : m_frameRects)
        united = united.isNull() ? rect : united.united(rect);
    // Edges rounded outward, so the marks are never cut.
    setGeometry(united.toAlignedRect());
    // When the union stays the same, setGeometry repaints nothing, yet the rectangles within it
    // may differ.
    update();
}

void ORVMLayoutTableViewDropIndicator::setSeparatorStyle(bool flag)
{
    if (flag == m_separatorStyle)
        return;
    m_separatorStyle = flag;
    update();
}

void ORVMLayoutTableViewDropIndicator::setSelectedBackground(bool flag)
{
    if (flag == m_selectedBackground)
        return;
    m_selectedBackground = flag;
    update();
}

QColor ORVMLayoutTableViewDropIndicator::markColor() const
{
    // On selected rows the text background colour shows; elsewhere the focus colour.
    return m_selectedBackground ? palette().color(QPalette::Base) : palette().color(QPalette::Active, QPalette::Highlight);
}

void ORVMLayoutTableViewDropIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(markColor(), 4);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Painting uses the widget's own coordinates: with the widget at y 100, a frame at y 130 is
    // drawn from 30.
    const QPointF origin = geometry().topLeft();
    for (const QRectF& frame : m_frameRects) {
        // Half of the 4 wide pen falls outside the path, so the inset of 2 keeps the stroke inside
        // the frame.
        const QRectF rect = frame.translated(-origin).adjusted(2, 2, -2, -2);
        QPainterPath path;
        if (m_separatorStyle) {
            // A small ring at the start and the line across the row.
            path.addEllipse(QRectF(rect.x(), rect.y(), 8, 8));
            // Starts at the ring's rightmost point, level with its centre, so the line doesn't
            // cross the ring.
            path.moveTo(rect.x() + 8, rect.y() + 4);
            path.lineTo(rect.right(), rect.y() + 4);
        } else {
            path.addRoundedRect(rect.adjusted(1, 1, -1, -1), 5, 5);
        }
        painter.drawPath(path);
    }
}
