/*
 * Hands the page's registration to its presenter factory, without using the environment.
 */
#include "Search/ORVSearchModule.h"

#include "Search/Controllers/ORVSearchPresenterFactory.h"

void ORVSearchModule::registerModule(ORVApplicationEnvironment&)
{
    ORVSearchPagePresenterFactory::registerPresenterFactory();
}
