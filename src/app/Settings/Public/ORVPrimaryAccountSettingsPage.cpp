/*
 * Makes the page behind its base type, so callers need not include the concrete controller.
 */
#include "Settings/Public/ORVPrimaryAccountSettingsPage.h"

#include "Settings/Controllers/ORVPrimaryAccountSettingsViewController.h"

ORVViewController* orvMakePrimaryAccountSettingsViewController()
{
    return new ORVPrimaryAccountSettingsViewController;
}
