/*
 * Draws a count as a small rounded badge in a view that takes no mouse events. setBadgeCount
 * stores the number and asks for a repaint; paintEvent then turns it into text, measures that text
 * in the 11-pixel badge font and gets the place from badgeRect. The two static helpers work from
 * their arguments alone, so text and placement can be checked without painting.
 */
#include "Shell/Views/ORVBadgedButtonView.h"

#include "Shell/Views/ORVToolbarImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QFont ORVBadgedButtonViewFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(11);
    return font;
}

} // namespace

ORVBadgedButtonView::ORVBadgedButtonView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("ORVBadgedButtonView"));
}

void ORVBadgedButtonView::setBadgeCount(qint64 count)
{
    if (count == m_badgeCount)
        return;
    m_badgeCount = count;
    update();
}

QString ORVBadgedButtonView::badgeText(qint64 count)
{
    if (count == 0)
        return {};
    return count > 999 ? tr("...") : QString::number(count);
}

QRect ORVBadgedButtonView::badgeRect(const QSize& viewSize, const QSize& textSize)
{
    // Three points of padding on each side of the text: 14 points of text in a view 40 wide give a
    // badge 20 wide at x = 18.
    const int width = std::min(textSize.width() + 6, viewSize.width());
    const int height = textSize.height();
    // At the top right: 2 points in from the right edge (kept inside a view it fills) and 6 down
    // from the top.
    const int x = std::max(0, viewSize.width() - width - 2);
    const int y = 6;
    return QRect(x, y, width, height);
}

void ORVBadgedButtonView::paintEvent(QPaintEvent*)
{
    const QString text = badgeText(m_badgeCount);
    if (text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = ORVBadgedButtonViewFont(this->font());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QRect badge = badgeRect(size(), QSize(metrics.horizontalAdvance(text), metrics.height()));
    QPainterPath shape;
    // The half-point inset centres the one-point outline on pixels and keeps it inside the badge's
    // rectangle.
    shape.addRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(shape, ORVToolbarImages::badgeColor());
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(shape);
    painter.drawText(badge, Qt::AlignHCenter | Qt::AlignBottom, text);
}
