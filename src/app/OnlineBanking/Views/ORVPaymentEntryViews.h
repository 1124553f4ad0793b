#pragma once
// The forms of the new-payment screens, placed by their steps in the screens' placeholders: the
// payment's details (payee, account number at the payee, due date, category, amount, memo, the
// paying account's line and the warning line), the list of paying accounts grouped by payment
// service, the payee's postal address, and the summary of the prepared payments (one payment in
// full, or a table of several). Plain widgets; the steps fill and read them.
#include <QStyledItemDelegate>
#include <QWidget>

class ORVMAutoCompleteTextField;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableWidget;
class QToolButton;
class QTreeView;

// The field names the steps find the fields by.
namespace ORVPaymentFieldName {
inline const QString payee = QStringLiteral("payee");
inline const QString accountNumber = QStringLiteral("accountNumber");
inline const QString dueDate = QStringLiteral("dueDate");
inline const QString category = QStringLiteral("category");
inline const QString amount = QStringLiteral("amount");
inline const QString memo = QStringLiteral("memo");
inline const QString recipient = QStringLiteral("recipient");
inline const QString street1 = QStringLiteral("street1");
inline const QString street2 = QStringLiteral("street2");
inline const QString street3 = QStringLiteral("street3");
inline const QString city = QStringLiteral("city");
inline const QString state = QStringLiteral("state");
inline const QString postalCode = QStringLiteral("postalCode");
inline const QString phone = QStringLiteral("phone");
} // namespace ORVPaymentFieldName

class ORVPaymentInfoView : public QWidget {
    Q_OBJECT
public:
    explicit ORVPaymentInfoView(QWidget* parent = nullptr);

    // The field of that name (ORVPaymentFieldName), or none.
    QLineEdit* field(const QString& name) const;
    ORVMAutoCompleteTextField* payeeField() const { return m_payee; }
    QLabel* accountField() const { return m_account; }
    QPushButton* editAccountButton() const { return m_editAccount; }
    QPushButton* editSplitsButton() const { return m_editSplits; }
    QLabel* alertLine() const { return m_alert; }

    // The account line: the label sized to its text, the change button 12 points after it, both
    // kept clear of the split button by 12 points.
    void layOutAccountLine();
    // The field's background: the highlight colour, or the normal control background.
    static void setFieldHighlighted(QLineEdit* field, bool highlighted);
    static bool isFieldHighlighted(const QLineEdit* field);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_accountLine;
    QLabel* m_account;
    QPushButton* m_editAccount;
    QPushButton* m_editSplits;
    ORVMAutoCompleteTextField* m_payee;
    QLabel* m_alert;
};

// The paying accounts: service titles as group rows that cannot be chosen, accounts by name beneath
// them, and their set-up state in the second column.
class ORVPaymentAccountListView : public QWidget {
    Q_OBJECT
public:
    explicit ORVPaymentAccountListView(QWidget* parent = nullptr);

    struct Row {
        bool group = false;
        QString title;
        QString accountID;
        QString status;
    };
    void setRows(const QList<Row>& rows);
    QTreeView* tree() const { return m_tree; }
    QStandardItemModel* model() const { return m_model; }
    // The chosen account's id (empty for none); selecting an id not listed clears the selection.
    QString selectedAccountID() const;
    void selectAccountID(const QString& accountID);

signals:
    void selectionChanged();

private:
    QTreeView* m_tree;
    QStandardItemModel* m_model;
};

// The payee's postal address; the recipient field takes the payee name editor.
class ORVPaymentPayeeInfoView : public QWidget {
    Q_OBJECT
public:
    explicit ORVPaymentPayeeInfoView(QWidget* parent = nullptr);
    QLineEdit* field(const QString& name) const;
    QLabel* explanation() const { return m_explanation; }

private:
    QLabel* m_explanation;
};

// The prepared payments: page 0 shows the one payment in full with its two edit buttons, page 1
// a table of several with the edit buttons in each row.
class ORVPaymentSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit ORVPaymentSummaryView(QWidget* parent = nullptr);

    struct Row {
        QString payee;
        QString address1;
        QString address2;
        QString account;
        QString amount;
        QString dueDate;
        QString withdrawalDate;
        QString memo;
    };
    void setRows(const QList<Row>& rows, int displayIndex);
    QStackedWidget* pages() const { return m_pages; }
    QTableWidget* table() const { return m_table; }
    QLabel* singleText() const { return m_single; }
    QPushButton* editSinglePaymentButton() const { return m_editSinglePayment; }
    QPushButton* editSinglePayeeButton() const { return m_editSinglePayee; }
    // The row of a button inside the table, or -1.
    int rowForButton(const QWidget* button) const;

signals:
    void editPaymentRequested(int row);
    void editPayeeRequested(int row);

private:
    QStackedWidget* m_pages;
    QLabel* m_single;
    QPushButton* m_editSinglePayment;
    QPushButton* m_editSinglePayee;
    QTableWidget* m_table;
};

// The split's receiving lines: one row each (category, decrease, increase, and the exchange rate
// with its label when the line can vary it), the add and remove buttons beside the table, and the
// running total.
class ORVPaymentSplitView : public QWidget {
    Q_OBJECT
public:
    explicit ORVPaymentSplitView(QWidget* parent = nullptr);

    // The fields of a row: 1 category, 2 decrease, 3 increase, 4 exchange rate; 6 is the rate's label.
    enum Tag {
        CategoryTag = 1,
        DecreaseTag = 2,
        IncreaseTag = 3,
        ExchangeRateTag = 4,
        ExchangeRateLabelTag = 6
    };
    // Makes the rows' widgets (each with its fields) for that many lines.
    void setRowCount(int rows);
    int rowCount() const;
    QLineEdit* field(int row, Tag tag) const;
    QLabel* exchangeRateLabel(int row) const;
    // The row whose widgets hold the view (the view itself first), or -1.
    int rowForView(const QWidget* view) const;
    QList<int> selectedRows() const;
    void selectRow(int row);

    QTableWidget* table() const { return m_table; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* removeButton() const { return m_remove; }
    QLabel* totalLabel() const { return m_total; }

private:
    QTableWidget* m_table;
    QToolButton* m_add;
    QToolButton* m_remove;
    QLabel* m_total;
};

// Draws a selected split row as a 2-point outline in the selection colour, inset by 2 points, and
// fills nothing, so the row's fields keep their own colours.
class ORVPaymentSplitRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The outline's rectangle for a row's bounds.
    static QRectF outlineRect(const QRect& bounds);
    // The system's selection colour, kept while the table's own is cleared.
    void setSelectionColor(const QColor& color) { m_selectionColor = color; }

private:
    QColor m_selectionColor;
};
