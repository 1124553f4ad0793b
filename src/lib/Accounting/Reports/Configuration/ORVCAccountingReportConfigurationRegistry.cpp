// The one list of the system's configuration classes, by configuration type.

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalBalanceReserveConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalFundEducationConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPurchaseConfigurations.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementBenefitScaleConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"

// Makes the configuration classes known to the factory passed in, with one template call per
// class: first the report side, then the planning goals. Nothing is returned and no state is kept
// here, so the whole effect lies in the factory. A call names only the class, because the class
// itself carries what identifies it; the report definition, for one, has a static type string and
// a static function that builds it from a reader. A new configuration class needs its header
// included above and a call here.
void orvcRegisterReportConfigurationClasses(ORVCAccountingReportConfigurationFactory& factory)
{
    // A definition is itself a configuration, of type "ReportDescription", and holds a second
    // configuration inside it. This entry covers only the outer object; the class of the inner one
    // has to be listed by itself.
    factory.registerReportConfigurationClass<ORVCAccountingReportDefinition>();
    // The type string need not equal the class name: this class answers "DateRangeConfiguration"
    // and the next one "DatePeriodIndexConfiguration". Renaming a class in C++ therefore leaves
    // its type string unchanged.
    factory.registerReportConfigurationClass<ORVCAccountingReportDateRangeConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportDatePeriodIndexConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportAccountConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportAccountRulePredicateConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportTransactionRulePredicateConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportAmountRuleConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportTagConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportSecurityConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportAccountValueConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportCategorySpendingConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportForecastConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportPayeeSpendingConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportPortfolioConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportTagSpendingConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportTaxConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingReportTransactionSpendingConfiguration>();

    // The goal classes go into the same factory as the report classes, so both groups share one
    // set of type strings.
    factory.registerReportConfigurationClass<ORVCAccountingGoalBalanceReserveConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalCompoundingPurchaseConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalFundEducationConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalRetirementConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalRetirementPersonConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalRetirementBenefitConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalRetirementBenefitScaleConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
    factory.registerReportConfigurationClass<ORVCAccountingGoalSimplePurchaseConfiguration>();
}
