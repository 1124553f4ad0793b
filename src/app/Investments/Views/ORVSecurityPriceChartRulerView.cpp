/*
 * Paints the scale beside the price chart: one tick and one price label for each step of the
 * chart's axis. Positions and labels are read from the chart at each paint, so the ruler keeps no
 * scale of its own and draws just its background and edge line while there is no axis.
 */
#include "Investments/Views/ORVSecurityPriceChartRulerView.h"

#include "Investments/Views/ORVSecurityPriceChartView.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

ORVSecurityPriceChartRulerView::ORVSecurityPriceChartRulerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("securityPriceChartRuler"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedWidth(ORVSecurityPriceChartView::RulerThickness);
}

double ORVSecurityPriceChartRulerView::yForStepIndex(unsigned index) const
{
    const auto& axis = m_chart ? m_chart->verticalAxis() : std::nullopt;
    const double scaled = axis ? axis->scaledValueForStepIndex(index) : 0;
    const int plot = height() - ORVSecurityPriceChartView::BottomMargin - ORVSecurityPriceChartView::TopMargin;
    // Widget y grows downwards, so the scaled height is subtracted from the bottom. The extra 0.5
    // puts the one-pixel tick on a pixel centre.
    return height() - (std::floor(scaled * plot) + ORVSecurityPriceChartView::BottomMargin + 0.5);
}

QString ORVSecurityPriceChartRulerView::labelForStepIndex(unsigned index) const
{
    const auto& axis = m_chart ? m_chart->verticalAxis() : std::nullopt;
    return axis ? QLocale().toString(axis->valueForStepIndex(index), 'f', 2) : QString();
}

void ORVSecurityPriceChartRulerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const QColor tertiary = palette().color(QPalette::Mid);
    const double edge = width() - 0.5;
    painter.setPen(QPen(tertiary, 1));
    painter.drawLine(QPointF(edge, 0), QPointF(edge, height()));
    const auto& axis = m_chart ? m_chart->verticalAxis() : std::nullopt;
    if (!axis || axis->stepCount() == 0)
        return;
    QFont small = font();
    small.setPointSizeF(9);
    // The widest label fits the ruler: the font shrinks for long prices (a bond's 110.00).
    const double room = width() - 4 - TickLength;
    // Both loops include stepCount itself, since n steps have n + 1 boundaries. All labels are
    // measured first so that they share one size: with room for 40 pixels and a widest label of
    // 48, the font becomes 9 * 40 / 48 = 7.5 points, and it never goes below 6.
    double widest = 0;
    for (unsigned index = 0; index <= axis->stepCount(); ++index)
        widest = std::max(widest, QFontMetricsF(small).horizontalAdvance(labelForStepIndex(index)));
    if (widest > room && room > 0)
        small.setPointSizeF(std::max(6.0, 9 * room / widest));
    painter.setFont(small);
    for (unsigned index = 0; index <= axis->stepCount(); ++index) {
        const double y = yForStepIndex(index);
        painter.setPen(QPen(tertiary, 1));
        painter.drawLine(QPointF(edge, y), QPointF(edge - TickLength, y));
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(QRectF(0, std::floor(y - 7), width() - 4 - TickLength, LabelHeight), Qt::AlignRight | Qt::AlignVCenter,
                         labelForStepIndex(index));
    }
}
