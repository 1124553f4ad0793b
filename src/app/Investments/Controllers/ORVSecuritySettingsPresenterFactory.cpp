/*
 * Gives the source list a new, parentless securities page for the settings type and types that
 * conform to it, and nullptr for others; registration puts a shared instance into the common
 * factory under that settings type.
 */
#include "Investments/Controllers/ORVSecuritySettingsPresenterFactory.h"

#include "Investments/Controllers/ORVSecuritySettingsViewController.h"

ORVViewController* ORVSecuritySettingsPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVSecuritySettingsDisplayableItemType))
        return nullptr;
    return new ORVSecuritySettingsViewController;
}

void ORVSecuritySettingsPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVSecuritySettingsPresenterFactory>(),
                                                                               ORVSecuritySettingsDisplayableItemType);
}
