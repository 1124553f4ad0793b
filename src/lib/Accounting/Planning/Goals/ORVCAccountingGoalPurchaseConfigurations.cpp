#include "Accounting/Planning/Goals/ORVCAccountingGoalPurchaseConfigurations.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

std::shared_ptr<ORVCAccountingGoalSimplePurchaseConfiguration>
ORVCAccountingGoalSimplePurchaseConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader&)
{
    return std::make_shared<ORVCAccountingGoalSimplePurchaseConfiguration>();
}

void ORVCAccountingGoalSimplePurchaseConfiguration::encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter&) const
{
}

std::shared_ptr<ORVCAccountingGoalConfigurationRoot> ORVCAccountingGoalSimplePurchaseConfiguration::copyGoalConfiguration() const
{
    return std::make_shared<ORVCAccountingGoalSimplePurchaseConfiguration>(*this);
}

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoalSimplePurchaseConfiguration::amortizationPlan(orv::Error* error) const
{
    orv::setError(error, orvcMakeNoPlanGoalError());
    return nullptr;
}

std::shared_ptr<ORVCAccountingGoalCompoundingPurchaseConfiguration>
ORVCAccountingGoalCompoundingPurchaseConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader&)
{
    return std::make_shared<ORVCAccountingGoalCompoundingPurchaseConfiguration>();
}

void ORVCAccountingGoalCompoundingPurchaseConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter&) const
{
}

std::shared_ptr<ORVCAccountingGoalConfigurationRoot> ORVCAccountingGoalCompoundingPurchaseConfiguration::copyGoalConfiguration() const
{
    return std::make_shared<ORVCAccountingGoalCompoundingPurchaseConfiguration>(*this);
}

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoalCompoundingPurchaseConfiguration::amortizationPlan(orv::Error* error) const
{
    orv::setError(error, orvcMakeNoPlanGoalError());
    return nullptr;
}
