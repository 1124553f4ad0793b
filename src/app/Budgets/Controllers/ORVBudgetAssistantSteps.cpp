/*
 * Carries the general settings, source accounts and category screens between the session's budget
 * and their views, with ORVBudgetAssistantPresenter doing the reading and writing. In each step
 * the view is made in `willBuildScreenWithInfo` and filled in `didLoadScreen`, so code that can
 * run outside that span checks the QPointer first. The choices go back into the budget when the
 * step is left or when its own action goes on with "next".
 */
#include "Budgets/Controllers/ORVBudgetAssistantSteps.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"
#include "Budgets/Views/ORVBudgetGeneralSettingsView.h"
#include "Budgets/Views/ORVBudgetSourceAccountsView.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QLineEdit>

void ORVBudgetGeneralSettingsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    // Read before the screen exists because the title below comes from it; `didLoadScreen` fills
    // the view from this same copy.
    if (const auto owner = session())
        m_settings = ORVBudgetAssistantPresenter::generalSettings(*owner);
    // An empty title leaves the one that the screen info already carries.
    if (info && !m_settings.title.isEmpty())
        info->title = m_settings.title;
    m_view = new ORVBudgetGeneralSettingsView;
    setMainView(m_view);
}

void ORVBudgetGeneralSettingsStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    if (!m_view)
        return;
    m_view->setContent({m_settings.infoLabelText, m_settings.name, m_settings.currencies, m_settings.selectedCurrencyCode,
                        m_settings.showsCurrencyPopUp(), m_settings.currencyDescription, m_settings.effectiveDateDescription});
    m_view->nameField()->setFocus();
}

// With no session or no view there is no name to check, so the step may be left.
bool ORVBudgetGeneralSettingsStep::shouldLeaveStep()
{
    const auto owner = session();
    if (!owner || !m_view)
        return true;
    const orv::Error refusal = ORVBudgetAssistantPresenter::nameRefusal(*owner, m_view->name());
    // Called for an accepted name too, with an empty text, so that the reason from an earlier try
    // is replaced.
    m_view->showNameRefusal(refusal.isNull() ? QString() : refusal.localizedDescription());
    if (!refusal.isNull())
        m_view->nameField()->setFocus();
    return refusal.isNull();
}

void ORVBudgetGeneralSettingsStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    const auto owner = session();
    if (!owner || !m_view)
        return;
    // On Back a refused name is simply not written.
    orv::Error error;
    (void)ORVBudgetAssistantPresenter::writeGeneralSettings(*owner, m_view->name(), m_view->chosenCurrencyCode(), &error);
}

// ---- Source accounts ----

namespace {

// The row is filled by position, so the values must stay in the order that Row expects.
ORVBudgetSourceAccountsView::Row budgetSourceRow(const ORVAccountSelectionNode& node)
{
    return {node.selected(), node.title, node.accountTypeName, node.missingFromDefaultSet, node.alertMessage()};
}

} // namespace

ORVBudgetSourceAccountSelectionStep::ORVBudgetSourceAccountSelectionStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVBudgetsActions::setupIncome, [this](QObject*) { setupIncome(); });
}

void ORVBudgetSourceAccountSelectionStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVBudgetSourceAccountsView;
    connect(m_view, &ORVBudgetSourceAccountsView::selectionTypeChosen, this, &ORVBudgetSourceAccountSelectionStep::setSelectionType);
    connect(m_view, &ORVBudgetSourceAccountsView::rowTicked, this, &ORVBudgetSourceAccountSelectionStep::setNodeSelected);
    setMainView(m_view);
}

void ORVBudgetSourceAccountSelectionStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto owner = session();
    // Without a session this is a default selection, and the view is still given its rows and
    // type.
    const auto selection = owner ? ORVBudgetAssistantPresenter::sourceSelection(*owner) : ORVBudgetAssistantPresenter::SourceSelection();
    m_nodes = selection.nodes;
    if (m_view) {
        QList<ORVBudgetSourceAccountsView::Row> rows;
        // Rows are appended in the order of `m_nodes`, so the row number that `rowTicked` sends
        // back is an index into that list.
        for (const ORVAccountSelectionNode& node : m_nodes)
            rows.append(budgetSourceRow(node));
        m_view->setRows(rows);
    }
    setSelectionType(selection.selectionType);
}

