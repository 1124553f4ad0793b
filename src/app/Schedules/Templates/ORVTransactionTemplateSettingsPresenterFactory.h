#pragma once
// The settings item of the template lists: the source list's item, name and maker, with this
// module's page for it.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

class ORVTransactionTemplateSettingsPresenterFactory : public ORVTransactionTemplatePresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // Registers this handler for the settings type (replacing the source list's placeholder page).
    static void registerPresenterFactory();
};
