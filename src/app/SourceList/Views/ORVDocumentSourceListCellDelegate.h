#pragma once
// Draws the sidebar's rows from the plain values of ORVDocumentSourceListRowRoles: section
// headers (20 points), full rows (48 points: icon, title, subtitle, value, badge) and condensed
// rows (24 points: icon, title, value, badge); the arrangement is ORVDocumentSourceListCellLayout's.
// A left click on a row's badge is reported (badgeClicked) and goes no further, so it does not
// select the row; every other click, the right one included, reaches the row.
#include "SourceList/Views/ORVDocumentSourceListCellLayout.h"

#include <QStyledItemDelegate>

class ORVDocumentSourceListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ORVDocumentSourceListCellDelegate(QObject* parent = nullptr);

    // 1 full rows, any other value condensed rows.
    unsigned rowStyle() const { return m_rowStyle; }
    void setRowStyle(unsigned style) { m_rowStyle = style; }
    bool isCondensed() const { return m_rowStyle != 1; }
    // The icon's side in points for the style: 18 in condensed rows, 32 in full rows.
    qreal iconSide() const { return isCondensed() ? 18 : 32; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the row's parts go in the option's rectangle.
    ORVDocumentSourceListCellLayout::Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const;

signals:
    void badgeClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    void paintSection(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintBadge(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const QRectF& rect) const;

    unsigned m_rowStyle = 0;
};
