#include "ReportEditors/ORVReportEditorsModule.h"

void ORVReportEditorsModule::registerModule(ORVApplicationEnvironment&)
{
    // The per-report editors register their makers by class name with
    // ORVReportPresenterFactory::registerReportEditorMaker as they arrive; until then no report
    // type has an editor and the report pages keep their Edit item disabled.
}
