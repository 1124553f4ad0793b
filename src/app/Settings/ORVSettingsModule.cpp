#include "Settings/ORVSettingsModule.h"

void ORVSettingsModule::registerModule(ORVApplicationEnvironment&)
{
}
