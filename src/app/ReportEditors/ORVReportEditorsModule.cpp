#include "ReportEditors/ORVReportEditorsModule.h"

void ORVReportEditorsModule::registerModule(ORVApplicationEnvironment&)
{
    // The per-report editors register their makers by class name with
    // ORVReportPresenterFactory::registerReportEditorMaker as they arrive; until then no report
    // type has an editor and the report pages keep their Edit item disabled.
}

namespace {

ORVReportSourceAccountsEditorPaneMaker& reportEditorsSourceAccountsPaneMaker()
{
    static ORVReportSourceAccountsEditorPaneMaker maker;
    return maker;
}

ORVReportDestinationAccountsEditorPaneMaker& reportEditorsDestinationAccountsPaneMaker()
{
    static ORVReportDestinationAccountsEditorPaneMaker maker;
    return maker;
}

} // namespace

const ORVReportSourceAccountsEditorPaneMaker& ORVReportEditorsModule::sourceAccountsEditorPaneMaker()
{
    return reportEditorsSourceAccountsPaneMaker();
}

void ORVReportEditorsModule::setSourceAccountsEditorPaneMaker(ORVReportSourceAccountsEditorPaneMaker maker)
{
    reportEditorsSourceAccountsPaneMaker() = std::move(maker);
}

const ORVReportDestinationAccountsEditorPaneMaker& ORVReportEditorsModule::destinationAccountsEditorPaneMaker()
{
    return reportEditorsDestinationAccountsPaneMaker();
}

void ORVReportEditorsModule::setDestinationAccountsEditorPaneMaker(ORVReportDestinationAccountsEditorPaneMaker maker)
{
    reportEditorsDestinationAccountsPaneMaker() = std::move(maker);
}
