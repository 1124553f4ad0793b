#pragma once
// The door of the search: the Find page, which finds transactions of all active accounts by text
// and amount range and lists them as register rows, one section per account, filling in quarter by
// quarter while it searches. Other modules include this header only.
class ORVApplicationEnvironment;

class ORVSearchModule {
public:
    // Registers the Find page with the presenter registry (it replaces the source list's
    // placeholder for the search item).
    static void registerModule(ORVApplicationEnvironment& environment);
};
