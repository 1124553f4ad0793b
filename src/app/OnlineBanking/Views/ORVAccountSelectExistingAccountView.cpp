/*
 * Shows accounts in a three-column table whose last column is a tick box, and reports a changed
 * box by row number. A user's click and toggleTick() both reach tickChanged through the table's
 * itemChanged signal. setRows() and setTicks() change the same items but raise m_filling
 * meanwhile, so the owner's own updates aren't reported back. The table items hold the only copy
 * of the tick state, which isTicked() reads.
 */
#include "OnlineBanking/Views/ORVAccountSelectExistingAccountView.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum SelectExistingColumn {
    SelectExistingNameColumn = 0,
    SelectExistingTypeColumn = 1,
    SelectExistingTickColumn = 2
};

} // namespace

ORVAccountSelectExistingAccountView::ORVAccountSelectExistingAccountView(QWidget* parent)
    : QWidget(parent), m_description(new QLabel), m_table(new QTableWidget(0, 3))
{
    m_description->setWordWrap(true);
    m_table->setHorizontalHeaderLabels({tr("Account"), tr("Type"), tr("Link")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // This stops text editing only; the tick boxes still react to clicks through their item flags.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setIconSize(QSize(24, 24));
    m_table->horizontalHeader()->setSectionResizeMode(SelectExistingNameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(SelectExistingTypeColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(SelectExistingTickColumn, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_description);
    layout->addWidget(m_table, 1);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged fires for any change to any cell, so fills and the other two columns are
        // filtered out. The new state is already stored when the signal goes out, so a handler can
        // call isTicked().
        if (!m_filling && item && item->column() == SelectExistingTickColumn)
            emit tickChanged(item->row());
    });
}

void ORVAccountSelectExistingAccountView::setDescription(const QString& text)
{
    m_description->setText(text);
}

QString ORVAccountSelectExistingAccountView::description() const
{
    return m_description->text();
}

void ORVAccountSelectExistingAccountView::setRows(const QList<ORVAccountSelectExistingAccountViewRow>& rows)
{
    // Must be raised before the first table change and lowered after the last, or filling would be
    // reported as ticking.
    m_filling = true;
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const ORVAccountSelectExistingAccountViewRow& shown = rows.at(row);
        // The table owns its items and deletes the ones replaced here, so don't keep item pointers
        // across a call.
        m_table->setItem(row, SelectExistingNameColumn, new QTableWidgetItem(shown.icon, shown.name));
        m_table->setItem(row, SelectExistingTypeColumn, new QTableWidgetItem(shown.accountType));
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(shown.ticked ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(row, SelectExistingTickColumn, tick);
    }
    m_filling = false;
}

void ORVAccountSelectExistingAccountView::setTicks(const QList<bool>& ticks)
{
    m_filling = true;
    // Stops at the shorter of the two: three ticks for five rows set rows 0 to 2 and leave 3 and 4
    // unchanged.
    for (int row = 0; row < ticks.size() && row < m_table->rowCount(); ++row)
        if (QTableWidgetItem* tick = m_table->item(row, SelectExistingTickColumn))
            tick->setCheckState(ticks.at(row) ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

int ORVAccountSelectExistingAccountView::rowCount() const
{
    return m_table->rowCount();
}

bool ORVAccountSelectExistingAccountView::isTicked(int row) const
{
    const QTableWidgetItem* tick = m_table->item(row, SelectExistingTickColumn);
    // A row outside the table has no item and counts as unticked.
    return tick && tick->checkState() == Qt::Checked;
}

void ORVAccountSelectExistingAccountView::toggleTick(int row)
{
    // m_filling is left alone here, so the change is reported. A row outside the table does
    // nothing.
    if (QTableWidgetItem* tick = m_table->item(row, SelectExistingTickColumn))
        tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
