/*
 * Keeps a source row's warning in step with its tick.
 */
#include "Budgets/Presenters/ORVAccountSelectionNode.h"

#include <QCoreApplication>

QString ORVAccountSelectionNode::warningText()
{
    return QCoreApplication::translate(
        "ORVBudgetAssistant", "This account is being budgeted for, including it as a source will delete the matching budgeted items.");
}

void ORVAccountSelectionNode::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Worked out at the tick, so budgetHasItemsForAccount must be set before; changing it later
    // does not refresh the warning.
    m_showAlert = selected && budgetHasItemsForAccount;
    m_alertMessage = m_showAlert ? warningText() : QString();
}
