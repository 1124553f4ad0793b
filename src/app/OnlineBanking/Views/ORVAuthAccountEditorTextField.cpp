/*
 * Leaves an enabled field to QLineEdit's own painting and draws a disabled one's text itself, on
 * one line.
 */
#include "OnlineBanking/Views/ORVAuthAccountEditorTextField.h"

#include <QPainter>

ORVAuthAccountEditorTextField::ORVAuthAccountEditorTextField(QWidget* parent) : QLineEdit(parent) {}

void ORVAuthAccountEditorTextField::paintEvent(QPaintEvent* event)
{
    if (isEnabled()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The display text already has the echo mode applied, so a password field yields its mask
    // characters here.
    const QString shown = displayText();
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    const QRect inset = rect().adjusted(2, 3, -2, -3);
    painter.drawText(inset, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(shown, Qt::ElideRight, inset.width()));
}
