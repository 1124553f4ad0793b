/*
 * Makes the file-import assistant usable by registering its step classes by name and its actions
 * by table. One template pairs a class name with a factory that builds the step from its
 * parameters, and the public function runs it for each step class once the layout elements have
 * been prepared.
 */
#include "ImportExport/Public/ORVFileImportAssistant.h"

#include "ImportExport/Controllers/ORVFileImportAccountSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"
#include "ImportExport/Controllers/ORVFileImportAssistantActions.h"
#include "ImportExport/Controllers/ORVFileImportChooseFileStep.h"
#include "ImportExport/Controllers/ORVFileImportDateFormatSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportSummaryStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"

#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <mutex>

namespace {

template <typename Step>
void ORVFileImportAssistantRegisterStep()
{
    // The name is asked of a throwaway step, so a step class given here must be constructible from
    // an empty parameter map.
    const QString name = Step(QVariantMap()).className();
    ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void orvRegisterFileImportAssistant()
{
    // The screens' texts and placeholders are layout elements.
    static std::once_flag layoutElements;
    // The flag is static, so a repeated call skips this part while the registrations below run
    // again.
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });

    ORVFileImportAssistantRegisterStep<ORVFileImportChooseFileStep>();
    ORVFileImportAssistantRegisterStep<ORVFileImportDateFormatSelectionStep>();
    ORVFileImportAssistantRegisterStep<ORVFileImportTabularDataColumnPickerStep>();
    ORVFileImportAssistantRegisterStep<ORVFileImportAccountSelectionStep>();
    ORVFileImportAssistantRegisterStep<ORVFileImportMultipleAccountSelectionStep>();
    ORVFileImportAssistantRegisterStep<ORVFileImportSpecSelectionStep>();
    ORVFileImportAssistantRegisterStep<ORVFileImportSummaryStep>();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the file-import assistant"),
                                                             ORVFileImportAssistantActions::actions());
}
