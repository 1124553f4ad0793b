#pragma once
// The rows of one section of a report's transaction table, made as objects a page at a time: the
// section knows its line items by identifier, newest first in the register's order (as the
// report's calculation tells them), and its table asks only for the rows it shows, by their place
// in that order (0 the oldest). A page of rows is read in one batch when one of them is first
// asked for and held while the section is shown (a context keeps its objects only while someone
// holds them). Call on the context's queue.
#include "platform/store/ManagedObjectID.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

class ORVCAccountingContext;
class ORVCAccountingLineItem;

class ORVReportSectionRows {
public:
    static constexpr qsizetype kRowsPerPage = 100;

    ORVReportSectionRows() = default;
    // The section's line items, newest first.
    explicit ORVReportSectionRows(QList<orv::ManagedObjectID> newestFirst);

    qsizetype count() const { return m_ids.size(); }
    // The line item at the place (0 the oldest), its page read in the context when first asked
    // for; none outside the section or where the line item or its
    // transaction is gone.
    std::shared_ptr<ORVCAccountingLineItem> lineItemAtPlace(ORVCAccountingContext& context, qsizetype place);
    // The place of the line item in the section; none when it is not one of its rows.
    std::optional<qsizetype> placeOf(const orv::ManagedObjectID& lineItemID) const;
    std::optional<qsizetype> placeOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const;
    // How many pages have been read (for the page's tests and benchmark).
    qsizetype pagesRead() const;

private:
    QList<orv::ManagedObjectID> m_ids; // newest first
    // The pages read, by page number of the newest-first list; each page's rows by their index
    // in it (null where the line item is gone).
    QHash<qsizetype, std::vector<std::shared_ptr<ORVCAccountingLineItem>>> m_pages;
    mutable QHash<orv::ManagedObjectID, qsizetype> m_indexOfID; // built when first asked
};
