#pragma once
// The settings items of the categories, the tags and the currencies: the source list's items, names and makers,
// with this module's pages for them.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

class ORVCategorySettingsPresenterFactory : public ORVCategoryPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // Registers this handler for the settings type (replacing the source list's placeholder page).
    static void registerPresenterFactory();
};

class ORVTagSettingsPresenterFactory : public ORVTagPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    static void registerPresenterFactory();
};

class ORVCurrencySettingsPresenterFactory : public ORVCurrencyPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    static void registerPresenterFactory();
};
