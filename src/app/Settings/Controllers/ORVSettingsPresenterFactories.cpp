/*
 * Makes the settings pages for category, tag and currency items, with one factory class for each
 * kind. A registerPresenterFactory call puts a new handler into the shared registry under its
 * settings type, and the handler's make method then answers with a new page. The three pairs
 * differ only in the type constant and the controller class.
 */
#include "Settings/Controllers/ORVSettingsPresenterFactories.h"

#include "Settings/Controllers/ORVCategorySettingsViewController.h"
#include "Settings/Controllers/ORVCurrencySettingsViewController.h"
#include "Settings/Controllers/ORVTagSettingsViewController.h"

ORVViewController* ORVCategorySettingsPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    // The type is tested here although the handler is registered for one type, so a direct call
    // with a type that does not conform gets null and not the wrong page.
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVCategorySettingsDisplayableItemType))
        return nullptr;
    return new ORVCategorySettingsViewController;
}

void ORVCategorySettingsPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVCategorySettingsPresenterFactory>(),
                                                                               ORVCategorySettingsDisplayableItemType);
}

ORVViewController* ORVTagSettingsPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVTagSettingsDisplayableItemType))
        return nullptr;
    // Made without a QObject parent, so the caller has to take over the page's lifetime.
    return new ORVTagSettingsViewController;
}

void ORVTagSettingsPresenterFactory::registerPresenterFactory()
{
    // The registry is given the shared pointer because nothing here keeps a reference to the
    // handler.
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVTagSettingsPresenterFactory>(),
                                                                               ORVTagSettingsDisplayableItemType);
}

ORVViewController* ORVCurrencySettingsPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVCurrencySettingsDisplayableItemType))
        return nullptr;
    return new ORVCurrencySettingsViewController;
}

void ORVCurrencySettingsPresenterFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(std::make_shared<ORVCurrencySettingsPresenterFactory>(),
                                                                               ORVCurrencySettingsDisplayableItemType);
}
