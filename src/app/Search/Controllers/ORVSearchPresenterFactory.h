#pragma once
// The Find item's handler: the search page for the search type, named "Find" with the icon
// "overview-search" (the item, its type and its place in the sidebar are the source list's).
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

class ORVSearchPagePresenterFactory : public ORVSearchPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // Registers the handler for the search type (replacing the source list's placeholder page).
    static void registerPresenterFactory();
};
