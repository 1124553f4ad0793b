#include "SourceList/ORVSourceListModule.h"

#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"
#include "SourceList/Views/ORVSourceListImages.h"
#include "SourceList/Views/ORVWorkspaceImages.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

void ORVSourceListModule::registerModule(ORVApplicationEnvironment& environment)
{
    environment.setChildWindowContentMaker(ORVDisplayableItemLayoutViewController::makeChildWindowContent);
    ORVCalendarPresenterFactory::registerPresenterFactory();
    ORVGoalPresenterFactory::registerPresenterFactory();
    ORVCurrencyPresenterFactory::registerPresenterFactory();
    ORVDisplayableItemMultipleSelectionFactory::registerPresenterFactory();
    ORVWorkspaceImages::registerImages();
    ORVSourceListImages::registerImages();
}
