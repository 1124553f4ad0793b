#pragma once
// The one step of the envelope distribution assistant: the month's calculation from the effective
// date with envelope balances, the income envelopes' cash as what can be poured, the goals and
// expense envelopes as where it goes (typed per row, or poured by Fill in two passes in the order
// the table shows, which the user changes by dragging envelopes), and Done, which asks when more
// was poured than there is, writes the fill priorities and one cash-flow transaction dated today,
// and goes on with "next".
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Date.h"

#include <QPointer>

#include <functional>
#include <memory>

class ORVBudgetDistributionRun;
class ORVBudgetDistributionTableModel;
class ORVCAccountingCashFlowBudget;
class ORVFNumberFormatter;
class QLabel;
class QPushButton;
class QTableView;

class ORVBudgetDistributeCashFlowStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetDistributeCashFlowStep(const QVariantMap& params);
    ~ORVBudgetDistributeCashFlowStep() override;
    QString className() const override { return QStringLiteral("ORVBudgetDistributeCashFlowStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    using Clock = std::function<orv::Date()>;
    // The moment the step takes as now, for the date written and shown (the environment's clock in
    // the program).
    static void setClock(Clock clock);

    // How long the coins of a fill take to fly from the cash pile to the rows (tests set 0).
    static void setCoinAnimationDuration(int milliseconds);

    ORVBudgetCashDistribution& distribution() { return m_distribution; }
    // The coins of fills still flying.
    int coinsInFlight() const { return int(m_animatingCoins.size()); }
    bool isCalculating() const { return m_calculating; }
    QString totalCashInfoString() const;
    QString effectiveDateDescription() const;
    QTableView* tableView() const;
    ORVBudgetDistributionTableModel* tableModel() const;

signals:
    // A fill pass sent a coin to each row it visited.
    void coinsLaunched(int count);

public:
    // ---- What the screen sends ----
    // Fill: the shortfall pass, then the complete pass.
    void distributeCash();
    // Done: asks when over-filled ("OK" goes on, "I'll Fix It" stays), then writes and goes on.
    void processCashFlows();
    void finishProcessing();

private:
    void takeFigures(const QList<ORVDistributeCashFlowInfoRef>& categories, const QList<ORVDistributeCashFlowInfoRef>& goals);
    void showTotals();
    void showRowSpans();
    // One coin per visited row, from the cash pile to the row's Add cell, in one animation.
    void launchCoins(const QList<ORVDistributeCashFlowInfoRef>& visited);
    std::shared_ptr<ORVCAccountingCashFlowBudget> cashFlowBudget();
    orv::Date now() const;

    ORVBudgetCashDistribution m_distribution;
    std::shared_ptr<ORVBudgetDistributionRun> m_run;
    std::shared_ptr<ORVCAccountingCashFlowBudget> m_cashFlowBudget;
    bool m_cashFlowBudgetLooked = false;
    bool m_calculating = false;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
    QString m_currencyID;
    QPointer<QWidget> m_view;
    QPointer<QTableView> m_table;
    QPointer<ORVBudgetDistributionTableModel> m_model;
    QPointer<QLabel> m_infoLabel;
    QPointer<QLabel> m_dateLabel;
    QPointer<QLabel> m_availableLabel;
    QPointer<QLabel> m_distributedLabel;
    QPointer<QPushButton> m_fillButton;
    QPointer<QLabel> m_cashPile;
    QList<QPointer<QLabel>> m_animatingCoins;
};
