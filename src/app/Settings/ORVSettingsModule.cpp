#include "Settings/ORVSettingsModule.h"

#include "Settings/Public/ORVCAccountingAccountBase_Display.h"

void ORVSettingsModule::registerModule(ORVApplicationEnvironment&)
{
    registerBuiltInCategoryImages();
}
