/*
 * Draws a flat push button whose border returns on hover, press or focus. The enter and leave
 * events set the hover flag and request a repaint; paintEvent then clears the flat feature in its
 * local style option only, so the button itself stays flat.
 */
#include "SourceList/Views/ORVBarButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

ORVBarButton::ORVBarButton(const QString& title, QWidget* parent) : QPushButton(title.toUpper(), parent)
{
    QFont barFont = font();
    barFont.setPointSizeF(10);
    barFont.setWeight(QFont::Medium);
    setFont(barFont);
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    // A click takes no focus, so the border does not linger after it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
}

void ORVBarButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void ORVBarButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void ORVBarButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The border shows while the mouse is inside (or the button is pressed or focused).
    if (m_hovered || isDown() || hasFocus())
        option.features &= ~QStyleOptionButton::Flat;
    painter.drawControl(QStyle::CE_PushButton, option);
}
