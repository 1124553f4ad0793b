#pragma once
// The door of file export and import: the export assistant and the file-import assistant (its steps and actions, made
// known to the assistant framework when the module registers), the QIF and TXF export builders and
// their background operations (ImportExport/Presenters/), and the CSV / tab-delimited export of
// views (ImportExport/Public/ORVFileExportController.h).
// Other modules include this header and the headers of ImportExport/Public/ only.
class ORVApplicationEnvironment;

class ORVImportExportModule {
public:
    // Registers the export and file-import assistants' step classes and actions.
    static void registerModule(ORVApplicationEnvironment& environment);
};
