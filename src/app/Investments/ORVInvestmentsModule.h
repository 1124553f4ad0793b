#pragma once
// The door of the investments module: the security detail calculation (Investments/Public/),
// which the report frame's tax summary runs, and the security editor controller that completes the
// transaction editor's security field. Other modules include this header and the headers of
// Investments/Public/ only.
class ORVApplicationEnvironment;

class ORVInvestmentsModule {
public:
    // Lends the transaction editor the security field's completion (`ORVSecurityFieldCompletion`);
    // the calculation is made by the pages that run it.
    static void registerModule(ORVApplicationEnvironment& environment);
};
