/*
 * Fills an operator pop-up and finds its items again by the tag stored as their data, so callers
 * deal in tags and not in positions.
 */
#include "ReportEditors/Controllers/ORVReportAmountRowControls.h"

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QStringList>

namespace ORVReportAmountRowControls {

void addComparitorItems(QComboBox* popUp)
{
    const QStringList symbols = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("≤"), QStringLiteral(">"), QStringLiteral("≥")};
    for (int tag = 0; tag < symbols.size(); ++tag)
        popUp->addItem(symbols.at(tag), tag);
}

void selectComparitor(QComboBox* popUp, int tag)
{
    // A tag that is not in the pop-up gives -1, which leaves nothing selected.
    const int index = popUp->findData(tag);
    if (index != popUp->currentIndex())
        popUp->setCurrentIndex(index);
}

void setComparitorOffered(QComboBox* popUp, int tag, bool offered)
{
    const int index = popUp->findData(tag);
    // Hiding the row affects only the opened list; the item is disabled below so that the arrow
    // keys and the wheel skip it too. An operator already selected stays selected.
    if (auto* list = qobject_cast<QListView*>(popUp->view()))
        list->setRowHidden(index, !offered);
    if (auto* model = qobject_cast<QStandardItemModel*>(popUp->model()))
        if (QStandardItem* item = model->item(index))
            item->setEnabled(offered);
}

bool isComparitorOffered(const QComboBox* popUp, int tag)
{
    const auto* list = popUp ? qobject_cast<const QListView*>(popUp->view()) : nullptr;
    const int index = popUp ? popUp->findData(tag) : -1;
    return list && index >= 0 && !list->isRowHidden(index);
}

} // namespace ORVReportAmountRowControls
