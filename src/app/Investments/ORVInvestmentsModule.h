#pragma once
// The door of the investment reports: so far the security detail calculation
// (Investments/Public/), which the report frame's tax summary runs. Other modules include this
// header and the headers of Investments/Public/ only.
class ORVApplicationEnvironment;

class ORVInvestmentsModule {
public:
    // Nothing to register yet: the calculation is made by the pages that run it.
    static void registerModule(ORVApplicationEnvironment& environment);
};
