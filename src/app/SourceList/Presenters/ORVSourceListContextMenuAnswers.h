#pragma once
// What the document says about the rows the sidebar's context menu acts on, and the one menu command
// that writes without leaving the sidebar (making a budget the active one): the model side of the
// menu, so that the sidebar's controller only hands over the rows and a context. Main thread, on the
// context's queue.
#include "SourceList/Presenters/ORVSourceListContextMenu.h"

#include <QString>

#include <memory>
#include <vector>

class ORVCAccountingContext;

namespace ORVSourceListContextMenuAnswers {

// The model objects a row stands for (empty ids for none).
struct RowObjects {
    QString accountID;
    QString budgetID;
};

// Fills in each row's answers from `context` (one entry of `objects` per row, in order): whether its
// account downloads its transactions, its institution's home site, whether its budget is the
// active one. Nothing is filled in without a context.
void answerRows(const std::shared_ptr<ORVCAccountingContext>& context, const std::vector<RowObjects>& objects,
                std::vector<ORVSourceListContextMenuRow>& rows);

// Makes the budget the document's active one in `context` and commits it; false when there is no
// context or the id names no budget.
bool makeBudgetActive(const std::shared_ptr<ORVCAccountingContext>& context, const QString& budgetID);

} // namespace ORVSourceListContextMenuAnswers
