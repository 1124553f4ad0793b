#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"

#include <QCoreApplication>

const QString ORVCAccountingGoalErrorDomain = QStringLiteral("ORVCAccountingGoalErrorDomain");

orv::Error orvcMakeGoalError(ORVCAccountingGoalErrorCode code, const QString& description)
{
    return orv::Error::make(ORVCAccountingGoalErrorDomain, code, description);
}

orv::Error orvcMakeMalformedGoalConfigurationError(const QString& reason)
{
    return orvcMakeGoalError(ORVCAccountingGoalErrorMalformedConfiguration,
                             QCoreApplication::translate("text", "The goal configuration is damaged: %1.").arg(reason));
}

orv::Error orvcMakeNoPlanGoalError()
{
    return orvcMakeGoalError(ORVCAccountingGoalErrorNoPlan,
                             QCoreApplication::translate("text", "This kind of goal has no savings plan of its own."));
}
