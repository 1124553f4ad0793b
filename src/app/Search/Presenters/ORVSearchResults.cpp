/*
 * Keeps the hits as one section per account, ordered by account name, and merges each delivered
 * interval into them. mergeDelivery drives this: ids become line items with their dates, a binary
 * search over a section's dates finds the rows of the interval, and the delivered rows take their
 * place. An interval delivered again therefore replaces its rows instead of doubling them. A
 * section's line items and dates are parallel lists, newest first, so a change to one must be made
 * to the other at the same index.
 */
#include "Search/Presenters/ORVSearchResults.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

std::optional<orv::Date> searchResultDate(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    return transaction ? transaction->date() : std::nullopt;
}

// A line item without a transaction counts as gone too, not only a deleted one.
bool searchResultIsGone(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    return !lineItem || lineItem->isDeleted() || !lineItem->transaction() || lineItem->transaction()->isDeleted();
}

// Names that differ only in case count as equal here. Sorting and inserting must both use this
// order, since the insert place is found by binary search.
bool searchSectionNameLess(const ORVSearchAccountResult& left, const ORVSearchAccountResult& right)
{
    return QString::compare(left.accountName, right.accountName, Qt::CaseInsensitive) < 0;
}

} // namespace

ORVSearchResults::ORVSearchResults(std::shared_ptr<ORVCAccountingContext> context) : m_context(std::move(context)) {}

// The pointer leads into m_sections, so it must not be kept across a merge, which can insert, move
// or remove sections. Null when the index is out of range.
const ORVSearchAccountResult* ORVSearchResults::section(qint64 index) const
{
    return index >= 0 && index < m_sections.size() ? &m_sections.at(index) : nullptr;
}

qint64 ORVSearchResults::resultCount() const
{
    qint64 count = 0;
    for (const auto& shown : m_sections)
        count += shown.lineItems.size();
    return count;
}

QString ORVSearchResults::summaryText(bool searching) const
{
    return summaryText(searching, resultCount(), m_sections.size());
}

QString ORVSearchResults::summaryText(bool searching, qint64 results, qint64 accounts)
{
    // One format per number of each, so that one result or one account reads in the singular and
    // a translation can word each case on its own.
    static const char* const searchingFormats[2][2] = {
        {"Searching… %1 results in %2 accounts", "Searching… %1 results in %2 account"},
        {"Searching… %1 result in %2 accounts", "Searching… %1 result in %2 account"},
    };
    static const char* const foundFormats[2][2] = {
        {"Found %1 results in %2 accounts", "Found %1 results in %2 account"},
        {"Found %1 result in %2 accounts", "Found %1 result in %2 account"},
    };
    const char* const(&formats)[2][2] = searching ? searchingFormats : foundFormats;
    // Only exactly 1 takes the singular, so 0 reads as a plural: 1 result in 3 accounts picks
    // formats[1][0].
    const char* format = formats[results == 1 ? 1 : 0][accounts == 1 ? 1 : 0];
    return QCoreApplication::translate("ORVSearchViewController", format).arg(results).arg(accounts);
}

ORVSearchResults::Window ORVSearchResults::windowForInterval(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                                                             const orv::Date& startDate, const orv::Date& endDate)
{
    QList<orv::Date> dates;
    dates.reserve(lineItems.size());
    // An undated row still gets an entry, so that positions in dates match those in lineItems; the
    // distant past puts it behind the dated rows.
    for (const auto& lineItem : lineItems)
        dates.append(searchResultDate(lineItem).value_or(orv::Date::distantPast()));
    return windowForInterval(dates, startDate, endDate);
}

ORVSearchResults::Window ORVSearchResults::windowForInterval(const QList<orv::Date>& dates, const orv::Date& startDate,
                                                             const orv::Date& endDate)
{
    // Newest first: the rows on or after the end, then the interval's, then the older ones.
    const auto first = std::partition_point(dates.begin(), dates.end(), [&](const orv::Date& date) { return date >= endDate; });
    // Both searches need dates in descending order. With Aug 5, May 20, Apr 1 and Feb 3, and an
    // interval from Apr 1 to Jul 1, first is 1 and last is 3, giving the window {1, 2}. An empty
    // window still tells where new rows belong.
    const auto last = std::partition_point(first, dates.end(), [&](const orv::Date& date) { return date >= startDate; });
    return {qsizetype(first - dates.begin()), qsizetype(last - first)};
}

