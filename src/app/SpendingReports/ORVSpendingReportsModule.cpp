#include "SpendingReports/ORVSpendingReportsModule.h"

void ORVSpendingReportsModule::registerModule(ORVApplicationEnvironment&)
{
}
