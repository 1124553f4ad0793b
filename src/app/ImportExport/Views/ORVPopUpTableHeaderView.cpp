#include "ImportExport/Views/ORVPopUpTableHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

ORVPopUpTableHeaderView::ORVPopUpTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QRect ORVPopUpTableHeaderView::sectionRect(int logicalIndex) const
{
    return QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
}

int ORVPopUpTableHeaderView::popUpSectionAt(const QPoint& point) const
{
    const int logicalIndex = logicalIndexAt(point);
    if (logicalIndex < 0)
        return -1;
    const QRect inner = sectionRect(logicalIndex).adjusted(ordinaryClickMargin, 0, -ordinaryClickMargin, 0);
    return inner.contains(point) ? logicalIndex : -1;
}

QSize ORVPopUpTableHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.currentText = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    const QSize text = fontMetrics().size(Qt::TextSingleLine, option.currentText);
    const QSize popUp = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    return popUp.expandedTo(QHeaderView::sectionSizeFromContents(logicalIndex)) + QSize(2 * ordinaryClickMargin, 2);
}

void ORVPopUpTableHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int logicalIndex = event->button() == Qt::LeftButton ? popUpSectionAt(event->position().toPoint()) : -1;
    if (logicalIndex < 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    event->accept();
    emit popUpRequested(logicalIndex, sectionRect(logicalIndex));
}

void ORVPopUpTableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The ordinary header first (its background and separators), without its text.
    painter->save();
    QStyleOptionHeader header;
    initStyleOption(&header);
    header.rect = rect;
    header.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &header, painter, this);
    painter->restore();

    // Then a pop-up button over the section, showing the column's meaning.
    QStyleOptionComboBox popUp;
    popUp.initFrom(this);
    popUp.rect = rect.adjusted(ordinaryClickMargin, 1, -ordinaryClickMargin, -1);
    popUp.currentText = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    popUp.editable = false;
    popUp.frame = true;
    popUp.state |= QStyle::State_Enabled;
    painter->save();
    style()->drawComplexControl(QStyle::CC_ComboBox, &popUp, painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &popUp, painter, this);
    painter->restore();
}
