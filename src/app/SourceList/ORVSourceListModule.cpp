#include "SourceList/ORVSourceListModule.h"

#include "SourceList/Public/ORVSourceListPresenterFactories.h"
#include "SourceList/Views/ORVSourceListImages.h"

void ORVSourceListModule::registerModule(ORVApplicationEnvironment&)
{
    ORVCalendarPresenterFactory::registerPresenterFactory();
    ORVGoalPresenterFactory::registerPresenterFactory();
    ORVCurrencyPresenterFactory::registerPresenterFactory();
    ORVSourceListImages::registerImages();
}
