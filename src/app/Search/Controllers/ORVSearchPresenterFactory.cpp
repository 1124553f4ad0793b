/*
 * Makes a new search page for each request, whatever type is passed, and registers itself with the
 * shared factory as the handler for the search type.
 */
#include "Search/Controllers/ORVSearchPresenterFactory.h"

#include "Search/Controllers/ORVSearchViewController.h"

ORVViewController* ORVSearchPagePresenterFactory::makeContentViewControllerForDisplayableItemType(const QString&)
{
    return new ORVSearchViewController;
}

void ORVSearchPagePresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVSearchPagePresenterFactory>(),
                                                                               ORVSearchDisplayableItemType);
}
