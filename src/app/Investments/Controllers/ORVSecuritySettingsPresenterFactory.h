#pragma once
// The sidebar's "Security Settings" item with this module's page: the source list's handler (its
// type, item and name) whose page is the securities page for the settings type and the types that
// continue it after a dot, none otherwise. Registering it replaces the source list's placeholder.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

class ORVSecuritySettingsPresenterFactory : public ORVSecurityPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    static void registerPresenterFactory();
};
