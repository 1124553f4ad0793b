#pragma once
// The budget assistant's list of one side's expected income or expenses: the table (headings of 17
// points as group rows, items of 48 with their name, what they post in or how often, and their
// amount; a scheduled line's cell with its own Edit button), the Add, Edit and Delete buttons and the side's expected total. The step fills it and
// hears the buttons through its signals; Delete or Backspace in the table deletes too, and a
// double click or Return on one item edits it.
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class ORVScheduledTemplatesTableCellView;

class ORVBudgetBudgetedItemsView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        bool heading = false;
        QString title;
        QString detail; // a scheduled line's account, a budget item's period and month figure
        QString amount;
        bool scheduledLine = false; // drawn with its own Edit button
    };
    static constexpr int headingRowHeight = 17;
    static constexpr int itemRowHeight = 48;

    explicit ORVBudgetBudgetedItemsView(QWidget* parent = nullptr);
    void setPrompt(const QString& prompt);
    void setRows(const QList<Row>& rows);
    void setTotalDescription(const QString& description);
    // The selected item rows, ascending; headings are never selectable.
    QList<int> selectedRows() const;

    QTableWidget* table() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* editButton() const { return m_edit; }
    QLabel* totalLabel() const { return m_total; }
    ORVScheduledTemplatesTableCellView* scheduledLineCells() const { return m_scheduledLineCells; }

signals:
    void addRequested();
    void deleteRequested();
    void editRequested(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateDeleteButton();

    QLabel* m_prompt;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QLabel* m_total;
    ORVScheduledTemplatesTableCellView* m_scheduledLineCells;
};
