#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

namespace goalbalancereserve {

const QString ReserveKey = QStringLiteral("reserveBalanceAmount");
const QString FirstDateKey = QStringLiteral("firstSavingsDate");
const QString SavingsKey = QStringLiteral("savingsAmount");
const QString CountKey = QStringLiteral("savingsCount");

} // namespace goalbalancereserve

std::shared_ptr<ORVCAccountingGoalBalanceReserveConfiguration>
ORVCAccountingGoalBalanceReserveConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>();
    configuration->m_reserveBalanceAmount = orvcGoalDecodeAmount(reader, goalbalancereserve::ReserveKey);
    configuration->m_firstSavingsDate = orvcGoalDecodeDate(reader, goalbalancereserve::FirstDateKey);
    configuration->m_savingsAmount = orvcGoalDecodeAmount(reader, goalbalancereserve::SavingsKey);
    configuration->m_savingsCount = orvcGoalDecodeCount(reader, goalbalancereserve::CountKey);
    return configuration;
}

void ORVCAccountingGoalBalanceReserveConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_reserveBalanceAmount), goalbalancereserve::ReserveKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_firstSavingsDate), goalbalancereserve::FirstDateKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_savingsAmount), goalbalancereserve::SavingsKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_savingsCount), goalbalancereserve::CountKey);
}

std::shared_ptr<ORVCAccountingGoalBalanceReserveConfiguration> ORVCAccountingGoalBalanceReserveConfiguration::copy() const
{
    return std::make_shared<ORVCAccountingGoalBalanceReserveConfiguration>(*this);
}

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoalBalanceReserveConfiguration::amortizationPlan(orv::Error* error) const
{
    orv::setError(error, orvcMakeNoPlanGoalError());
    return nullptr;
}
