#pragma once
// Funding education: a balance, contributions from a date, and yearly school payments from the
// school's start for a number of years. The values are kept, copied and coded; the goal has no
// amortization plan of its own.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalFundEducationConfiguration : public ORVCAccountingGoalConfigurationRoot {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalFundEducationConfiguration"); }
    static constexpr unsigned GoalType = ORVCAccountingGoalTypeFundEducation;
    static constexpr unsigned Version = 1;

    static std::shared_ptr<ORVCAccountingGoalFundEducationConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    std::shared_ptr<ORVCAccountingGoalFundEducationConfiguration> copy() const;

    QString configurationType() const override { return classConfigurationType(); }
    unsigned goalType() const override { return GoalType; }
    unsigned version() const override { return Version; }
    std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const override { return copy(); }
    // Always null with ORVCAccountingGoalErrorNoPlan.
    [[nodiscard]] std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const override;

    const ORVFAmount& balanceAmount() const { return m_balanceAmount; }
    void setBalanceAmount(const ORVFAmount& amount) { m_balanceAmount = amount; }
    const ORVFOptionalDate& contributionDate() const { return m_contributionDate; }
    void setContributionDate(const ORVFOptionalDate& date) { m_contributionDate = date; }
    const ORVFOptionalDate& schoolStartDate() const { return m_schoolStartDate; }
    void setSchoolStartDate(const ORVFOptionalDate& date) { m_schoolStartDate = date; }
    const ORVFAmount& yearlySchoolPayment() const { return m_yearlySchoolPayment; }
    void setYearlySchoolPayment(const ORVFAmount& amount) { m_yearlySchoolPayment = amount; }
    const ORVFAmount& numberOfYearsInSchool() const { return m_numberOfYearsInSchool; }
    void setNumberOfYearsInSchool(const ORVFAmount& years) { m_numberOfYearsInSchool = years; }
    const ORVFAmount& contributionAmount() const { return m_contributionAmount; }
    void setContributionAmount(const ORVFAmount& amount) { m_contributionAmount = amount; }

private:
    ORVFAmount m_balanceAmount;
    ORVFOptionalDate m_contributionDate;
    ORVFOptionalDate m_schoolStartDate;
    ORVFAmount m_yearlySchoolPayment;
    ORVFAmount m_numberOfYearsInSchool;
    ORVFAmount m_contributionAmount;
};
