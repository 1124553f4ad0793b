/*
 * Gives a list view its titles, check marks and notes by asking the subclass for each row, and
 * routes check changes back into the subclass's storage. User clicks arrive in setData, which goes
 * through setRowSelected, so both ways of changing a row share one store-and-notify step.
 */
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"

QVariant ORVReportCheckableListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: {
        const QString note = rowNote(row);
        return note.isEmpty() ? rowTitle(row) : QStringLiteral("%1 (%2)").arg(rowTitle(row), note);
    }
    case Qt::CheckStateRole:
        return isRowSelected(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
    case NoteRole:
        return rowNote(row).isEmpty() ? QVariant() : QVariant(rowNote(row));
    default:
        return {};
    }
}

bool ORVReportCheckableListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= rowCount())
        return false;
    // Compares with Qt::Checked, which is 2, so a plain true (1 as an integer) or a partial check
    // counts as not selected.
    const bool selected = value.toInt() == Qt::Checked;
    if (selected == isRowSelected(index.row()))
        return true;
    setRowSelected(index.row(), selected);
    // Sent after the row is stored, so a listener that reads the selection sees the new state.
    emit rowSelectionChangedByUser(index.row());
    return true;
}

Qt::ItemFlags ORVReportCheckableListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void ORVReportCheckableListModel::setRowSelected(int row, bool selected)
{
    // An unchanged row is left alone, so repeated calls send no needless dataChanged.
    if (row < 0 || row >= rowCount() || isRowSelected(row) == selected)
        return;
    storeRowSelected(row, selected);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
}

int ORVReportCheckableListModel::numberOfSelectedRows() const
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row)
        count += isRowSelected(row) ? 1 : 0;
    return count;
}
