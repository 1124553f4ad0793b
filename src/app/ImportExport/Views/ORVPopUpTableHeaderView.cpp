/*
 * Draws each column header as a pop-up button and turns presses and keys on it into
 * popUpRequested, which carries the section and its rectangle; it opens no menu itself. A strip of
 * ordinaryClickMargin at either side of a section is left to QHeaderView, and painting, sizing and
 * hit testing share that margin. Keyboard focus is a single position, m_focusedVisual, counted in
 * displayed order; focusedSection converts it to the logical index that the signals and the model
 * use.
 */
#include "ImportExport/Views/ORVPopUpTableHeaderView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>

#include <algorithm>

ORVPopUpTableHeaderView::ORVPopUpTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
}

int ORVPopUpTableHeaderView::focusedSection() const
{
    // std::clamp needs an upper bound not below the lower one, which zero sections would break.
    // The clamp covers sections removed since the focus was set: position 5 with 3 sections left
    // means the last, 2.
    if (count() == 0)
        return -1;
    return logicalIndex(std::clamp(m_focusedVisual, 0, count() - 1));
}

void ORVPopUpTableHeaderView::setFocusedSection(int logical)
{
    if (logical < 0 || logical >= count())
        return;
    // Sections can be moved, so the two numberings may differ: with columns shown in the order 2,
    // 0, 1, logical 0 is stored as position 1. Moving sections leaves the focus at its position,
    // on whichever column comes there.
    m_focusedVisual = visualIndex(logical);
    viewport()->update();
}

void ORVPopUpTableHeaderView::keyPressEvent(QKeyEvent* event)
{
    const int section = focusedSection();
    if (section < 0) {
        QHeaderView::keyPressEvent(event);
        return;
    }
    // Alt+Down is caught here, ahead of the plain Down that emits stepRequested further below.
    const bool opens = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens) {
        emit popUpRequested(section, sectionRect(section));
    } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Home
               || event->key() == Qt::Key_End) {
        const int visual = event->key() == Qt::Key_Home ? 0
            : event->key() == Qt::Key_End               ? count() - 1
                                                        : m_focusedVisual + (event->key() == Qt::Key_Left ? -1 : 1);
        // The ends do not wrap: Right at position 3 of 4 sections gives 4, clamped to 3. The
        // scrolling below needs an existing cell, so a table without rows is not scrolled.
        m_focusedVisual = std::clamp(visual, 0, count() - 1);
        // The table shows the focused column when it lies outside the view.
        if (auto* table = qobject_cast<QAbstractItemView*>(parentWidget()); table && table->model() && table->model()->rowCount() > 0)
            table->scrollTo(table->model()->index(0, focusedSection()));
        viewport()->update();
    } else if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        if (auto* table = qobject_cast<QAbstractScrollArea*>(parentWidget()))
            table->verticalScrollBar()->triggerAction(event->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                                                     : QAbstractSlider::SliderPageStepAdd);
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        emit stepRequested(section, event->key() == Qt::Key_Up ? -1 : 1);
    } else {
        QHeaderView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ORVPopUpTableHeaderView::focusInEvent(QFocusEvent* event)
{
    QHeaderView::focusInEvent(event);
    // The focus frame depends on hasFocus() and is painted on the viewport, so the viewport must
    // be repainted.
    viewport()->update();
}

void ORVPopUpTableHeaderView::focusOutEvent(QFocusEvent* event)
{
    QHeaderView::focusOutEvent(event);
    viewport()->update();
}

QRect ORVPopUpTableHeaderView::sectionRect(int logicalIndex) const
{
    // In viewport coordinates, so it moves with horizontal scrolling: a section starting at 120
    // has x 20 when scrolled by 100.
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
    // Adds what paintSection cuts away again, the margin on both sides and one pixel above and
    // below: a button 24 high asks for 26 and is drawn 24 high.
    return popUp.expandedTo(QHeaderView::sectionSizeFromContents(logicalIndex)) + QSize(2 * ordinaryClickMargin, 2);
}

void ORVPopUpTableHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int logicalIndex = event->button() == Qt::LeftButton ? popUpSectionAt(event->position().toPoint()) : -1;
    // Other mouse buttons and presses in the side strips keep the header's usual resizing and
    // dragging; a left press on the button area does not reach QHeaderView.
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
    const bool focused = hasFocus() && logicalIndex == focusedSection();
    if (focused)
        popUp.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    painter->save();
    // CC_ComboBox draws the frame and arrow without the text, so the label needs the second call,
    // on top of it.
    style()->drawComplexControl(QStyle::CC_ComboBox, &popUp, painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &popUp, painter, this);
    if (focused) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = popUp.rect.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, this);
    }
    painter->restore();
}
