#pragma once
// The rows of a CSV file as the column picker shows them, and the meaning the user gives each
// column. Only file columns (positions) that hold text in at least one row are shown; each shown
// column carries a column code (0 "Don't Import", 1 "Date" ... 9 "Number"), 0 to begin with.
// Shorter rows show empty cells. The codes handed on cover every position of the widest row, a
// hidden column with code 0, so each cell of each row has a code. The header of a column is the
// title of its code.
//
// A meaning other than "Don't Import" belongs to one column only, and "Withdrawal" and "Deposit"
// cannot be chosen while a column is "Amount" (the amount already says both).

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class ORVTabularColumnSetupModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The codes in the order of the column menu (after "Don't Import" comes a separator).
    static QList<int> menuCodes();
    // The localised menu title of a code; empty for a code outside 0 to 9.
    static QString titleForCode(int code);

    explicit ORVTabularColumnSetupModel(QList<QStringList> rows, QObject* parent = nullptr);

    const QList<QStringList>& tableRows() const { return m_rows; }
    // The number of fields of the widest row.
    int totalRowColumnCount() const { return m_totalRowColumnCount; }
    // The file position each shown column shows, by model column.
    const QList<int>& shownPositions() const { return m_positions; }

    int codeOfColumn(int modelColumn) const;
    void setCodeOfColumn(int modelColumn, int code);
    // Gives each shown column the code of its file position (codes by position, as
    // columnTypesForTableRows answers them); a code that may not be chosen beside the others stays 0.
    void setCodesOfPositions(const QList<int>& codes);
    // Codes of the shown columns in the given order of model columns (the header's visual order).
    QList<int> codesInOrder(const QList<int>& modelColumns) const;
    // One code per position from 0 to totalRowColumnCount - 1.
    QList<int> columnTypesForTableRows() const;
    // Whether the code may be chosen now in any column's menu.
    bool isCodeAvailable(int code) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QStringList> m_rows;
    QList<int> m_positions;
    QList<int> m_codes;
    int m_totalRowColumnCount = 0;
};
