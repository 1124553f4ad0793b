/*
 * Makes the settings page for the settings item type and answers null for other types, once its
 * handler is registered with the shared presenter factory.
 */
#include "Schedules/Templates/ORVTransactionTemplateSettingsPresenterFactory.h"

#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"

ORVViewController* ORVTransactionTemplateSettingsPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    // Tested by conformance, not by equality, so a type that conforms to the settings type gets
    // the page too.
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVTransactionTemplateSettingsDisplayableItemType))
        return nullptr;
    return new ORVTransactionTemplateSettingsViewController;
}

void ORVTransactionTemplateSettingsPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(
        std::make_shared<ORVTransactionTemplateSettingsPresenterFactory>(), ORVTransactionTemplateSettingsDisplayableItemType);
}
