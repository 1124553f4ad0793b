/*
 * Draws a ring of fading spokes that turns while the widget is shown. Showing starts a timer and
 * hiding stops it, so a hidden indicator causes no repaints. Each tick moves the phase one spoke
 * on, and painting derives every spoke's opacity from its distance behind that phase.
 */
#include "MacOSSupport/Controls/ORVMActivityIndicator.h"

#include <QPainter>
#include <QPen>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

ORVMActivityIndicator::ORVMActivityIndicator(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ORVMActivityIndicator::advance()
{
    m_phase = (m_phase + 1) % spokeCount;
    update();
}

void ORVMActivityIndicator::paintEvent(QPaintEvent*)
{
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // Leaves a pixel of margin: a side of 32 gives an outer radius of 15 and an inner one of 6.75.
    const double outer = side / 2 - 1;
    const double inner = outer * 0.45;
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        // The spoke at the phase is darkest; those behind it fade.
        const int behind = (m_phase - spoke + spokeCount) % spokeCount;
        QColor color = ink;
        // Opacity falls evenly from 1.0 at the phase to 0.25 at the spoke furthest behind.
        color.setAlphaF(float(1.0 - 0.75 * behind / double(spokeCount - 1)));
        painter.setPen(QPen(color, std::max(1.5, side / 12), Qt::SolidLine, Qt::RoundCap));
        // The quarter turn back puts spoke 0 at the top; as y grows downwards, later spokes follow
        // clockwise.
        const double angle = 2 * M_PI * spoke / spokeCount - M_PI / 2;
        painter.drawLine(QPointF(inner * std::cos(angle), inner * std::sin(angle)),
                         QPointF(outer * std::cos(angle), outer * std::sin(angle)));
    }
}

void ORVMActivityIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start(80, this);
}

void ORVMActivityIndicator::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ORVMActivityIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        advance();
    else
        QWidget::timerEvent(event);
}
