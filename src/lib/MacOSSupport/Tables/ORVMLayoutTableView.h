#pragma once
// The widget of a layout table: it draws the table's drawn rows, hosts the widgets of its rows,
// and turns clicks and keys into the table's selection (shift extends, control toggles), double
// clicks and Return into the delegate's handlers and Delete into the "delete:" action. Selected
// rows show the active selection colour while the focus is in the table and its window is
// active, the inactive one otherwise; Tab into an empty selection selects the first row.

#include "Layout/Host/ORVCLayoutRootHost.h"

#include <QWidget>

class ORVMLayoutTablePrimitive;

class ORVMLayoutTableView : public QWidget {
    Q_OBJECT
public:
    explicit ORVMLayoutTableView(ORVMLayoutTablePrimitive* table);
    ~ORVMLayoutTableView() override;

    ORVMLayoutTablePrimitive* table() const { return m_table; }
    void setTable(ORVMLayoutTablePrimitive* table) { m_table = table; }
    ORVCLayoutRootHost& childHost() const { return *m_childHost; }

    bool isInFirstResponderChain() const { return m_inFirstResponderChain; }
    QColor rowSelectionColor() const;
    // 1 (emphasised) while the focus is in the table and its window is active; 2 otherwise.
    qint32 highlightStyle() const;
    void updateRowHighlight();
    // Shift: 1 (extend from the anchor); control: 2 (toggle one row); else 0 (replace).
    static qint64 selectionExtensionForModifiers(Qt::KeyboardModifiers modifiers);
    quint64 clickedRow() const { return m_clickedRow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setInFirstResponderChain(bool flag);

    ORVMLayoutTablePrimitive* m_table;
    std::shared_ptr<ORVCLayoutRootHost> m_childHost;
    bool m_inFirstResponderChain = false;
    quint64 m_clickedRow;
    quint64 m_pressedRow;
    bool m_selectOnRelease = false;
    bool m_dragSelects = false;
    qint64 m_dragExtension = 0;
};
