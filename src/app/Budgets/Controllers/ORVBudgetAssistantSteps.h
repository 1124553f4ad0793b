#pragma once
// The budget assistant's steps. Each reads plain rows through the assistant presenter and shows
// them in its view; what it writes goes to the session's budget when the step is left.
#include "Budgets/Presenters/ORVBudgetAssistantPresenter.h"
#include "Budgets/Views/ORVBudgetCategoriesView.h"
#include "Budgets/Views/ORVBudgetGeneralSettingsView.h"
#include "Budgets/Views/ORVBudgetSourceAccountsView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <memory>

// The budget's name and, for a new budget in a document of several currencies, its currency.
// Going on checks the name with the model: a refused one keeps the step with the reason under
// the field. Back keeps what the budget had unless the name is one the budget may take.
class ORVBudgetGeneralSettingsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetGeneralSettingsStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVBudgetGeneralSettingsStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    bool shouldLeaveStep() override;
    void willLeaveStep() override;

    const ORVBudgetAssistantPresenter::GeneralSettings& settings() const { return m_settings; }
    ORVBudgetGeneralSettingsView* settingsView() const { return m_view; }

private:
    ORVBudgetAssistantPresenter::GeneralSettings m_settings;
    QPointer<ORVBudgetGeneralSettingsView> m_view;
};

// Whose money the budget tracks: the default source accounts, only the ticked ones, or all but the
// ticked ones. The rows are made anew each time the screen loads; going on writes the choice.
class ORVBudgetSourceAccountSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetSourceAccountSelectionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVBudgetSourceAccountSelectionStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    int selectionType() const { return m_selectionType; }
    // The table shows for 1 and 2 only; the ticks stay as they are.
    void setSelectionType(int type);
    const QList<ORVAccountSelectionNode>& accountSelectionNodes() const { return m_nodes; }
    void setNodeSelected(int row, bool selected);
    // Writes the choice into the budget and goes on with "next".
    void setupIncome();
    ORVBudgetSourceAccountsView* sourceView() const { return m_view; }

private:
    void showRow(int row);

    int m_selectionType = 0;
    QList<ORVAccountSelectionNode> m_nodes;
    QPointer<ORVBudgetSourceAccountsView> m_view;
};

// What the budget plans: the default destinations, only the ticked categories and accounts, or all
// but the ticked ones. The tree is made anew each time the step is entered going forward, so Back
// into it keeps the user's ticks; leaving it either way writes the choice into the budget.
class ORVBudgetDestinationAccountSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetDestinationAccountSelectionStep(const QVariantMap& params);
    ~ORVBudgetDestinationAccountSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVBudgetDestinationAccountSelectionStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void advanceIntoStepWithData(const QVariant& data) override;
    void willLeaveStep() override;

    int selectionType() const { return m_selectionType; }
    // The outline shows for 1 and 2 only; the ticks stay as they are.
    void setSelectionType(int type);
    ORVCategorySelectionTreeModel* categorySelectionTree() const { return m_tree.get(); }
    void updateBudgetFromSelections();
    // Writes the choice and goes on with "next".
    void doneWithCategories();
    ORVBudgetCategoriesView* categoriesView() const { return m_view; }

private:
    void buildRows();

    int m_selectionType = 0;
    std::unique_ptr<ORVCategorySelectionTreeModel> m_tree;
    QPointer<ORVBudgetCategoriesView> m_view;
};
