/*
 * Ties the action names used by the assistant's process to functions, and moves that process on
 * with a named transition. The three checks share one path: session, working data, report type,
 * then a presenter function that picks the transition. Making the report takes the same path but
 * first stores its result in the session. Without a session nothing happens, and without a process
 * nothing advances.
 */
#include "ReportEditors/Controllers/ORVReportSetupActions.h"

#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Presenters/ORVReportSetupPresenter.h"
#include "ReportEditors/Public/ORVReportSetupTransitions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

// Missing working data does not stop the process: decide then gets an empty report type, and the
// transition it returns is still followed.
void reportSetupAdvance(ORVMAssistantActionStep& step, QString (*decide)(const QString& reportType))
{
    const auto session = step.session();
    if (!session)
        return;
    const auto data = orvSessionReportConfigurationSessionData(*session);
    if (session->process())
        session->process()->advanceWithTransition(decide(data ? data->reportType : QString()));
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVReportSetupActions::actions()
{
    namespace Names = ORVReportEditorsActions;
    // The shared table's signature passes a QVariant that these functions do not take, so the
    // wrapper drops it. It captures a plain function pointer by value and so depends on no
    // object's lifetime.
    const auto entry = [](void (*action)(ORVMAssistantActionStep&)) {
        return [action](ORVMAssistantActionStep& step, const QVariant&) { action(step); };
    };
    return {
        {Names::performShowDateRangeComparison, entry(performShowDateRangeComparison)},
        {Names::performCheckSupportForDestinationAccounts, entry(performCheckSupportForDestinationAccounts)},
        {Names::performCheckSupportForTransactionOptions, entry(performCheckSupportForTransactionOptions)},
        {Names::performCreateReport, entry(performCreateReport)},
    };
}

void ORVReportSetupActions::performShowDateRangeComparison(ORVMAssistantActionStep& step)
{
    reportSetupAdvance(step, ORVReportSetupPresenter::dateRangeComparisonTransition);
}

void ORVReportSetupActions::performCheckSupportForDestinationAccounts(ORVMAssistantActionStep& step)
{
    reportSetupAdvance(step, ORVReportSetupPresenter::destinationAccountsTransition);
}

void ORVReportSetupActions::performCheckSupportForTransactionOptions(ORVMAssistantActionStep& step)
{
    reportSetupAdvance(step, ORVReportSetupPresenter::transactionOptionsTransition);
}

void ORVReportSetupActions::performCreateReport(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    const auto data = orvSessionReportConfigurationSessionData(*session);
    // Stored before the process advances, so that whatever the transition leads to finds it in
    // place. Without working data a null definition is stored, and the success transition still
    // follows.
    orvSetSessionCreatedReportDefinition(*session, data ? ORVReportSetupPresenter::createReportDefinition(*data) : nullptr);
    if (session->process())
        session->process()->advanceWithTransition(ORVReportSetupTransitions::success);
}
