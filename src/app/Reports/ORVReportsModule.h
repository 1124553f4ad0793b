#pragma once
// The door of the report frame: the base of report pages with its run collector, currency rule
// and calendar helpers (Public/), and the reports of this module, registered as the report
// presenter factory's pages at start-up. Other modules include this header, the actions and
// Public/ only.
class ORVApplicationEnvironment;

class ORVReportsModule {
public:
    // Registers the report pages of this module (by class name) and the report layout elements.
    static void registerModule(ORVApplicationEnvironment& environment);
};
