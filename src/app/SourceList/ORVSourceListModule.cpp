#include "SourceList/ORVSourceListModule.h"

#include "SourceList/Public/ORVSourceListPresenterFactories.h"

void ORVSourceListModule::registerModule(ORVApplicationEnvironment&)
{
    ORVCalendarPresenterFactory::registerPresenterFactory();
    ORVGoalPresenterFactory::registerPresenterFactory();
    ORVCurrencyPresenterFactory::registerPresenterFactory();
}
