#include "ImportExport/ORVImportExportModule.h"

#include "ImportExport/Public/ORVExportAssistant.h"

void ORVImportExportModule::registerModule(ORVApplicationEnvironment& environment)
{
    orvRegisterExportAssistant(environment);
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
