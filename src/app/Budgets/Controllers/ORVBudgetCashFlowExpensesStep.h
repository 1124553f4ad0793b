#pragma once
// The envelopes' cash in the budget assistant: one row per goal, expense and income envelope with
// the month's expected and spent amounts, where the user types each envelope's cash. A new
// envelope budget is guided by what the budget's accounts hold; an existing one shows its cash as
// of now and can be removed. Done writes the cash into the envelope budget and goes on with "save".
#include "Budgets/Presenters/ORVBudgetEnvelopePresenter.h"
#include "Budgets/Views/ORVBudgetCashFlowExpensesView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

#include <functional>

class ORVBudgetCashFlowExpensesStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    using Clock = std::function<orv::Date()>;
    // The moment the screen takes as now (the environment's clock in the program).
    static void setClock(Clock clock);

    explicit ORVBudgetCashFlowExpensesStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVBudgetCashFlowExpensesStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    const QList<ORVCashFlowInfo>& cashFlowLineItems() const { return m_rows.rows; }
    const orv::Decimal& amountToDistribute() const { return m_amountToDistribute; }
    const ORVBudgetEnvelopePresenter::CashSummary& cashSummary() const { return m_summary; }
    bool editingExistingCashFlow() const { return m_setup.editingExistingCashFlow; }
    orv::Date endCashFlowDate() const { return m_setup.now; }
    bool deleteCashFlow() const { return m_deleteCashFlow; }
    void setDeleteCashFlow(bool remove) { m_deleteCashFlow = remove; }
    QString expectedLabelTitle();
    // The rows are being built.
    bool isLoading() const { return m_loading; }

    // The typed cash of a row; none clears it.
    void setEnvelopeAmount(int row, const std::optional<orv::Decimal>& amount);
    void refreshAmountDistributed();
    void doneWithEnvelopes();

    ORVBudgetCashFlowExpensesView* cashFlowView() const { return m_view; }

private:
    void showRows();

    ORVBudgetEnvelopePresenter::Setup m_setup;
    ORVBudgetEnvelopePresenter::CashSummary m_summary;
    ORVBudgetEnvelopePresenter::Rows m_rows;
    orv::Decimal m_amountToDistribute;
    std::optional<QString> m_expectedLabelTitle;
    bool m_deleteCashFlow = false;
    bool m_loading = false;
    QPointer<ORVBudgetCashFlowExpensesView> m_view;
};
