/*
 * Keeps a few pages of register rows in memory, so that showing one row costs at most one read of
 * a page. A lookup by place checks the range, finds or reads the page that covers it, then takes
 * the row by its offset. Each hit or read stamps the page from a counter that only grows, and the
 * smallest stamp marks the page to drop.
 */
#include "AccountViews/Presenters/ORVRegisterPageCache.h"

#include <algorithm>

void ORVRegisterPageCache::reset(qsizetype rows)
{
    m_rows = std::max<qsizetype>(rows, 0);
    m_pages.clear();
}

ORVRegisterPageCache::Page* ORVRegisterPageCache::pageForPlace(qsizetype place, const PageReader& read)
{
    // With 100 rows, place 99 gives index 0 (places 36 to 99) and place 35 gives index 1, the
    // short oldest page (places 0 to 35).
    const qsizetype index = (m_rows - 1 - place) / pageRows;
    for (Page& page : m_pages) {
        if (page.index == index) {
            page.lastUse = ++m_useClock;
            return &page;
        }
    }
    const qsizetype end = m_rows - index * pageRows;
    const qsizetype first = std::max<qsizetype>(0, end - pageRows);
    std::optional<ORVCAccountingRegisterRows> rows = read(first, end - first);
    ++m_pageReadCount;
    if (!rows)
        return nullptr;
    if (m_pages.size() >= heldPages) {
        const auto oldest =
            std::min_element(m_pages.begin(), m_pages.end(), [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        m_pages.erase(oldest);
    }
    m_pages.append(Page{index, first, std::move(*rows), ++m_useClock});
    return &m_pages.last();
}

std::shared_ptr<ORVCAccountingLineItem> ORVRegisterPageCache::lineItemAt(qsizetype place, const PageReader& read)
{
    if (place < 0 || place >= m_rows)
        return nullptr;
    const Page* page = pageForPlace(place, read);
    if (!page)
        return nullptr;
    const qsizetype row = place - page->first;
    return row < page->rows.lineItems.size() ? page->rows.lineItems.at(row) : nullptr;
}

std::optional<qsizetype> ORVRegisterPageCache::heldPlaceOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const
{
    if (!lineItem)
        return std::nullopt;
    for (const Page& page : m_pages)
        if (const qsizetype row = page.rows.lineItems.indexOf(lineItem); row >= 0)
            return page.first + row;
    return std::nullopt;
}
