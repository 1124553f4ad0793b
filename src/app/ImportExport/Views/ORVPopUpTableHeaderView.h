#pragma once
// A horizontal table header whose sections look like pop-up buttons showing each column's title
// (its meaning). A click inside a section, less its outer 3 points at the left and at the right,
// asks for the column's menu; a click on those edges is an ordinary header click (so a column can
// still be dragged by them or resized). Sections can be moved. Not opaque.
//
// The header takes the keyboard focus (Tab), and one section is the focused one, drawn with the
// focus frame: Left and Right (Home, End) move it, Space, Return, F4 or Alt+Down ask for its menu,
// Up and Down ask for the meaning before or after its own, as a pop-up button does; Page Up and
// Page Down page through the table's rows.

#include <QHeaderView>

class ORVPopUpTableHeaderView : public QHeaderView {
    Q_OBJECT
public:
    // The width at each side of a section that stays an ordinary header click.
    static constexpr int ordinaryClickMargin = 3;

    explicit ORVPopUpTableHeaderView(QWidget* parent = nullptr);

    // The section's rectangle in this view.
    QRect sectionRect(int logicalIndex) const;
    // Whether a point of this view opens a menu, and of which section (-1: none).
    int popUpSectionAt(const QPoint& point) const;

    QSize sectionSizeFromContents(int logicalIndex) const override;

    // The section the keyboard acts on (logical index; -1 without sections).
    int focusedSection() const;
    void setFocusedSection(int logicalIndex);

signals:
    // A click or a key asked for the menu of the section, to be shown under `sectionRect` (view coordinates).
    void popUpRequested(int logicalIndex, const QRect& sectionRect);
    // Up or Down asked for the meaning before (-1) or after (+1) the section's own.
    void stepRequested(int logicalIndex, int step);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_focusedVisual = 0;
};
