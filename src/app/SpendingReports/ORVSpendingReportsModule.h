#pragma once
// The door of the spending reports, the report pages built on the report frame (Reports) and on
// its category spending calculation (Reports/Public/ORVCategorySpendingReportOperation). Other
// modules include this header only.
#include "Shell/Public/ORVApplicationEnvironment.h"

class ORVSpendingReportsModule {
public:
    // Registers the pages' makers with the report presenter factory and keeps the environment
    // (the pages read the keyboard's modifiers through it).
    static void registerModule(ORVApplicationEnvironment& environment);
    // The environment the module registered with; a default one before.
    static const ORVApplicationEnvironment& environment();
};
