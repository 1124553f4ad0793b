#pragma once
// The door of the investments module: the security editor controller that completes the
// transaction editor's security field, and the investment report pages. The security detail
// calculation they run lives beside the report frame (Reports/Public/). Other modules include
// this header only.
class ORVApplicationEnvironment;

class ORVInvestmentsModule {
public:
    // Lends the transaction editor the security field's completion (`ORVSecurityFieldCompletion`);
    // the calculation is made by the pages that run it.
    // Also registers the security details and investment summary pages with the report presenter
    // factory.
    static void registerModule(ORVApplicationEnvironment& environment);
    // The environment given at registration (the quote service's defaults).
    static const ORVApplicationEnvironment& environment();
};
