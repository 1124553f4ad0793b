/*
 * Draws an Edit button inside the cells of scheduled lines and turns clicks on it into
 * editSelected; cells of other rows go straight to the base delegate. The button is not a widget:
 * paint and editorEvent both compute its place with editButtonRect, so the drawn area and the
 * clickable area agree as long as both pass the same cell rectangle and font metrics. sizeHint
 * reserves the matching width.
 */
#include "Budgets/Views/ORVScheduledTemplatesTableCellView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kButtonMargin = 6;
constexpr int kButtonPadding = 12;
constexpr int kButtonHeight = 24;

bool isScheduledLine(const QModelIndex& index)
{
    return index.data(ORVScheduledTemplatesTableCellView::scheduledLineRole).toBool();
}

} // namespace

ORVScheduledTemplatesTableCellView::ORVScheduledTemplatesTableCellView(QObject* parent) : QStyledItemDelegate(parent) {}

QString ORVScheduledTemplatesTableCellView::buttonTitle()
{
    return tr("Edit\u2026");
}

QRect ORVScheduledTemplatesTableCellView::editButtonRect(const QRect& cellRect, const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(buttonTitle()) + 2 * kButtonPadding;
    const int height = std::min(kButtonHeight, cellRect.height() - 2);
    // QRect::right() is the last pixel inside, hence the + 1. In a 200 by 30 cell at the origin
    // with a title 30 wide, the button is 54 wide, starts at x = 199 - 6 - 54 + 1 = 140 and y = 3,
    // and leaves six pixels free on its right.
    return {cellRect.right() - kButtonMargin - width + 1, cellRect.top() + (cellRect.height() - height) / 2, width, height};
}

void ORVScheduledTemplatesTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isScheduledLine(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = editButtonRect(option.rect, option.fontMetrics);
    // The text keeps clear of the button.
    QStyleOptionViewItem text(option);
    text.rect.setRight(button.left() - kButtonMargin);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton look;
    look.rect = button;
    look.text = buttonTitle();
    // Only the enabled flag is taken over from the cell, so a selected or focused row does not
    // change the button's look.
    look.state = QStyle::State_Raised | (option.state & QStyle::State_Enabled);
    look.palette = option.palette;
    look.fontMetrics = option.fontMetrics;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &look, painter, widget);
}

QSize ORVScheduledTemplatesTableCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for the button plus a margin on both sides: a title 30 wide adds 30 + 2 * (12 + 6) =
    // 66.
    if (isScheduledLine(index))
        size.rwidth() += option.fontMetrics.horizontalAdvance(buttonTitle()) + 2 * (kButtonPadding + kButtonMargin);
    return size;
}

bool ORVScheduledTemplatesTableCellView::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index)
{
    // Press and release are both intercepted, but only the release emits. Other buttons and clicks
    // beside the Edit button take the base delegate's usual route.
    if (isScheduledLine(index) && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && editButtonRect(option.rect, option.fontMetrics).contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                emit editSelected(index.row());
            // The press on the button is the button's, not a change of selection.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
