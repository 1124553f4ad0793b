#pragma once
// The budget assistant's categories screen: the three-way choice of what the budget plans and,
// unless the default categories are chosen, the outline of expense categories, income categories
// and other accounts with their three-state boxes. Group rows are 17 points high, the others 26.
// The step hands it the tree and hears the choice through its signal; a box's click goes to the
// tree itself, which redraws every row it changes.
#include <QWidget>

class QAbstractItemModel;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QTreeView;

class ORVBudgetCategoriesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int separatorRowHeight = 17;
    static constexpr int nodeRowHeight = 26;

    explicit ORVBudgetCategoriesView(QWidget* parent = nullptr);
    // The tree's model; the outline opens every row. None empties it.
    void setTree(QAbstractItemModel* tree);
    void setSelectionType(int type);
    int selectionType() const;

    QTreeView* outline() const { return m_outline; }
    QRadioButton* choice(int type) const;

signals:
    void selectionTypeChosen(int type);

private:
    void showOutline(bool shown);

    QLabel* m_prompt;
    QButtonGroup* m_choices;
    QTreeView* m_outline;
    QWidget* m_filler; // takes the outline's room while it is hidden
};
