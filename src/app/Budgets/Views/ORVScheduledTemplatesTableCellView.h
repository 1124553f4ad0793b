#pragma once
// The name cell of a scheduled line in the budget assistant's lists: the line's title and the account
// its schedule posts in, as the table draws them, with an Edit button at the cell's right end. A click
// on the button asks to edit the row (the list's Edit button and Return do the same from the keyboard).
// Rows carry `scheduledLineRole` true when they are scheduled lines; other rows draw as usual.
#include <QStyledItemDelegate>

class ORVScheduledTemplatesTableCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int scheduledLineRole = Qt::UserRole + 1;

    explicit ORVScheduledTemplatesTableCellView(QObject* parent = nullptr);
    // Where the Edit button sits in a cell of `cellRect`.
    static QRect editButtonRect(const QRect& cellRect, const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void editSelected(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override;

private:
    static QString buttonTitle();
};
