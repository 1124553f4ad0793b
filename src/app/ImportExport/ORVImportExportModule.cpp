#include "ImportExport/ORVImportExportModule.h"

void ORVImportExportModule::registerModule(ORVApplicationEnvironment&) {}