void ORVBudgetSourceAccountSelectionStep::setSelectionType(int type)
{
    m_selectionType = type;
    // The view's own setter tells nobody, so the step's choice and the view's agree without a loop.
    if (m_view)
        m_view->setSelectionType(type);
}

void ORVBudgetSourceAccountSelectionStep::setNodeSelected(int row, bool selected)
{
    // A row number outside the list is ignored; with three nodes only 0 to 2 pass.
    if (row < 0 || row >= m_nodes.size())
        return;
    // The node is changed first and the row is then made from it again, so the tick and the alert
    // message shown are both the node's own.
    m_nodes[row].setSelected(selected);
    showRow(row);
}

void ORVBudgetSourceAccountSelectionStep::showRow(int row)
{
    if (m_view)
        m_view->updateRow(row, budgetSourceRow(m_nodes.at(row)));
}

// Writes the choice before advancing, so the steps that follow find it in the budget. Without a
// session neither happens; without a process the choice is written but the assistant stays where
// it is.
void ORVBudgetSourceAccountSelectionStep::setupIncome()
{
    const auto owner = session();
    if (!owner)
        return;
    (void)ORVBudgetAssistantPresenter::writeSourceSelection(*owner, m_selectionType, m_nodes);
    if (owner->process())
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::next);
}

// ---- Categories ----

ORVBudgetDestinationAccountSelectionStep::ORVBudgetDestinationAccountSelectionStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_tree(std::make_unique<ORVCategorySelectionTreeModel>())
{
    addAction(ORVBudgetsActions::doneWithCategories, [this](QObject*) { doneWithCategories(); });
}

ORVBudgetDestinationAccountSelectionStep::~ORVBudgetDestinationAccountSelectionStep()
{
    // The outline lets go of the tree before the tree goes.
    if (m_view)
        m_view->setTree(nullptr);
}

void ORVBudgetDestinationAccountSelectionStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVBudgetCategoriesView;
    connect(m_view, &ORVBudgetCategoriesView::selectionTypeChosen, this, &ORVBudgetDestinationAccountSelectionStep::setSelectionType);
    setMainView(m_view);
}

// The tree may have been built before there was a view to show it, so the new view is given the
// tree and the type that the step holds.
void ORVBudgetDestinationAccountSelectionStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    if (!m_view)
        return;
    m_view->setTree(m_tree.get());
    m_view->setSelectionType(m_selectionType);
}

// Only this forward entry rebuilds the tree, which discards the ticks made in the one before it.
void ORVBudgetDestinationAccountSelectionStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::advanceIntoStepWithData(data);
    buildRows();
}

// Fills a new tree beside the old one and then swaps them. Without a session the tree stays empty
// and the type is 0.
void ORVBudgetDestinationAccountSelectionStep::buildRows()
{
    auto tree = std::make_unique<ORVCategorySelectionTreeModel>();
    const auto owner = session();
    const int type = owner ? ORVBudgetAssistantPresenter::fillDestinationTree(*owner, *tree) : 0;
    // The view must move to the new tree before the assignment below destroys the old one, or it
    // would be left pointing at a deleted model.
    if (m_view)
        m_view->setTree(tree.get());
    m_tree = std::move(tree);
    setSelectionType(type);
}

void ORVBudgetDestinationAccountSelectionStep::setSelectionType(int type)
{
    m_selectionType = type;
    if (m_view)
        m_view->setSelectionType(type);
}

// Does nothing without a session. The type and the ticks are written together, both from the
// step's members and not from the view.
void ORVBudgetDestinationAccountSelectionStep::updateBudgetFromSelections()
{
    if (const auto owner = session(); owner && m_tree)
        (void)ORVBudgetAssistantPresenter::writeDestinationSelection(*owner, m_selectionType, *m_tree);
}

void ORVBudgetDestinationAccountSelectionStep::willLeaveStep()
{
    // Written ahead of the base class's leaving work, and whichever way the step is left.
    updateBudgetFromSelections();
    ORVMAssistantStep::willLeaveStep();
}

// The choice is in the budget before the transition is taken, so whatever the transition leads to
// can already read it.
void ORVBudgetDestinationAccountSelectionStep::doneWithCategories()
{
    updateBudgetFromSelections();
    const auto owner = session();
    if (owner && owner->process())
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::next);
}
