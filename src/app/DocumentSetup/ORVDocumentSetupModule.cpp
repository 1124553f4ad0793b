#include "DocumentSetup/ORVDocumentSetupModule.h"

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
}

const ORVApplicationEnvironment& ORVDocumentSetupModule::environment()
{
    return documentSetupEnvironment();
}
