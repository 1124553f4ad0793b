/*
 * Shows the found accounts in a table with a type pop-up per row and lets the user pick one row.
 * Each non-empty selection passes through a custom selection model, which asks a chooser function
 * which of the proposed rows to take. The view reports the result with pickedRowChanged and a type
 * choice with typeChosen. It also keeps its own copy of the rows, so that setSubTitle can rebuild
 * a single cell.
 */
#include "OnlineBanking/Views/ORVAccountSpecAssociationView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum AssociationColumn {
    AssociationNameColumn = 0,
    AssociationTypeColumn,
    AssociationColumnCount
};

// The second line is added only if there is one, so a name alone has no trailing line break.
QString associationRowText(const ORVAccountSpecAssociationViewRow& row)
{
    return row.subTitle.isEmpty() ? row.name : row.name + QLatin1Char('\n') + row.subTitle;
}

} // namespace

ORVAccountSpecAssociationSelectionModel::ORVAccountSpecAssociationSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
}

// Wraps the single index so that both overloads go through the chooser below.
void ORVAccountSpecAssociationSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(QItemSelection(index, index), command);
}

void ORVAccountSpecAssociationSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_chooser || selection.isEmpty()) {
        // Clearing (and anything without a chooser) goes through as asked.
        QItemSelectionModel::select(selection, command);
        return;
    }
    // Collapses cells into rows: both cells of row 3 count as one 3. The set has no order, so the
    // chooser must not rely on one.
    QSet<int> rows;
    for (const QModelIndex& index : selection.indexes())
        rows.insert(index.row());
    const int chosen = m_chooser(QList<int>(rows.begin(), rows.end()));
    // A negative answer leaves the selection as it was. Any other number is used unchecked, so the
    // chooser must return an existing row.
    if (chosen < 0)
        return;
    // The whole row is selected, because pickedRow counts only rows with every column selected.
    // The requested command is replaced by ClearAndSelect, which keeps at most one row picked.
    const QModelIndex first = model()->index(chosen, 0);
    const QModelIndex last = model()->index(chosen, model()->columnCount() - 1);
    QItemSelectionModel::select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

ORVAccountSpecAssociationView::ORVAccountSpecAssociationView(QWidget* parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    m_table->setColumnCount(AssociationColumnCount);
    m_table->setHorizontalHeaderLabels({QCoreApplication::translate("ORVAccountSpecAssociationView", "Account"),
                                        QCoreApplication::translate("ORVAccountSpecAssociationView", "Type")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(AssociationNameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(AssociationTypeColumn, QHeaderView::ResizeToContents);
    m_table->setMinimumSize(420, 160);
    // Must be built on the table's own model, as the table refuses a selection model made for
    // another.
    m_selection = new ORVAccountSpecAssociationSelectionModel(m_table->model(), m_table);
    m_table->setSelectionModel(m_selection);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] { emit pickedRowChanged(pickedRow()); });
}

void ORVAccountSpecAssociationView::setChooser(ORVAccountSpecAssociationSelectionModel::Chooser chooser)
{
    m_selection->setChooser(std::move(chooser));
}

void ORVAccountSpecAssociationView::setRows(const QList<ORVAccountSpecAssociationViewRow>& rows)
{
    // Clearing the old selection is silent: pickedRowChanged is not emitted, although pickedRow
    // gives -1 afterwards.
    const QSignalBlocker blocker(m_selection);
    m_rows = rows;
    m_table->clearSelection();
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    const int lineHeight = m_table->fontMetrics().lineSpacing();
    for (int row = 0; row < rows.size(); ++row) {
        auto* name = new QTableWidgetItem(rows.at(row).icon, associationRowText(rows.at(row)));
        m_table->setItem(row, AssociationNameColumn, name);
        m_table->setItem(row, AssociationTypeColumn, new QTableWidgetItem);
        auto* types = new QComboBox;
        types->addItems(rows.at(row).types);
        types->setCurrentIndex(rows.at(row).typeIndex);
        // `activated` fires only for a choice by the user, so setting the index in code emits
        // nothing. The captured row number holds because rows are only ever replaced as a whole by
        // setRows.
        connect(types, &QComboBox::activated, this, [this, row](int index) { emit typeChosen(row, index); });
        m_table->setCellWidget(row, AssociationTypeColumn, types);
        // Room for two lines whether or not there is a subtitle: a line spacing of 16 gives 42
        // pixels.
        m_table->setRowHeight(row, 2 * lineHeight + 10);
    }
}

// A row out of range is ignored. The stored row is updated first, since the cell's text is built
// from it.
void ORVAccountSpecAssociationView::setSubTitle(int row, const QString& subTitle)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].subTitle = subTitle;
    if (QTableWidgetItem* item = m_table->item(row, AssociationNameColumn))
        item->setText(associationRowText(m_rows.at(row)));
}

// Null for a row without a pop-up. Ask again after setRows, which makes new ones.
QComboBox* ORVAccountSpecAssociationView::typePopUp(int row) const
{
    return qobject_cast<QComboBox*>(m_table->cellWidget(row, AssociationTypeColumn));
}

int ORVAccountSpecAssociationView::pickedRow() const
{
    const QModelIndexList rows = m_selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.last().row();
}
