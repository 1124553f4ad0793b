#include "DocumentSetup/ORVDocumentSetupModule.h"

#include "DocumentSetup/Controllers/ORVDocumentSetupStepActions.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

namespace {

ORVApplicationEnvironment& documentSetupEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

} // namespace

void ORVDocumentSetupModule::registerModule(ORVApplicationEnvironment& environment)
{
    documentSetupEnvironment() = environment;
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the document setup assistant"),
                                                             ORVDocumentSetupStepActions::actions());
}

const ORVApplicationEnvironment& ORVDocumentSetupModule::environment()
{
    return documentSetupEnvironment();
}
