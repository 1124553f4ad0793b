#include "ImportExport/ORVImportExportModule.h"

#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "ImportExport/Public/ORVExportAssistant.h"
#include "ImportExport/Public/ORVFileImportAssistant.h"

void ORVImportExportModule::registerModule(ORVApplicationEnvironment& environment)
{
    orvRegisterExportAssistant(environment);
    // The file-import assistant's step classes and its actions in the shared action table.
    orvRegisterFileImportAssistant();
    // The register prints checks for its selection through the check printing controller.
    ORVCheckPrintingController::registerLineItemCheckPrinter();
    // The window's export commands start the assistant through the shell's environment.
    environment.setExportSessionMaker([](quint64 exportFormat, const QString& exportFileName,
                                         const std::shared_ptr<ORVCAccountingContext>& context,
                                         const std::shared_ptr<ORVFOperationQueue>& queue) {
        auto configuration = std::make_shared<ORVExportConfiguration>();
        configuration->exportFormat = exportFormat;
        configuration->exportFileName = exportFileName;
        return orvSessionForExport(configuration, context, queue);
    });
}
