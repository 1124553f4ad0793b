#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalKeyValue.h"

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

void ORVCAccountingGoalRetirementBenefitScaleConfiguration::setEffectiveDate(const ORVFOptionalDate& date)
{
    orvcGoalSetNotifying(*this, m_effectiveDate, date, goalbenefitscale::EffectiveDateKey);
}

void ORVCAccountingGoalRetirementBenefitScaleConfiguration::setMonthlyAmount(const ORVFAmount& amount)
{
    orvcGoalSetNotifying(*this, m_monthlyAmount, amount, goalbenefitscale::MonthlyAmountKey);
}

QVariant ORVCAccountingGoalRetirementBenefitScaleConfiguration::valueForKey(const QString& key) const
{
    if (key == goalbenefitscale::EffectiveDateKey)
        return orvcGoalPropertyValue(m_effectiveDate);
    if (key == goalbenefitscale::MonthlyAmountKey)
        return orvcGoalPropertyValue(m_monthlyAmount);
    return KeyValueCoding::valueForKey(key);
}

bool ORVCAccountingGoalRetirementBenefitScaleConfiguration::setValueForKey(const QVariant& value, const QString& key,
                                                                           orv::Error* error)
{
    if (key == goalbenefitscale::EffectiveDateKey) {
        ORVFOptionalDate date;
        if (!orvcGoalDateFromBoundValue(value, key, &date, error))
            return false;
        setEffectiveDate(date);
        return true;
    }
    if (key == goalbenefitscale::MonthlyAmountKey) {
        ORVFAmount amount;
        if (!orvcGoalAmountFromBoundValue(value, key, &amount, error))
            return false;
        setMonthlyAmount(amount);
        return true;
    }
    return KeyValueCoding::setValueForKey(value, key, error);
}
