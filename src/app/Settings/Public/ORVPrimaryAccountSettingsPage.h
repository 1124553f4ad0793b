#pragma once
// The account settings page, for the account handler of the account views, which makes it for
// the account settings item.
class ORVViewController;

// A new account settings page (the caller owns it).
ORVViewController* orvMakePrimaryAccountSettingsViewController();
