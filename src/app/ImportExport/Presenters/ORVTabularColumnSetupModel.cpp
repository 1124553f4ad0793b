/*
 * Turns parsed rows into a table with one column per file position that holds text, and keeps the
 * code chosen for each. The constructor fixes the rows, the shown positions and the widest row's
 * length; afterwards only the codes change. Two lists run in parallel, indexed by model column:
 * one maps a column to its file position, the other holds its code. Codes come in by column or by
 * file position, and go out in a caller's column order or spread over all file positions.
 */
#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"

#include "BankServices/Tabular/ORVCTabularDataDocument.h"

#include <QCoreApplication>

#include <algorithm>

QList<int> ORVTabularColumnSetupModel::menuCodes()
{
    return {ORVCTabularColumnDontImport,
            ORVCTabularColumnDate,
            ORVCTabularColumnPayee,
            ORVCTabularColumnCategory,
            ORVCTabularColumnNote,
            ORVCTabularColumnAmount,
            ORVCTabularColumnAmountByFlippingValue,
            ORVCTabularColumnWithdrawal,
            ORVCTabularColumnDeposit,
            ORVCTabularColumnNumber};
}

QString ORVTabularColumnSetupModel::titleForCode(int code)
{
    switch (code) {
    case ORVCTabularColumnDontImport:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Don't Import");
    case ORVCTabularColumnDate:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Date");
    case ORVCTabularColumnPayee:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Payee");
    case ORVCTabularColumnCategory:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Category");
    case ORVCTabularColumnNote:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Note");
    case ORVCTabularColumnAmount:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Amount");
    case ORVCTabularColumnAmountByFlippingValue:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Amount (By Flipping Value)");
    case ORVCTabularColumnWithdrawal:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Withdrawal");
    case ORVCTabularColumnDeposit:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Deposit");
    case ORVCTabularColumnNumber:
        return QCoreApplication::translate("ORVTabularColumnSetupModel", "Number");
    default:
        return {};
    }
}

// The loops read m_rows because the parameter has already been moved from. With the rows {"a", "",
// "b"} and {"c"}, the widest row has 3 fields, text is found at positions 0 and 2, and the model
// shows two columns, both starting as "Don't Import".
ORVTabularColumnSetupModel::ORVTabularColumnSetupModel(QList<QStringList> rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows))
{
    QList<bool> holdsText;
    for (const QStringList& row : m_rows) {
        m_totalRowColumnCount = std::max(m_totalRowColumnCount, int(row.size()));
        // Grows only, so a short row after a long one keeps the flags already set.
        if (holdsText.size() < row.size())
            holdsText.resize(row.size(), false);
        for (qsizetype position = 0; position < row.size(); ++position) {
            if (!row.at(position).isEmpty())
                holdsText[position] = true;
        }
    }
    for (qsizetype position = 0; position < holdsText.size(); ++position) {
        if (holdsText.at(position))
            m_positions << int(position);
    }
    m_codes = QList<int>(m_positions.size(), ORVCTabularColumnDontImport);
}

int ORVTabularColumnSetupModel::codeOfColumn(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < m_codes.size() ? m_codes.at(modelColumn) : ORVCTabularColumnDontImport;
}

void ORVTabularColumnSetupModel::setCodeOfColumn(int modelColumn, int code)
{
    // Does not ask isCodeAvailable, so a caller that sets a code directly must check it first. An
    // unchanged code emits no signal.
    if (modelColumn < 0 || modelColumn >= m_codes.size() || m_codes.at(modelColumn) == code)
        return;
    m_codes[modelColumn] = code;
    // Cell contents do not depend on the code, so only the header needs repainting.
    emit headerDataChanged(Qt::Horizontal, modelColumn, modelColumn);
}

void ORVTabularColumnSetupModel::setCodesOfPositions(const QList<int>& codes)
{
    // Columns are filled from left to right and each accepted code counts at once. If two columns
    // of a fresh model both ask for "Date", the left one gets it and the right one is refused. A
    // refused column keeps the code it had.
    for (int column = 0; column < int(m_positions.size()); ++column) {
        // A list shorter than the file's positions is fine: the missing entries read as "Don't
        // Import".
        const int code = codes.value(m_positions.at(column), ORVCTabularColumnDontImport);
        if (code == ORVCTabularColumnDontImport || isCodeAvailable(code))
            setCodeOfColumn(column, code);
    }
}

QList<int> ORVTabularColumnSetupModel::codesInOrder(const QList<int>& modelColumns) const
{
    QList<int> codes;
    for (const int column : modelColumns)
        codes << codeOfColumn(column);
    return codes;
}

QList<int> ORVTabularColumnSetupModel::columnTypesForTableRows() const
{
    // Starts with every position unimported, then overwrites the shown ones. With positions 0 and
    // 2 shown as "Date" and "Amount", the result is "Date", "Don't Import", "Amount".
    QList<int> codes(m_totalRowColumnCount, ORVCTabularColumnDontImport);
    for (qsizetype column = 0; column < m_positions.size(); ++column)
        codes[m_positions.at(column)] = m_codes.at(column);
    return codes;
}

bool ORVTabularColumnSetupModel::isCodeAvailable(int code) const
{
    // The test does not know which column is asking, so a column's own current code also counts as
    // taken. "Don't Import" passes for any number of columns.
    for (const int used : m_codes) {
        if (used == ORVCTabularColumnAmount && (code == ORVCTabularColumnWithdrawal || code == ORVCTabularColumnDeposit))
            return false;
        if (code != ORVCTabularColumnDontImport && code == used)
            return false;
    }
    return true;
}

int ORVTabularColumnSetupModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent yields 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ORVTabularColumnSetupModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_positions.size());
}

QVariant ORVTabularColumnSetupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QStringList& row = m_rows.at(index.row());
    const int position = m_positions.at(index.column());
    // The column maps to a file position that a shorter row may not reach; such a cell gets an
    // empty QVariant rather than an out-of-range read.
    return position < row.size() ? QVariant(row.at(position)) : QVariant();
}

QVariant ORVTabularColumnSetupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_codes.size())
        return titleForCode(m_codes.at(section));
    // Rows are numbered from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}
