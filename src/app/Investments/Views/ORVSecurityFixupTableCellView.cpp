/*
 * Draws the rows of a fix-up list with a single off-screen cell used as a stamp: the item delegate
 * loads a row's fix-up into the cell, sizes it, lays it out and renders it at the row's place.
 * Clicks take the same route, because the rows have no button widgets of their own: the release
 * point is tested against the button of the freshly loaded cell, and the cell then tells its own
 * delegate. The cell holds whichever row was loaded last, so code that depends on a row's content
 * has to load that row first.
 */
#include "Investments/Views/ORVSecurityFixupTableCellView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

ORVSecurityFixupTableCellView::ORVSecurityFixupTableCellView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    m_name = new QLabel(this);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_status = new QLabel(this);
    QFont small = m_status->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_status->setFont(small);
    m_shares = new QLabel(this);
    m_shares->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_button = new QPushButton(QCoreApplication::translate("Localizable", "Fix"), this);
    m_button->setObjectName(QStringLiteral("fixButton"));
    layout->addWidget(m_name, 0, 0);
    layout->addWidget(m_status, 1, 0);
    // The shares and the button span both text rows; only column 0 stretches, so spare width goes
    // to the name and status.
    layout->addWidget(m_shares, 0, 1, 2, 1);
    layout->addWidget(m_button, 0, 2, 2, 1, Qt::AlignVCenter);
    layout->setColumnStretch(0, 1);
    connect(m_button, &QPushButton::clicked, this, [this] { buttonClicked(); });
}

void ORVSecurityFixupTableCellView::setObjectValue(const ORVSecurityFixupRef& fixup)
{
    m_fixup = fixup;
    m_name->setText(fixup ? fixup->displayName() : QString());
    m_status->setText(fixup ? fixup->fixupStatusDescription() : QString());
    m_shares->setText(fixup ? fixup->displayNumberOfSharesToFix() : QString());
}

void ORVSecurityFixupTableCellView::buttonClicked()
{
    if (m_delegate)
        m_delegate->securityFixupTableCellViewDidClickFixup(this);
}

ORVSecurityFixupListDelegate::ORVSecurityFixupListDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_cell(new ORVSecurityFixupTableCellView)
{
    // The cell exists only to be measured and rendered, so it must not appear as a window of its
    // own.
    m_cell->setAttribute(Qt::WA_DontShowOnScreen);
}

ORVSecurityFixupListDelegate::~ORVSecurityFixupListDelegate()
{
    // The cell was made without a parent, so no widget tree deletes it.
    delete m_cell;
}

void ORVSecurityFixupListDelegate::showRow(const QModelIndex& index, const QSize& size) const
{
    m_cell->setObjectValue(index.data(fixupRole).value<ORVSecurityFixupRef>());
    m_cell->resize(size);
    m_cell->ensurePolished();
    if (m_cell->layout()) {
        // The cell is not shown, so pending layout work is forced here; otherwise rendering and
        // hit tests could read the geometry of an earlier row or size.
        m_cell->layout()->invalidate();
        m_cell->layout()->activate();
    }
}

void ORVSecurityFixupListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style paints background and selection only; text left in place would show beneath the
    // cell's labels.
    background.text.clear();
    if (const QWidget* widget = option.widget)
        widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    showRow(index, option.rect.size());
    painter->save();
    painter->translate(option.rect.topLeft());
    // DrawChildren leaves out the cell's own background, which would cover the selection just
    // painted.
    m_cell->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize ORVSecurityFixupListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

QRect ORVSecurityFixupListDelegate::fixButtonRect(const QRect& rowRect) const
{
    m_cell->resize(rowRect.size());
    if (m_cell->layout())
        m_cell->layout()->activate();
    return m_cell->fixButton()->geometry();
}

bool ORVSecurityFixupListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                               const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        showRow(index, option.rect.size());
        // Event positions are relative to the viewport, button geometry to the row: in a row
        // starting at y 104, a release at y 130 becomes 26.
        const QPoint inRow = mouse->position().toPoint() - option.rect.topLeft();
        if (mouse->button() == Qt::LeftButton && m_cell->fixButton()->geometry().contains(inRow)) {
            m_cell->buttonClicked();
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
