#pragma once
// The one step of the unscheduled-detail assistant: a budget item that no schedule stands for (a
// category or an account, an amount and how often), edited in the session's budget item editor.
// While the user chooses, the step shows what went through the category in the period before the
// effective date. Done checks that something is chosen, asks when the category belongs to the
// other side, writes the item and ends the assistant with "done".
#include "Budgets/Views/ORVBudgetUnscheduledDetailView.h"

#include <QLineEdit>

#include "Settings/Public/ORVCategoryEditorController.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "platform/Decimal.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;

class ORVBudgetUnscheduledDetailStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVBudgetUnscheduledDetailStep(const QVariantMap& params);
    ~ORVBudgetUnscheduledDetailStep() override;
    QString className() const override { return QStringLiteral("ORVBudgetUnscheduledDetailStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    QString informativeText() const { return m_informativeText; }
    const std::optional<orv::Decimal>& estimatedAmount() const { return m_estimatedAmount; }
    // Empty without a chosen category.
    QString estimatedAmountInfo() const { return m_estimatedAmountInfo; }
    int frequency() const;
    void setFrequency(int frequency);
    bool isIrregularMonthlyVisible() const;

    // ---- What the screen sends ----
    void intervalPopupChanged(int frequency);
    void irregularAmountFieldChanged(int tag, const QString& text);
    void amountChanged(const QString& text);
    void didSelectCategory(const std::shared_ptr<ORVCAccountingAccountBase>& account);
    // Done: checks, asks, writes and ends.
    void commitChanges();
    void finishCommit();
    void refreshCategoryEstimates();
    // An estimate is on its way: the one shown is not the latest choice's yet.
    bool isEstimating() const { return m_shownGeneration != m_estimateGeneration; }

    ORVBudgetUnscheduledDetailView* detailView() const { return m_view; }
    ORVCategoryEditorController* categoryEditorController() const { return m_categoryEditor; }

private:
    void updateIrregularEditLabels();
    void updateIrregularEditFields();
    void showEstimate();

    QString m_informativeText;
    std::optional<orv::Decimal> m_estimatedAmount;
    QString m_estimatedAmountInfo;
    // Every start counts; only the latest count's completion is shown.
    int m_estimateGeneration = 0;
    int m_shownGeneration = 0;
    QPointer<ORVBudgetUnscheduledDetailView> m_view;
    QPointer<ORVCategoryEditorController> m_categoryEditor;
};
