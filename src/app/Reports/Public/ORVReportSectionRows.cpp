/*
 * Finds a section's line items by place and places by line item, over identifiers stored in the
 * reverse order. Objects are fetched a page at a time and each page is kept once read; the lookup
 * from identifier to index is built on first use. Both caches rely on the identifier list staying
 * as it was constructed.
 */
#include "Reports/Public/ORVReportSectionRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/ManagedObjectContext.h"

ORVReportSectionRows::ORVReportSectionRows(QList<orv::ManagedObjectID> newestFirst) : m_ids(std::move(newestFirst)) {}

std::shared_ptr<ORVCAccountingLineItem> ORVReportSectionRows::lineItemAtPlace(ORVCAccountingContext& context, qsizetype place)
{
    if (place < 0 || place >= m_ids.size())
        return nullptr;
    // Place 0 is the oldest row, which is last in the list: of 10 identifiers, place 0 is index 9
    // and place 9 is index 0.
    const qsizetype index = m_ids.size() - 1 - place;
    const qsizetype pageNumber = index / kRowsPerPage;
    auto page = m_pages.find(pageNumber);
    if (page == m_pages.end()) {
        const qsizetype first = pageNumber * kRowsPerPage;
        const QList<orv::ManagedObjectID> ids = m_ids.mid(first, kRowsPerPage);
        std::vector<std::shared_ptr<ORVCAccountingLineItem>> rows(size_t(ids.size()));
        // The objects come in the identifiers' order, ids that name nothing left out.
        qsizetype at = 0;
        for (const orv::ManagedObjectRef& object : context.managedObjectContext()->objectsWithIDs(ids)) {
            // Skips identifiers that returned no object, so that later rows keep their own slots:
            // if the second of three is missing, the third still lands in slot 2 and slot 1 stays
            // null.
            while (at < ids.size() && ids.at(at) != object->objectID())
                ++at;
            if (at == ids.size())
                break;
            rows[size_t(at++)] = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        }
        page = m_pages.insert(pageNumber, std::move(rows));
    }
    const auto& lineItem = (*page)[size_t(index % kRowsPerPage)];
    // Tested on every call, because an object can be deleted after its page was cached.
    if (!lineItem || lineItem->isDeleted())
        return nullptr;
    const auto transaction = lineItem->transaction();
    return transaction && !transaction->isDeleted() ? lineItem : nullptr;
}

std::optional<qsizetype> ORVReportSectionRows::placeOf(const orv::ManagedObjectID& lineItemID) const
{
    if (m_indexOfID.isEmpty() && !m_ids.isEmpty()) {
        m_indexOfID.reserve(m_ids.size());
        for (qsizetype index = 0; index < m_ids.size(); ++index)
            m_indexOfID.insert(m_ids.at(index), index);
    }
    const auto found = m_indexOfID.constFind(lineItemID);
    if (found == m_indexOfID.cend())
        return std::nullopt;
    return m_ids.size() - 1 - *found;
}

std::optional<qsizetype> ORVReportSectionRows::placeOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem) const
{
    return lineItem ? placeOf(lineItem->objectID()) : std::nullopt;
}

qsizetype ORVReportSectionRows::pagesRead() const
{
    return m_pages.size();
}
