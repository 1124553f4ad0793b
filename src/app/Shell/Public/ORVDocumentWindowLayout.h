#pragma once
// How a document window shares its width between the sidebar and the page beside it. As the
// window is made narrower the page and the sidebar both give up width, the sidebar down to its
// least width, the page down to the least width at which every page reads whole; the window's
// minimum width is the two side by side, so pages never have to scroll sideways.
#include <QSize>

// The sidebar's least width: account names of a usual length with their balances.
inline constexpr int ORVDocumentWindowSidebarLeastWidth = 180;
// The page's least width: the widest page's rows (the scheduled transactions' list with its
// buttons, the transaction editor under a register).
inline constexpr int ORVDocumentWindowPageLeastWidth = 736;
// The divider between them.
inline constexpr int ORVDocumentWindowDividerWidth = 1;
// The document window's minimum size: the sidebar at its least width beside the page at its
// least, tall enough for the page's title, a few rows and its buttons, and for the tallest popover
// a page shows (a report's dates).
inline constexpr QSize
    ORVDocumentWindowMinimumSize(ORVDocumentWindowSidebarLeastWidth + ORVDocumentWindowDividerWidth + ORVDocumentWindowPageLeastWidth, 440);
