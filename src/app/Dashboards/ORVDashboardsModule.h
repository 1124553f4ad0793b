#pragma once
// The door of the dashboards: the overview of a document (net worth and its parts, income,
// spending and savings rates, the budget month, investment gains, upcoming scheduled transactions
// and spending by tag), and the advisor's and watch list's items. Other modules include this
// header and ORVDashboardsActions.h only.
class ORVApplicationEnvironment;

class ORVDashboardsModule {
public:
    // Registers the pictures of the scheduled transactions' kinds and the handlers of the overview,
    // advisor and watch-list items with the presenter registry (the overview's page replaces the
    // source list's placeholder), with the environment's clock as the overview's "now".
    static void registerModule(ORVApplicationEnvironment& environment);
};
