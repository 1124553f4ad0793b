#pragma once
// The source list's door: displayable items and web items, the requests that carry them along the
// action chain, the presenter registry with its handlers, bar items and the layout view controller
// base (SourceList/Public/). Other modules include this header and the headers of
// SourceList/Public/ only.
class ORVApplicationEnvironment;

class ORVSourceListModule {
public:
    // Registers the presenter factories of the sidebar's pages with the presenter registry
    // (registerPresenterFactories), at start-up.
    static void registerModule(ORVApplicationEnvironment& environment);

    // Registers the fifteen handlers the sidebar and the window commands lead to, in this order:
    // summary, accounts, categories, reports, web pages, budgets, watch list, calendar, goals,
    // payments, search, currency settings, security settings, tags, transaction templates. Also
    // makes the fallback icon on this (the main) thread, so that icons may be asked for on
    // calculation queues afterwards.
    static void registerPresenterFactories();
};
