#pragma once
// The Payments item's handler: the source list's item, name and icon, with this module's page.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

class ORVPaymentPagePresenterFactory : public ORVPaymentPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // Registers this handler for the payments type (replacing the source list's placeholder page).
    static void registerPresenterFactory();
};
