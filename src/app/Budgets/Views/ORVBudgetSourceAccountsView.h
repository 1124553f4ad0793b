#pragma once
// The budget assistant's source accounts screen: the three-way choice of whose money the budget
// tracks and, unless the default accounts are chosen, the table of accounts (tick, name, class,
// a mark for an account outside the default set, the row's warning). The step fills it and hears
// the choice and the ticks through its signals.
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;
class QTableWidget;

class ORVBudgetSourceAccountsView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        bool ticked = false;
        QString name;
        QString className;
        bool outsideDefaultSet = false;
        QString warning;
    };

    explicit ORVBudgetSourceAccountsView(QWidget* parent = nullptr);
    void setRows(const QList<Row>& rows);
    // Only the warning and the tick of one row change.
    void updateRow(int row, const Row& content);
    void setSelectionType(int type);
    int selectionType() const;

    QTableWidget* table() const { return m_table; }
    QRadioButton* choice(int type) const;

signals:
    void selectionTypeChosen(int type);
    void rowTicked(int row, bool ticked);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTable(bool shown);

    QLabel* m_prompt;
    QButtonGroup* m_choices;
    QTableWidget* m_table;
    QWidget* m_filler; // takes the table's room while the table is hidden
    bool m_filling = false;
};