ORVSearchResults::Found ORVSearchResults::lineItemsForIDs(const QList<orv::ManagedObjectID>& ids) const
{
    Found found;
    if (!m_context || ids.isEmpty())
        return found;
    const auto& moc = m_context->managedObjectContext();
    const QList<orv::ManagedObjectRef> objects = moc->objectsWithIDs(ids);
    // The transactions in one read: every row's date is read below.
    const QList<orv::ManagedObjectRef> held = moc->prefetchRelationships(objects, {QStringLiteral("pTransaction")});
    found.lineItems.reserve(objects.size());
    found.dates.reserve(objects.size());
    for (const auto& object : objects) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        // Only line items that still exist: one deleted since the search read it is skipped.
        if (searchResultIsGone(lineItem))
            continue;
        // Read before the move below, which leaves lineItem null.
        found.dates.append(searchResultDate(lineItem).value_or(orv::Date::distantPast()));
        found.lineItems.append(std::move(lineItem));
    }
    return found;
}

void ORVSearchResults::mergeWindow(ORVSearchAccountResult& section, const Found& found, const orv::Date& startDate,
                                   const orv::Date& endDate)
{
    // Rows deleted elsewhere leave (a deleted transaction's line items are deleted with it).
    for (qsizetype index = section.lineItems.size() - 1; index >= 0; --index) {
        const auto& lineItem = section.lineItems.at(index);
        if (!lineItem || lineItem->isDeleted()) {
            // Going from the end down keeps the indexes still to be visited valid. lineItem refers
            // into the list and must not be used after this removal.
            section.lineItems.removeAt(index);
            section.lineItemDates.removeAt(index);
        }
    }
    // Taken only after the deleted rows have left, as their removal shifts positions. An empty
    // delivery still goes on when the window has rows, because these are no longer hits.
    const Window window = windowForInterval(section.lineItemDates, startDate, endDate);
    if (window.length == 0 && found.lineItems.isEmpty())
        return;
    // After the merge the window holds exactly the delivered rows in their order: the rows gone
    // from the results leave, new ones come in at their place and kept ones are replaced by the
    // delivered object (the same line item, with its date as read now).
    section.lineItems.remove(window.first, window.length);
    section.lineItemDates.remove(window.first, window.length);
    // Counting up from the window's start keeps the delivered order: for the window {1, 2} and
    // three delivered rows, they land at 1, 2 and 3, and the older row once at 3 moves to 4.
    for (qsizetype index = 0; index < found.lineItems.size(); ++index) {
        section.lineItems.insert(window.first + index, found.lineItems.at(index));
        section.lineItemDates.insert(window.first + index, found.dates.at(index));
    }
}

void ORVSearchResults::insertNewSections(QList<ORVSearchAccountResult> added)
{
    std::stable_sort(added.begin(), added.end(), searchSectionNameLess);
    for (auto& section : added) {
        // Searched anew for each section, since the insert before it changed the list. An equal
        // name goes behind those already there, and the stable sort keeps equal new ones in
        // delivery order.
        const auto place = std::upper_bound(m_sections.begin(), m_sections.end(), section, searchSectionNameLess);
        m_sections.insert(place, std::move(section));
    }
}

void ORVSearchResults::mergeDelivery(const QList<ORVSearchOperationAccountResult>& results, const orv::Date& startDate,
                                     const orv::Date& endDate)
{
    const auto merge = [&] {
        QList<ORVSearchAccountResult> added;
        for (const auto& result : results) {
            const Found found = lineItemsForIDs(result.resultIDs);
            // Matched by id, so two accounts of the same name keep separate sections. A section
            // keeps the name it was first added with, which leaves the name order intact.
            const auto shown = std::find_if(m_sections.begin(), m_sections.end(),
                                            [&](const ORVSearchAccountResult& section) { return section.accountID == result.accountID; });
            if (shown == m_sections.end()) {
                added.append({result.accountID, result.accountName, found.lineItems, found.dates});
                continue;
            }
            mergeWindow(*shown, found, startDate, endDate);
        }
        insertNewSections(std::move(added));
        // Comes last, so that accounts delivered without hits and sections emptied by this merge
        // both leave, and summaryText counts only accounts with rows.
        m_sections.removeIf([](const ORVSearchAccountResult& section) { return section.lineItems.isEmpty(); });
    };
    // Line items are read inside the context's block; waiting for it means the sections are up to
    // date when this returns.
    if (m_context)
        m_context->performBlockAndWait(merge);
    else
        merge();
}
