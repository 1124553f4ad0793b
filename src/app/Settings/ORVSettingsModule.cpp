#include "Settings/ORVSettingsModule.h"

#include "Settings/Controllers/ORVLoanDetailsSteps.h"
#include "Settings/Controllers/ORVPrimaryAccountSettingsViewController.h"
#include "Settings/Controllers/ORVSettingsPresenterFactories.h"
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Settings/Views/ORVCategorySettingsPicturePrimitive.h"

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

void ORVSettingsModule::registerModule(ORVApplicationEnvironment&)
{
    registerBuiltInCategoryImages();
    // The category, tag and currency settings pages, with the picture element of the category rows.
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(ORVCategorySettingsPicturePrimitive::elementName,
                                                     [] { return std::make_unique<ORVCategorySettingsPicturePrimitiveBuilder>(); });
    ORVCategorySettingsPresenterFactory::registerPresenterFactory();
    ORVTagSettingsPresenterFactory::registerPresenterFactory();
    ORVCurrencySettingsPresenterFactory::registerPresenterFactory();
    // The account settings page tints its class icons as the sidebar does.
    ORVPrimaryAccountSettingsViewController::registerIconTintColor();
    // The loan details assistant's steps and tests.
    orvRegisterLoanDetailsAssistant();
}
