#pragma once
// The list of a group page's members: one row per member with its tinted icon and name in the first
// column and, for accounts, the value right-aligned in the second. Return or Enter and a double
// click open the current row (`memberChosen`). The list never scrolls on its own: it asks for the
// height of all its rows and the page around it scrolls.
#include <QTreeView>

class ORVDocumentGroupMembersView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int IconSize = 24;

    explicit ORVDocumentGroupMembersView(QWidget* parent = nullptr);

    // The height that shows every row (at least one row's worth).
    int contentHeight() const;

signals:
    void memberChosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
