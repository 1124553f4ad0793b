#pragma once
// One row of the list of securities whose shares lack a purchase cost: the security's name, its
// status ("40/100 SHARES MISSING COST BASIS", or "✓ 100 SHARES HELD" once covered), the shares to
// fix and the fix button, which tells the cell's delegate. The list draws the rows from one such
// cell (`ORVSecurityFixupListDelegate`), so a click on a row's button reaches the delegate with
// the cell showing that row's fix-up.
#include "Shell/Public/ORVSecurityFixup.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWidget>

class ORVSecurityFixupTableCellView;

class ORVSecurityFixupTableCellViewDelegate {
public:
    virtual ~ORVSecurityFixupTableCellViewDelegate() = default;
    virtual void securityFixupTableCellViewDidClickFixup(ORVSecurityFixupTableCellView* cell) = 0;
};

class ORVSecurityFixupTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit ORVSecurityFixupTableCellView(QWidget* parent = nullptr);

    // Not owned; the owner clears it before it goes.
    void setDelegate(ORVSecurityFixupTableCellViewDelegate* delegate) { m_delegate = delegate; }
    ORVSecurityFixupTableCellViewDelegate* delegate() const { return m_delegate; }

    const ORVSecurityFixupRef& objectValue() const { return m_fixup; }
    void setObjectValue(const ORVSecurityFixupRef& fixup);

    // Tells the delegate.
    void buttonClicked();

    QLabel* nameLabel() const { return m_name; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* sharesLabel() const { return m_shares; }
    QPushButton* fixButton() const { return m_button; }

private:
    ORVSecurityFixupTableCellViewDelegate* m_delegate = nullptr;
    ORVSecurityFixupRef m_fixup;
    QPointer<QLabel> m_name;
    QPointer<QLabel> m_status;
    QPointer<QLabel> m_shares;
    QPointer<QPushButton> m_button;
};

// Paints each row of a list of fix-ups (the fix-up in the row's Qt::UserRole) with the cell's
// content and sends a click on a row's fix button to the cell, showing that row's fix-up.
class ORVSecurityFixupListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int fixupRole = Qt::UserRole + 1;
    static constexpr int rowHeight = 52;

    explicit ORVSecurityFixupListDelegate(QObject* parent = nullptr);
    ~ORVSecurityFixupListDelegate() override;

    ORVSecurityFixupTableCellView* cellView() const { return m_cell; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    // Where the fix button lies in a row of that rectangle, in the row's coordinates.
    QRect fixButtonRect(const QRect& rowRect) const;

private:
    void showRow(const QModelIndex& index, const QSize& size) const;

    ORVSecurityFixupTableCellView* m_cell;
};
