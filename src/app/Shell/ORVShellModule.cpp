#include "Shell/ORVShellModule.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDocumentStatusOverviewStep.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Public/ORVApplicationColors.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/UserDefaults.h"

#include <QtGlobal>

static void ORVShellModuleInitResources()
{
    Q_INIT_RESOURCE(Shell);
}

void ORVShellModule::registerModule(ORVApplicationEnvironment& environment)
{
    ORVShellModuleInitResources();
    ORVApplicationColors::registerColors();
    ORVDocumentStatusOverviewStep::registerStepClass();
    environment.userDefaults().registerDefaults(
        {{ORVDevelopmentDefaultsKey, false}, {ORVAutosavingDelayDefaultsKey, ORVAutosavingDelayDefaultSeconds}});
    // The documents' key-store password: a setting whose default is the built-in one.
    ORVFEncryptedStore::registerDefaults(environment.userDefaults());
}
