/*
 * Ties four dashboard item types to the pages that show them. registerPresenterFactories puts one
 * handler for each type into the shared registry; a handler asked for a page makes a new one at
 * each call, and three of the four also give a fixed title. The handlers keep no state here, so
 * the only order to mind is inside the registration.
 */
#include "Dashboards/Controllers/ORVDashboardPresenterFactories.h"

#include "Dashboards/Controllers/ORVAdvisorViewController.h"
#include "Dashboards/Controllers/ORVGoalSummaryViewController.h"
#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"
#include "Dashboards/Controllers/ORVWatchListSummaryViewController.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

// The type is ignored, as this handler is registered for the overview type alone. The page is made
// without a parent and nothing here keeps it, so its lifetime is up to the caller.
ORVViewController* ORVDashboardSummaryPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVOverviewSummaryViewController;
}

QString ORVDashboardSummaryPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return QStringLiteral("Summary");
}

// Unlike its three neighbours, this handler sets no title and leaves it to the base class.
ORVViewController* ORVDashboardGoalPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVGoalSummaryViewController;
}

ORVViewController* ORVDashboardAdvisorPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVAdvisorViewController;
}

QString ORVDashboardAdvisorPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return QStringLiteral("Advisor");
}

ORVViewController* ORVDashboardWatchListPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVWatchListSummaryViewController;
}

QString ORVDashboardWatchListPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
{
    return QStringLiteral("Portfolio");
}

void ORVDashboardPresenterFactories::registerPresenterFactories(ORVApplicationEnvironment& environment)
{
    // Both page classes get the environment before their handlers are registered, so these
    // handlers cannot be asked for a page that lacks it.
    ORVOverviewSummaryViewController::setEnvironment(environment);
    ORVWatchListSummaryViewController::setEnvironment(environment);
    auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    registry.registerFactoryHandler(std::make_shared<ORVDashboardSummaryPresenterFactory>(), ORVOverviewSummaryDisplayableItemType);
    registry.registerFactoryHandler(std::make_shared<ORVDashboardGoalPresenterFactory>(), ORVGoalSummaryDisplayableItemType);
    registry.registerFactoryHandler(std::make_shared<ORVDashboardAdvisorPresenterFactory>(), ORVAdvisorDisplayableItemType);
    registry.registerFactoryHandler(std::make_shared<ORVDashboardWatchListPresenterFactory>(), ORVWatchListSummaryDisplayableItemType);
}
