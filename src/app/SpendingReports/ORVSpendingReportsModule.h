#pragma once
// The door of the spending reports: so far the category spending calculation and its two row
// classes (SpendingReports/Public/), which the report frame's tax summary uses as well. Other
// modules include this header and the headers of SpendingReports/Public/ only.
class ORVApplicationEnvironment;

class ORVSpendingReportsModule {
public:
    // Nothing to register yet: the calculation is made by the pages that run it.
    static void registerModule(ORVApplicationEnvironment& environment);
};
