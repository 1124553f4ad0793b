#pragma once
// A horizontal table header whose sections look like pop-up buttons showing each column's title
// (its meaning). A click inside a section, less its outer 3 points at the left and at the right,
// asks for the column's menu; a click on those edges is an ordinary header click (so a column can
// still be dragged by them or resized). Sections can be moved. Not opaque.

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

signals:
    // A click asked for the menu of the section, to be shown under `sectionRect` (view coordinates).
    void popUpRequested(int logicalIndex, const QRect& sectionRect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
