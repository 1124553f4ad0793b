#include "SourceList/ORVSourceListModule.h"

#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"
#include "SourceList/Views/ORVWorkspaceImages.h"

void ORVSourceListModule::registerModule(ORVApplicationEnvironment&)
{
    ORVCalendarPresenterFactory::registerPresenterFactory();
    ORVGoalPresenterFactory::registerPresenterFactory();
    ORVCurrencyPresenterFactory::registerPresenterFactory();
    ORVDisplayableItemMultipleSelectionFactory::registerPresenterFactory();
    ORVWorkspaceImages::registerImages();
}
