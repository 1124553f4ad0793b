#pragma once
// The door of the spending reports, the report pages built on the report frame (Reports) and on
// its category spending calculation (Reports/Public/ORVCategorySpendingReportOperation). Other
// modules include this header only.
class ORVApplicationEnvironment;

class ORVSpendingReportsModule {
public:
    // Nothing to register yet: the pages register their makers here as they arrive.
    static void registerModule(ORVApplicationEnvironment& environment);
};
