#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"

namespace goalbenefitscale {
const QString EffectiveDateKey = QStringLiteral("effectiveDate");
const QString MonthlyAmountKey = QStringLiteral("monthlyAmount");
} // namespace goalbenefitscale


ORVCAccountingGoalRetirementBenefitScaleRef ORVCAccountingGoalRetirementBenefitScaleConfiguration::initWithBenefit(
    const std::shared_ptr<ORVCAccountingGoalRetirementBenefitConfiguration>& benefit)
{
    auto scale = std::make_shared<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    scale->m_benefit = benefit;
    return scale;
}

ORVCAccountingGoalRetirementBenefitScaleRef
ORVCAccountingGoalRetirementBenefitScaleConfiguration::initWithReportConfigurationReader(
    ORVCAccountingGoalConfigurationReader& reader)
{
    auto scale = std::make_shared<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    scale->m_effectiveDate = orvcGoalDecodeDate(reader, goalbenefitscale::EffectiveDateKey);
    scale->m_monthlyAmount = orvcGoalDecodeAmount(reader, goalbenefitscale::MonthlyAmountKey);
    return scale;
}

void ORVCAccountingGoalRetirementBenefitScaleConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingGoalConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_effectiveDate), goalbenefitscale::EffectiveDateKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_monthlyAmount), goalbenefitscale::MonthlyAmountKey);
}

ORVCAccountingGoalRetirementBenefitScaleRef ORVCAccountingGoalRetirementBenefitScaleConfiguration::copy() const
{
    auto scale = std::make_shared<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    scale->m_effectiveDate = m_effectiveDate;
    scale->m_monthlyAmount = m_monthlyAmount;
    return scale;
}
