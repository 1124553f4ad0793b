#pragma once
// A table view with three additions the window layouts use: without rows it shows a message in a
// rounded, shaded box; when the keyboard focus moves into a widget inside one of its rows (an
// editor opened in a cell, an index widget), that row becomes the only selected row; and whether a
// press on a widget in a row may give that widget the focus at once can be switched.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QPointer>
#include <QTableView>

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMTableView : public QTableView {
    Q_OBJECT
public:
    explicit ORVMTableView(QWidget* parent = nullptr);

    QString emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(const QString& message);
    // Off (the default), a press on a row's widget always reaches it and may give it the focus. On,
    // a press on a widget in a row that is not the only selected row selects that row instead (the
    // table takes the focus) and the widget gets the press only once its row is selected.
    bool mouseSelectsRowSubview() const { return m_mouseSelectsRowSubview; }
    void setMouseSelectsRowSubview(bool flag);
    // Whether a press on `widget` (inside a row) may reach it: always while the flag is off.
    bool validateProposedFirstResponder(const QWidget* widget) const;

    // The row of the cell whose widget holds `widget` (itself or an ancestor), or -1.
    int rowForChildWidget(const QWidget* widget) const;
    // The box the empty message is drawn in for a viewport of `size`; empty when it does not fit.
    QRectF emptyMessageBox(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* now);
    bool hasRows() const;

    QString m_emptyMessage;
    bool m_mouseSelectsRowSubview = false;
    QPointer<QWidget> m_deniedFocusWidget; // took the focus from a press that is not to reach it
};
