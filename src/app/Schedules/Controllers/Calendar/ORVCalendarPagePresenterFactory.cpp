/*
 * Makes the calendar page for the source list and registers itself as the handler of the calendar
 * item type.
 */
#include "Schedules/Controllers/Calendar/ORVCalendarPagePresenterFactory.h"

#include "Schedules/Controllers/Calendar/ORVCalendarSummaryViewController.h"

// The type is ignored, and each call makes a new page without a parent.
ORVViewController* ORVCalendarPagePresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVCalendarSummaryViewController;
}

void ORVCalendarPagePresenterFactory::registerPresenterFactory(ORVApplicationEnvironment& environment)
{
    // Set before the handler is registered, so the environment is in place before this handler can
    // make a page.
    ORVCalendarSummaryViewController::setEnvironment(environment);
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVCalendarPagePresenterFactory>(),
                                                                               ORVCalendarSummaryDisplayableItemType);
}
