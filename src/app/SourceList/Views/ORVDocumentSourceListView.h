#pragma once
// The sidebar's outline: a tree without header or root decoration lines, rows drawn by the cell
// delegate at the heights it gives, one selection among many rows (extended with Ctrl and Shift),
// the context menu asked for from any point of a row (the badge included), rows dragged out as
// displayable items and dropped on or between other rows (the model asks its drop handler).
//
// Focus: a Tab brings the keyboard in, and the arrow keys move the selection; a click takes the
// focus only once it chose a row (rowChosenByClick), so that clicking a section header or empty
// space leaves an editor elsewhere in the window with its focus.
#include <QTreeView>

class ORVDocumentSourceListView : public QTreeView {
    Q_OBJECT
public:
    explicit ORVDocumentSourceListView(QWidget* parent = nullptr);

signals:
    // A left click made the row under it current and selected.
    void rowChosenByClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
