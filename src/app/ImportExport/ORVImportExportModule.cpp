#include "ImportExport/ORVImportExportModule.h"

#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"
#include "ImportExport/Controllers/ORVFileImportDateFormatSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportSpecSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"
#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "ImportExport/Public/ORVExportAssistant.h"
#include "ImportExport/Public/ORVFileImportAssistant.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

namespace {

template <typename Step>
void registerImportStepClass()
{
    const QString name = Step(QVariantMap()).className();
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void ORVImportExportModule::registerModule(ORVApplicationEnvironment& environment)
{
    orvRegisterExportAssistant(environment);
    registerFileImportStepClasses();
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

void ORVImportExportModule::registerFileImportStepClasses()
{
    registerImportStepClass<ORVFileImportDateFormatSelectionStep>();
    registerImportStepClass<ORVFileImportTabularDataColumnPickerStep>();
    registerImportStepClass<ORVFileImportAccountSelectionStep>();
    registerImportStepClass<ORVFileImportMultipleAccountSelectionStep>();
    registerImportStepClass<ORVFileImportSpecSelectionStep>();
}
