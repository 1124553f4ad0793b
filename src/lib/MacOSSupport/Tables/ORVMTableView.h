#pragma once
// A table view with two additions the window layouts use: without rows it shows a message in a
// rounded, shaded box; and when the keyboard focus moves into a widget inside one of its rows (an
// editor opened in a cell, an index widget), that row becomes the only selected row.

#include <QPointer>
#include <QTableView>

class ORVMTableView : public QTableView {
    Q_OBJECT
public:
    explicit ORVMTableView(QWidget* parent = nullptr);

    QString emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(const QString& message);
    // Whether a click on a row's widget may give it the focus as the style decides (true) or always (false).
    bool mouseSelectsRowSubview() const { return m_mouseSelectsRowSubview; }
    void setMouseSelectsRowSubview(bool flag) { m_mouseSelectsRowSubview = flag; }

    // The row of the cell whose widget holds `widget` (itself or an ancestor), or -1.
    int rowForChildWidget(const QWidget* widget) const;
    // The box the empty message is drawn in for a viewport of `size`; empty when it does not fit.
    QRectF emptyMessageBox(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void focusMoved(QWidget* now);
    bool hasRows() const;

    QString m_emptyMessage;
    bool m_mouseSelectsRowSubview = false;
};
