/*
 * Fits the budget to the sidebar's rename popover: the base class receives the editor's names and
 * error texts, and writeName hands the document to the editing object, which commits the name that
 * was taken from the field before.
 */
#include "Budgets/Controllers/ORVBudgetEditorViewController.h"

#include "Shell/Public/ORVDocumentAccess.h"

ORVBudgetEditorViewController::ORVBudgetEditorViewController(const QString& budgetID, const std::shared_ptr<ORVCAccountingContext>& context,
                                                             QObject* parent)
    : ORVRenamePopoverViewController({QStringLiteral("ORVBudgetEditorView"), QStringLiteral("budget-name"), QStringLiteral("budget-error"),
                                      tr("The budget could not be renamed."), tr("The budget could not be saved: %1")},
                                     false, parent),
      m_editing(budgetID, context)
{
}

orv::Error ORVBudgetEditorViewController::writeName()
{
    return m_editing.commit(ORVDocumentAccess(document()));
}
