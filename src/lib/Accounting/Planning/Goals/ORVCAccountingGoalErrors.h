#pragma once
// Errors of the goal configurations: a property-list form that is not a configuration, a plan that
// a configuration cannot give, and a retirement estimate that cannot be made.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

extern ORV_ACCOUNTING_TESTS_EXPORT const QString ORVCAccountingGoalErrorDomain;

enum ORVCAccountingGoalErrorCode : qint64 {
    // The property-list form is not a configuration of the expected kind.
    ORVCAccountingGoalErrorMalformedConfiguration = 1,
    // This kind of goal configuration gives no amortization plan.
    ORVCAccountingGoalErrorNoPlan = 2,
    // A value the computation needs is missing.
    ORVCAccountingGoalErrorMissingValue = 3,
    // The retirement estimate needs the person's date of birth.
    ORVCAccountingGoalErrorMissingDateOfBirth = 4,
    // The retirement estimate needs a date of death (life expectancy): without one the withdrawals never end.
    ORVCAccountingGoalErrorUnboundedRetirement = 5,
    // Not even retiring at 70 is covered by the savings.
    ORVCAccountingGoalErrorRetirementNotCovered = 6,
};

orv::Error orvcMakeGoalError(ORVCAccountingGoalErrorCode code, const QString& description);
// "The goal configuration is damaged: <reason>."
orv::Error orvcMakeMalformedGoalConfigurationError(const QString& reason);
// "This kind of goal has no savings plan of its own."
orv::Error orvcMakeNoPlanGoalError();
