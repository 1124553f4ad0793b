/*
 * Fills each exposed rectangle with the palette's Base colour; the opaque attribute set in the
 * constructor obliges paintEvent() to cover it completely.
 */
#include "Investments/Views/ORVSecurityPriceHistoryView.h"

#include <QPaintEvent>
#include <QPainter>

ORVSecurityPriceHistoryView::ORVSecurityPriceHistoryView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ORVSecurityPriceHistoryView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
}
