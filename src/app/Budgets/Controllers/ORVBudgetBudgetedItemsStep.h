#pragma once
// One side of what the budget expects, income or expense (the step parameter "isExpense"): the
// scheduled lines and the unscheduled items for the month of the session's effective date, and
// the side's expected total. A side with nothing to list starts by adding an item; Add sends
// "add-item", Delete removes the selected rows from the session's context and rebuilds the list.
#include "Budgets/Presenters/ORVBudgetBudgetedItems.h"
#include "Budgets/Views/ORVBudgetBudgetedItemsView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

class ORVBudgetBudgetedItemsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetBudgetedItemsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVBudgetBudgetedItemsStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void advanceIntoStepWithData(const QVariant& data) override;
    // Coming back from the choices, after an item was added: the list shows it.
    void backIntoStepWithData(const QVariant& data) override;

    bool isExpense() const { return m_isExpense; }
    const QList<ORVBudgetBudgetedItems::Row>& scheduledTemplates() const { return m_rows; }
    const std::optional<orv::Decimal>& total() const { return m_total; }
    QString totalDescription() const { return m_totalDescription; }
    QStringList destinationIdsForTotal() const;

    // Rebuilds the rows and the total from the session's context.
    void refreshTableData();
    // Clears the session's item editor and goes on with "add-item".
    void addItem();
    // Deletes the rows, ascending; the first failure is shown in words over the assistant.
    void processDelete(const QList<int>& rows);
    // Opens the row's detail assistant on top (a scheduled line's schedules, a budget item's
    // amount); the rows and the total are rebuilt when it ends, however it ends.
    void editRow(int row);
    ORVBudgetBudgetedItemsView* itemsView() const { return m_view; }

private:
    bool m_isExpense = false;
    QList<ORVBudgetBudgetedItems::Row> m_rows;
    std::optional<orv::Decimal> m_total;
    QString m_totalDescription;
    QPointer<ORVBudgetBudgetedItemsView> m_view;
};
