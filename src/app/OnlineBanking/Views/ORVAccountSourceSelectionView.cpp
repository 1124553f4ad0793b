/*
 * Shows a prompt over a single-selection list in which the user picks one connection source. The
 * caller fills it with setRows and later reads the choice with selectedRow, whose number is the
 * position in the list passed in.
 */
#include "OnlineBanking/Views/ORVAccountSourceSelectionView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ORVAccountSourceSelectionView::ORVAccountSourceSelectionView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_prompt = new QLabel(QCoreApplication::translate("Localizable", "Choose the connection for the account you want to add."), this);
    layout->addWidget(m_prompt);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("accountSourceList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setWordWrap(true);
    m_list->setMinimumHeight(120);
    layout->addWidget(m_list, 1);
}

void ORVAccountSourceSelectionView::setRows(const QList<QStringList>& titlesAndDetails)
{
    m_list->clear();
    for (const QStringList& row : titlesAndDetails) {
        // Created with the list as parent, the item appends itself. A title and a detail become
        // two lines of one item.
        auto* item = new QListWidgetItem(row.join(QLatin1Char('\n')), m_list);
        // value(1) gives an empty string, and so no tooltip, for a row with a title alone.
        item->setToolTip(row.value(1));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

int ORVAccountSourceSelectionView::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.last());
}
