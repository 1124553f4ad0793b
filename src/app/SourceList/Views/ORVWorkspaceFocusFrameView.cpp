/*
 * Stretches an image over the whole widget while a border of `m_cap` pixels keeps its size; both
 * setters schedule a repaint, so they may be called in either order.
 */
#include "SourceList/Views/ORVWorkspaceFocusFrameView.h"

#include <QPainter>
#include <qdrawutil.h>

ORVWorkspaceFocusFrameView::ORVWorkspaceFocusFrameView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("focus-indicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is filled, so what lies behind the frame's transparent parts stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ORVWorkspaceFocusFrameView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ORVWorkspaceFocusFrameView::setCap(int cap)
{
    m_cap = cap;
    update();
}

void ORVWorkspaceFocusFrameView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    qDrawBorderPixmap(&painter, rect(), QMargins(m_cap, m_cap, m_cap, m_cap), QPixmap::fromImage(m_image));
}
