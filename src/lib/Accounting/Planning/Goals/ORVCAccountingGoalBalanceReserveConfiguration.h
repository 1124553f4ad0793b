#pragma once
// Keeping a reserve balance in an account, built up by regular savings. The goal keeps its values;
// it has no amortization plan of its own.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalBalanceReserveConfiguration : public ORVCAccountingGoalConfigurationRoot {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalBalanceReserveConfiguration"); }
    static constexpr unsigned GoalType = ORVCAccountingGoalTypeBalanceReserve;
    static constexpr unsigned Version = 1;

    static std::shared_ptr<ORVCAccountingGoalBalanceReserveConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    std::shared_ptr<ORVCAccountingGoalBalanceReserveConfiguration> copy() const;

    QString configurationType() const override { return classConfigurationType(); }
    unsigned goalType() const override { return GoalType; }
    unsigned version() const override { return Version; }
    std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const override { return copy(); }
    // Always null with ORVCAccountingGoalErrorNoPlan.
    [[nodiscard]] std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const override;

    const ORVFAmount& reserveBalanceAmount() const { return m_reserveBalanceAmount; }
    void setReserveBalanceAmount(const ORVFAmount& amount) { m_reserveBalanceAmount = amount; }
    const ORVFOptionalDate& firstSavingsDate() const { return m_firstSavingsDate; }
    void setFirstSavingsDate(const ORVFOptionalDate& date) { m_firstSavingsDate = date; }
    const ORVFAmount& savingsAmount() const { return m_savingsAmount; }
    void setSavingsAmount(const ORVFAmount& amount) { m_savingsAmount = amount; }
    const std::optional<qint64>& savingsCount() const { return m_savingsCount; }
    void setSavingsCount(const std::optional<qint64>& count) { m_savingsCount = count; }

private:
    ORVFAmount m_reserveBalanceAmount;
    ORVFOptionalDate m_firstSavingsDate;
    ORVFAmount m_savingsAmount;
    std::optional<qint64> m_savingsCount;
};
