#include "SourceList/ORVSourceListModule.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

void ORVSourceListModule::registerModule(ORVApplicationEnvironment&)
{
    registerPresenterFactories();
}

void ORVSourceListModule::registerPresenterFactories()
{
    ORVSummaryPresenterFactory::registerPresenterFactory();
    ORVPrimaryAccountPresenterFactory::registerPresenterFactory();
    ORVCategoryPresenterFactory::registerPresenterFactory();
    ORVReportPresenterFactory::registerPresenterFactory();
    ORVWebItemPresenterFactory::registerPresenterFactory();
    ORVBudgetPresenterFactory::registerPresenterFactory();
    ORVWatchListPresenterFactory::registerPresenterFactory();
    ORVCalendarPresenterFactory::registerPresenterFactory();
    ORVGoalPresenterFactory::registerPresenterFactory();
    ORVPaymentPresenterFactory::registerPresenterFactory();
    ORVSearchPresenterFactory::registerPresenterFactory();
    ORVCurrencyPresenterFactory::registerPresenterFactory();
    ORVSecurityPresenterFactory::registerPresenterFactory();
    ORVTagPresenterFactory::registerPresenterFactory();
    ORVTransactionTemplatePresenterFactory::registerPresenterFactory();
    // The fallback image draws pixmaps, which belongs on the main thread.
    (void)ORVDisplayableItemPresenterFactory::iconOfKind(24, QString());
}
