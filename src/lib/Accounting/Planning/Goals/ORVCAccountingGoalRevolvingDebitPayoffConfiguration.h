#pragma once
// Paying off a revolving debt (a credit card) by a fixed monthly payment, without planned interest:
// the plan starts from the debt as a negative balance and adds the payment every month.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalRevolvingDebitPayoffConfiguration : public ORVCAccountingGoalConfigurationRoot {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalRevolvingDebitPayoffConfiguration"); }
    static constexpr unsigned GoalType = ORVCAccountingGoalTypeRevolvingDebitPayoff;
    static constexpr unsigned Version = 1;

    static std::shared_ptr<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    std::shared_ptr<ORVCAccountingGoalRevolvingDebitPayoffConfiguration> copy() const;

    QString configurationType() const override { return classConfigurationType(); }
    unsigned goalType() const override { return GoalType; }
    unsigned version() const override { return Version; }
    std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const override { return copy(); }

    // The plan pays the monthly payment from the first payment date for the number of payments,
    // starting from a balance of minus the debt, and plans nothing afterwards. When the payments
    // would pay more than the debt, the last one is what is left of it, so the plan ends at zero.
    // Needs the calendar, the debt, the first payment date and the payment (a missing count is 0).
    [[nodiscard]] std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const override;

    // The debt to pay off (positive).
    const ORVFAmount& totalPayoffAmount() const { return m_totalPayoffAmount; }
    void setTotalPayoffAmount(const ORVFAmount& amount) { m_totalPayoffAmount = amount; }
    const ORVFOptionalDate& firstPaymentDate() const { return m_firstPaymentDate; }
    void setFirstPaymentDate(const ORVFOptionalDate& date) { m_firstPaymentDate = date; }
    // The monthly payment.
    const ORVFAmount& extraPaymentAmount() const { return m_extraPaymentAmount; }
    void setExtraPaymentAmount(const ORVFAmount& amount) { m_extraPaymentAmount = amount; }
    // How many monthly payments; absent counts as none.
    const std::optional<qint64>& extraPaymentCount() const { return m_extraPaymentCount; }
    void setExtraPaymentCount(const std::optional<qint64>& count) { m_extraPaymentCount = count; }

private:
    ORVFAmount m_totalPayoffAmount;
    ORVFOptionalDate m_firstPaymentDate;
    ORVFAmount m_extraPaymentAmount;
    std::optional<qint64> m_extraPaymentCount;
};
