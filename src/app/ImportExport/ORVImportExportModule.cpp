#include "ImportExport/ORVImportExportModule.h"

#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"
#include "ImportExport/Controllers/ORVFileImportDateFormatSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportSpecSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"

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

void ORVImportExportModule::registerModule(ORVApplicationEnvironment&)
{
    registerFileImportStepClasses();
}

void ORVImportExportModule::registerFileImportStepClasses()
{
    registerImportStepClass<ORVFileImportDateFormatSelectionStep>();
    registerImportStepClass<ORVFileImportTabularDataColumnPickerStep>();
    registerImportStepClass<ORVFileImportAccountSelectionStep>();
    registerImportStepClass<ORVFileImportMultipleAccountSelectionStep>();
    registerImportStepClass<ORVFileImportSpecSelectionStep>();
}
