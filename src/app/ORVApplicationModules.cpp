#include "ORVApplicationModules.h"

#include "Shell/ORVShellModule.h"

void ORVRegisterApplicationModules(ORVApplicationEnvironment& environment)
{
    ORVShellModule::registerModule(environment);
}
