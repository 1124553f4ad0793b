#pragma once
// The door of the account views: the pages of accounts. The account page opens for account and
// mortgage-or-heloc items, the asset page for automobile, collectible and artwork items, the
// real-estate page for real-estate items; account items are edited in the account editor popover.
// Other modules include this header only.
class ORVApplicationEnvironment;

class ORVAccountViewsModule {
public:
    // Registers the account item handler, the status-line pictures and the register's header
    // colours, and hands the pages the application's clock and defaults.
    static void registerModule(ORVApplicationEnvironment& environment);
};
