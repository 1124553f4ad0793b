#include "ImportExport/ORVImportExportModule.h"

#include "ImportExport/Public/ORVExportAssistant.h"

void ORVImportExportModule::registerModule(ORVApplicationEnvironment& environment)
{
    orvRegisterExportAssistant(environment);
}
