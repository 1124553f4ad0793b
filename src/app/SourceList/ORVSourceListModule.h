#pragma once
// The source list's door: displayable items and web items, the requests that carry them along the
// action chain, the presenter registry with its handlers, bar items and the layout view controller
// base (SourceList/Public/). Other modules include this header and the headers of
// SourceList/Public/ only.
class ORVApplicationEnvironment;

class ORVSourceListModule {
public:
    // Registers the presenter factories of the source list's own pages (calendar, goals overview,
    // currency settings) with the presenter registry, in its start-up order.
    static void registerModule(ORVApplicationEnvironment& environment);
};
