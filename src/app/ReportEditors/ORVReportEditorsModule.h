#pragma once
// The door of the report editors: the report period stepper and the contract every report editor
// keeps with the report frame (Public/). The editors themselves register their makers with the
// report presenter factory here when they arrive. Other modules include this header, the actions
// and Public/ only.
class ORVApplicationEnvironment;

class ORVReportEditorsModule {
public:
    // Registers the module's editors with the report presenter factory (none yet).
    static void registerModule(ORVApplicationEnvironment& environment);
};
