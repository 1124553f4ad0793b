#pragma once
// The pages of a register read so far, for a register that reads its rows as they come into view:
// the register's length, and a few pages of rows (each a run of places in register order, 0 the
// oldest) read through the reader the owner gives, the least recently used page let go when one
// more is needed. Pages run from the newest end, so the newest rows (where a register opens) are
// one page. Main thread only.
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ORVRegisterPageCache {
public:
    static constexpr qsizetype pageRows = 64;
    static constexpr qsizetype heldPages = 16;
    // Rows [first, first + count) in register order; none when they cannot be read.
    using PageReader = std::function<std::optional<ORVCAccountingRegisterRows>(qsizetype first, qsizetype count)>;

    // Lets go of every page; the register now has that many rows.
    void reset(qsizetype rows);
    qsizetype rows() const { return m_rows; }
    // The row at the place, its page read when it is not held; null when the place is outside the
    // register or the page cannot be read.
    std::shared_ptr<ORVCAccountingLineItem> lineItemAt(qsizetype place, const PageReader& read);
    // The place of a line item on a held page; none when no held page has it.
    std::optional<qsizetype> heldPlaceOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const;
    bool holds(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const { return heldPlaceOf(lineItem).has_value(); }
    qsizetype heldPageCount() const { return m_pages.size(); }
    // How many pages were read since the cache was made.
    int pageReadCount() const { return m_pageReadCount; }

private:
    struct Page {
        qsizetype index = 0; // counted from the newest end
        qsizetype first = 0; // the place of its first row
        ORVCAccountingRegisterRows rows;
        quint64 lastUse = 0;
    };
    Page* pageForPlace(qsizetype place, const PageReader& read);

    qsizetype m_rows = 0;
    QList<Page> m_pages;
    quint64 m_useClock = 0;
    int m_pageReadCount = 0;
};
