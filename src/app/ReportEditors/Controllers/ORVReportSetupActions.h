#pragma once
// The report-setup assistant's actions, which its process's action steps name: the three checks
// that choose the questions a kind of report asks, and the making of the report.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace ORVReportSetupActions {

ORVMAssistantActionStep::SharedStepActions actions();

// "date-comparison" for the kinds that compare periods, else "next".
void performShowDateRangeComparison(ORVMAssistantActionStep& step);
// "next" for the kinds without categories, else "destination".
void performCheckSupportForDestinationAccounts(ORVMAssistantActionStep& step);
// "supported" for the transaction report, else "not-supported".
void performCheckSupportForTransactionOptions(ORVMAssistantActionStep& step);
// Stores the definition the answers make (none for no kind) as the session's created report and
// goes on with "success".
void performCreateReport(ORVMAssistantActionStep& step);

} // namespace ORVReportSetupActions
