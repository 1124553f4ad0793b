#pragma once
// The door of the account views: the pages of accounts. So far the plain account page (the
// account's register), which the account item handler opens for every account type. Other modules
// include this header only.
class ORVApplicationEnvironment;

class ORVAccountViewsModule {
public:
    // Registers the account item handler whose pages are the plain account page.
    static void registerModule(ORVApplicationEnvironment& environment);
};
