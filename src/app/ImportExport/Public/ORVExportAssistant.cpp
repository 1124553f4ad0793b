/*
 * Builds sessions for the export assistant and registers what such a session needs to run. A
 * session gets its accounting context, operation queue and configuration before it is returned, so
 * its steps find all three in place. Registration pairs each step name with a factory that hands
 * the step its parameters and a clock.
 */
#include "ImportExport/Public/ORVExportAssistant.h"

#include "ImportExport/Controllers/ORVExportAssistantActions.h"
#include "ImportExport/Controllers/ORVExportAssistantSteps.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <mutex>

ORVMAssistantSessionPtr orvSessionForExport(const ORVExportConfigurationRef& configuration,
                                            const std::shared_ptr<ORVCAccountingContext>& context,
                                            const std::shared_ptr<ORVFOperationQueue>& queue)
{
    const ORVMAssistantSessionPtr session = orvSessionWithResourceNamed(ORVExportAssistantResourceName);
    orvSetSessionAccountingContext(*session, context);
    session->setOperationQueue(queue);
    orvSetSessionExportConfiguration(*session, configuration);
    return session;
}

void orvRegisterExportAssistant(const ORVApplicationEnvironment& environment)
{
    // The closing screen's texts are layout labels.
    static std::once_flag layoutElements;
    // Registration may run again with another environment, but the layout elements are set up once
    // per process; the steps below are registered on each call.
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });

    // Holds its own copy of the environment, because the clock lives on in the factories after
    // this function returns.
    const ORVExportAssistantStep::Clock clock = [environment] { return environment.now(); };
    const auto registerStep = [&clock]<typename Step>(const QString& name) {
        // Copies the clock into the factory; a reference would dangle once the function ends.
        ORVMAssistantStep::registerStepClass(name, [clock](const QVariantMap& params) { return std::make_shared<Step>(params, clock); });
    };
    // The step type appears in no argument, so it cannot be deduced and is given explicitly.
    registerStep.operator()<ORVExportOptionsStep>(QStringLiteral("ORVExportOptionsStep"));
    registerStep.operator()<ORVExportAccountSelectionStep>(QStringLiteral("ORVExportAccountSelectionStep"));
    registerStep.operator()<ORVExportDateRangeSelectionStep>(QStringLiteral("ORVExportDateRangeSelectionStep"));
    registerStep.operator()<ORVExportTaxYearSelectionStep>(QStringLiteral("ORVExportTaxYearSelectionStep"));
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the export assistant"), ORVExportAssistantActions::actions());
}
