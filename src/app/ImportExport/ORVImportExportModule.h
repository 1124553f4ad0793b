#pragma once
// The door of file export (and later import): the QIF export builder and its background operation
// (ImportExport/Presenters/), which write the chosen accounts as one QIF document per currency.
// Other modules include this header and the headers of ImportExport/Public/ only.
class ORVApplicationEnvironment;

class ORVImportExportModule {
public:
    // The export builders are made by their callers and need no registration yet.
    static void registerModule(ORVApplicationEnvironment& environment);
    // The file-import assistant's screen steps, made by class name from its process (once).
    static void registerFileImportStepClasses();
};
