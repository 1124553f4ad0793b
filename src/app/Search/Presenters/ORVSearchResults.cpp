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

bool searchResultIsGone(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    return !lineItem || lineItem->isDeleted() || !lineItem->transaction() || lineItem->transaction()->isDeleted();
}

bool searchSectionNameLess(const ORVSearchAccountResult& left, const ORVSearchAccountResult& right)
{
    return QString::compare(left.accountName, right.accountName, Qt::CaseInsensitive) < 0;
}

} // namespace

ORVSearchResults::ORVSearchResults(std::shared_ptr<ORVCAccountingContext> context) : m_context(std::move(context)) {}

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
    const char* format = searching ? "Searching… %1 results in %2 accounts" : "Found %1 results in %2 accounts";
    return QCoreApplication::translate("ORVSearchViewController", format).arg(results).arg(accounts);
}

ORVSearchResults::Window ORVSearchResults::windowForInterval(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                                                             const orv::Date& startDate, const orv::Date& endDate)
{
    Window window{lineItems.size(), 0};
    bool opened = false;
    for (qsizetype index = 0; index < lineItems.size(); ++index) {
        const auto date = searchResultDate(lineItems.at(index));
        if (!date)
            continue;
        if (!opened) {
            if (*date >= endDate)
                continue;
            opened = true;
            window.first = index;
        }
        if (*date < startDate)
            break;
        ++window.length;
    }
    return window;
}

QList<std::shared_ptr<ORVCAccountingLineItem>> ORVSearchResults::lineItemsForIDs(const QList<orv::ManagedObjectID>& ids) const
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    if (!m_context || ids.isEmpty())
        return lineItems;
    const auto& moc = m_context->managedObjectContext();
    const QList<orv::ManagedObjectRef> objects = moc->objectsWithIDs(ids);
    // The transactions in one read: the window and the checks below read every row's date.
    const QList<orv::ManagedObjectRef> held = moc->prefetchRelationships(objects, {QStringLiteral("pTransaction")});
    lineItems.reserve(objects.size());
    for (const auto& object : objects) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        // Only line items that still exist: one deleted since the search read it is skipped.
        if (!searchResultIsGone(lineItem))
            lineItems.append(std::move(lineItem));
    }
    return lineItems;
}

void ORVSearchResults::mergeWindow(ORVSearchAccountResult& section, const QList<std::shared_ptr<ORVCAccountingLineItem>>& found,
                                   const orv::Date& startDate, const orv::Date& endDate)
{
    section.lineItems.removeIf(searchResultIsGone);
    const Window window = windowForInterval(section.lineItems, startDate, endDate);
    if (window.length == 0 && found.isEmpty())
        return;
    // After the merge the window holds exactly the delivered rows in their order: the rows gone
    // from the results leave, new ones come in at their place and kept ones are replaced by the
    // delivered object (the same line item).
    section.lineItems.remove(window.first, window.length);
    for (qsizetype index = 0; index < found.size(); ++index)
        section.lineItems.insert(window.first + index, found.at(index));
}

void ORVSearchResults::insertNewSections(QList<ORVSearchAccountResult> added)
{
    std::stable_sort(added.begin(), added.end(), searchSectionNameLess);
    for (auto& section : added) {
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
            const QList<std::shared_ptr<ORVCAccountingLineItem>> found = lineItemsForIDs(result.resultIDs);
            const auto shown = std::find_if(m_sections.begin(), m_sections.end(),
                                            [&](const ORVSearchAccountResult& section) { return section.accountID == result.accountID; });
            if (shown == m_sections.end()) {
                added.append({result.accountID, result.accountName, found});
                continue;
            }
            mergeWindow(*shown, found, startDate, endDate);
        }
        insertNewSections(std::move(added));
        m_sections.removeIf([](const ORVSearchAccountResult& section) { return section.lineItems.isEmpty(); });
    };
    if (m_context)
        m_context->performBlockAndWait(merge);
    else
        merge();
}
