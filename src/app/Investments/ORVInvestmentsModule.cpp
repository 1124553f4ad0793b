#include "Investments/ORVInvestmentsModule.h"

void ORVInvestmentsModule::registerModule(ORVApplicationEnvironment&)
{
}
