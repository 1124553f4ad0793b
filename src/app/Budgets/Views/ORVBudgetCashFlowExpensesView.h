#pragma once
// The envelope cash screen: a line of guidance, for a new envelope budget the summary of what the
// budget's accounts hold (cash, debt and the total), the table of envelopes (headings of 17
// points as group rows, envelopes of 43 with their name, the month's expected and spent amounts,
// and the cash typed into the second column), the sum of the cash, and for an existing envelope
// budget the choice to remove the envelopes.
#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

class ORVBudgetCashFlowExpensesView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        bool heading = false;
        QString title;
        QString detail; // "Expected for March: $400.00 · Spent: $215.50"
        QString amount; // the cash as typed or formatted
    };
    static constexpr int headingRowHeight = 17;
    static constexpr int rowHeight = 43;

    explicit ORVBudgetCashFlowExpensesView(QWidget* parent = nullptr);

    void setInfoText(const QString& text);
    // The title ends with the date it names.
    void setAmountColumnTitle(const QString& title, const QString& dateText);
    // Shown only for a new envelope budget.
    void setSummary(bool shown, const QString& cash, const QString& debt, const QString& total, const QString& note);
    void setRows(const QList<Row>& rows);
    void setRowAmount(int row, const QString& amount);
    void setAmountToDistribute(const QString& text);
    void setDeleteChoiceShown(bool shown);
    bool deleteCashFlow() const;

    QTableWidget* table() const { return m_table; }
    QLabel* infoField() const { return m_info; }
    QLabel* allCashField() const { return m_cash; }
    QLabel* allDebtField() const { return m_debt; }
    QLabel* totalCashAvailableField() const { return m_total; }
    QLabel* summaryNote() const { return m_note; }
    QWidget* summaryGroup() const { return m_summary; }
    QLabel* amountToDistributeTextField() const { return m_distribute; }
    QCheckBox* deleteChoice() const { return m_delete; }

signals:
    void amountEdited(int row, const QString& text);

private:
    QLabel* m_info;
    QWidget* m_summary;
    QLabel* m_cash;
    QLabel* m_debt;
    QLabel* m_total;
    QLabel* m_note;
    QTableWidget* m_table;
    QLabel* m_distribute;
    QCheckBox* m_delete;
    bool m_filling = false;
};
