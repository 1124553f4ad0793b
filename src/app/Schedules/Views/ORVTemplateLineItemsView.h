#pragma once
// The body of the scheduled-transaction assistant's line items screen, over the assistant's model:
// one row per template line with its category and its credit and debit columns, Add and Remove. A
// typed amount goes to the model at once (a debit is stored negative) and the table reads back what
// the model kept; a removal that would leave no line beeps.
#include <QWidget>

class ORVScheduleSetPresenter;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class ORVTemplateLineItemsView : public QWidget {
    Q_OBJECT
public:
    enum Column {
        CategoryColumn = 0,
        CreditColumn = 1,
        DebitColumn = 2
    };

    explicit ORVTemplateLineItemsView(ORVScheduleSetPresenter& model, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }

    void reload();
    void addLine();
    void removeSelectedLines();

private:
    void cellEdited(QTableWidgetItem* item);

    ORVScheduleSetPresenter& m_model;
    QTableWidget* m_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    bool m_loading = false;
};
