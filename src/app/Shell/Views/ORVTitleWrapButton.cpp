/*
 * Draws a push button with a word-wrapped title and reports the height that title needs at a given
 * width. contentFrame takes off the padding, and titleRect measures the text with the same flags
 * and inset that paintEvent draws with; heightForWidth and sizeHint build on that measure.
 * Padding, inset or flags changed in only one of these places would make the reserved height
 * differ from the drawn text.
 */
#include "Shell/Views/ORVTitleWrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int TitleWrapButtonPadding = 6;
constexpr int TitleWrapButtonFlags = Qt::TextWordWrap | Qt::AlignCenter;

} // namespace

ORVTitleWrapButton::ORVTitleWrapButton(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts look for this flag in the size policy before they ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect ORVTitleWrapButton::contentFrame(const QRect& bounds) const
{
    return bounds.adjusted(TitleWrapButtonPadding, TitleWrapButtonPadding, -TitleWrapButtonPadding, -TitleWrapButtonPadding);
}

QRect ORVTitleWrapButton::titleRect(const QRect& frame) const
{
    const QRect moved(frame.x() + TitleInset, frame.y(), frame.width() - TitleInset, frame.height());
    return fontMetrics().boundingRect(moved, TitleWrapButtonFlags, text());
}

int ORVTitleWrapButton::heightForWidth(int width) const
{
    // The height of 10000 only leaves room to wrap. At width 200 the title may use 200 - 12 - 4 =
    // 184 points; if it then takes 32 in height, the button asks for 32 + 12 + 4 = 48.
    const QRect frame = contentFrame(QRect(0, 0, width, 10000));
    return titleRect(frame).height() + 2 * TitleWrapButtonPadding + 4;
}

QSize ORVTitleWrapButton::sizeHint() const
{
    // As wide as the title on one line, up to a comfortable reading width.
    const int width = std::min(fontMetrics().horizontalAdvance(text()) + TitleInset, 260) + 2 * TitleWrapButtonPadding + 8;
    return {width, heightForWidth(width)};
}

QSize ORVTitleWrapButton::minimumSizeHint() const
{
    return {80, fontMetrics().height() + 2 * TitleWrapButtonPadding};
}

void ORVTitleWrapButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString title = option.text;
    // With its text cleared, the style draws the bevel alone; otherwise the title would also
    // appear on a single line beneath the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect frame = contentFrame(rect());
    const QRect moved(frame.x() + TitleInset, frame.y(), frame.width() - TitleInset, frame.height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(moved, TitleWrapButtonFlags, title);
}
