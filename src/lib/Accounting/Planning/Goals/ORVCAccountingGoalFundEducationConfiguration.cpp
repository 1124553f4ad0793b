#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

namespace goalfundeducation {

const QString BalanceKey = QStringLiteral("balanceAmount");
const QString ContributionDateKey = QStringLiteral("contributionDate");
const QString SchoolStartKey = QStringLiteral("schoolStartDate");
const QString YearlyPaymentKey = QStringLiteral("yearlySchoolPayment");
const QString YearsKey = QStringLiteral("numberOfYearsInSchool");
const QString ContributionKey = QStringLiteral("contributionAmount");

} // namespace goalfundeducation

std::shared_ptr<ORVCAccountingGoalFundEducationConfiguration>
ORVCAccountingGoalFundEducationConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingGoalFundEducationConfiguration>();
    configuration->m_balanceAmount = orvcGoalDecodeAmount(reader, goalfundeducation::BalanceKey);
    configuration->m_contributionDate = orvcGoalDecodeDate(reader, goalfundeducation::ContributionDateKey);
    configuration->m_schoolStartDate = orvcGoalDecodeDate(reader, goalfundeducation::SchoolStartKey);
    configuration->m_yearlySchoolPayment = orvcGoalDecodeAmount(reader, goalfundeducation::YearlyPaymentKey);
    configuration->m_numberOfYearsInSchool = orvcGoalDecodeAmount(reader, goalfundeducation::YearsKey);
    configuration->m_contributionAmount = orvcGoalDecodeAmount(reader, goalfundeducation::ContributionKey);
    return configuration;
}

void ORVCAccountingGoalFundEducationConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_balanceAmount), goalfundeducation::BalanceKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_contributionDate), goalfundeducation::ContributionDateKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_schoolStartDate), goalfundeducation::SchoolStartKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_yearlySchoolPayment), goalfundeducation::YearlyPaymentKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_numberOfYearsInSchool), goalfundeducation::YearsKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_contributionAmount), goalfundeducation::ContributionKey);
}

std::shared_ptr<ORVCAccountingGoalFundEducationConfiguration> ORVCAccountingGoalFundEducationConfiguration::copy() const
{
    return std::make_shared<ORVCAccountingGoalFundEducationConfiguration>(*this);
}

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoalFundEducationConfiguration::amortizationPlan(orv::Error* error) const
{
    orv::setError(error, orvcMakeNoPlanGoalError());
    return nullptr;
}
