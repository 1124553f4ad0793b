/*
 * Answers, for one node of the budget tree, what was actually booked and what was budgeted in a
 * date range. Loading fills parallel lists of ids, dates and amounts in date order; a later
 * question about actual amounts is checked against the loaded range and, if it lies inside, is
 * answered from an index span found by binary search, otherwise line items are fetched afresh or
 * the caller gets no value. Budgeted amounts likewise come from budget items kept for the loaded
 * range, or from the budget itself. The deep variants add the children's answers to the node's
 * own. Positive amounts stand for expenses, and an absent amount is kept apart from zero. Const
 * methods also fill the cache, so a read can change shared state.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportLoading.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetScheduledEventMatching.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/DecimalBehavior.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The date is the transaction's, so a line item without a transaction counts as undated, just like
// one whose transaction has no date.
std::optional<orv::Date> reportNodeDate(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem->transaction();
    return transaction ? transaction->date() : std::nullopt;
}

// Missing parts count as absent: none only when both are none.
std::optional<orv::Decimal> reportNodeAdd(const std::optional<orv::Decimal>& a, const std::optional<orv::Decimal>& b)
{
    // The present operand is handed back unchanged, so none and 0 give 0, not none.
    if (!a)
        return b;
    if (!b)
        return a;
    return a->adding(*b);
}

} // namespace

ORVCAccountingBudgetReportDestinationAccount::ORVCAccountingBudgetReportDestinationAccount(std::shared_ptr<ORVCAccountingContext> context,
                                                                                           AccountRef account,
                                                                                           ORVCAccountingBudgetRef budget,
                                                                                           QList<AccountRef> sourceAccounts)
    : m_context(std::move(context)), m_account(std::move(account)), m_budget(std::move(budget)), m_sourceAccounts(std::move(sourceAccounts))
{
}

ORVCAccountingBudgetReportDestinationAccountRef
ORVCAccountingBudgetReportDestinationAccount::uncategorized(std::shared_ptr<ORVCAccountingContext> context, bool expense,
                                                            ORVCAccountingBudgetRef budget, QList<AccountRef> sourceAccounts)
{
    // The null account is what marks an uncategorized node; other methods test m_account to tell
    // the two kinds apart.
    auto node = std::make_shared<ORVCAccountingBudgetReportDestinationAccount>(std::move(context), nullptr, std::move(budget),
                                                                               std::move(sourceAccounts));
    // Decides which sign of amount belongs to the node, so it has to be set before anything is
    // loaded or fetched.
    node->m_uncategorizedExpense = expense;
    return node;
}

void ORVCAccountingBudgetReportDestinationAccount::setTags(const QList<ORVCAccountingTagRef>& tags)
{
    // The tags can be replaced without loading again: the cache holds line items regardless of
    // tags, and the filter is applied when they are read.
    m_tags.clear();
    m_tagIDs.clear();
    // Nulls and repeats are dropped, so A, null, A leaves A once. The list keeps the given order
    // for the tag summaries, the set serves the lookups in passesTags.
    for (const auto& tag : tags)
        if (tag && !m_tagIDs.contains(tag->uniqueID())) {
            m_tags.append(tag);
            m_tagIDs.insert(tag->uniqueID());
        }
}

// The direct children come first, then the descendants of each child in turn; the node itself is
// not included. With children B and C, where B has D and C has E, the result is B, C, D, E.
QList<ORVCAccountingBudgetReportDestinationAccountRef>
ORVCAccountingBudgetReportDestinationAccount::deepChildReportDestinationAccounts() const
{
    QList<Ref> all = m_children;
    for (const auto& child : m_children)
        all.append(child->deepChildReportDestinationAccounts());
    return all;
}

void ORVCAccountingBudgetReportDestinationAccount::addChildReportDestinationAccount(const Ref& child)
{
    if (!child)
        return;
    m_children.append(child);
    // The link back to the parent takes no part in ownership, while the parent's list shares
    // ownership of the child.
    child->m_parent = this;
}

// A node counts as its own ancestor: its own account's id gives true. An uncategorized node has no
// id to compare and can match only through its children.
bool ORVCAccountingBudgetReportDestinationAccount::isAncestorOfAccountWithID(const QString& accountID) const
{
    if (m_account && m_account->uniqueId() == accountID)
        return true;
    return std::any_of(m_children.begin(), m_children.end(), [&](const Ref& child) { return child->isAncestorOfAccountWithID(accountID); });
}

ORVCAccountingExchangeRateHandler ORVCAccountingBudgetReportDestinationAccount::exchangeRateHandler() const
{
    return orvcBudgetReportExchangeRateHandler();
}

// One common tag is enough: with tags A and B set, a line item tagged B and C passes and one
// tagged only C does not. This needs the line item object itself, which is why the totals made
// from stored amounts are used only without tags.
bool ORVCAccountingBudgetReportDestinationAccount::passesTags(const ORVCAccountingLineItem& lineItem) const
{
    if (m_tagIDs.isEmpty())
        return true;
    for (const auto& object : lineItem.tags())
        if (const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object); tag && m_tagIDs.contains(tag->uniqueID()))
            return true;
    return false;
}

// Zero lies on neither side; callers that want to keep zero amounts test for them separately.
bool ORVCAccountingBudgetReportDestinationAccount::isOnUncategorizedSide(const orv::Decimal& amount) const
{
    return m_uncategorizedExpense ? amount.sign() > 0 : amount.isNegative();
}

ORVCAccountingLineItemList ORVCAccountingBudgetReportDestinationAccount::fetchLineItems(const std::optional<orv::Date>& start,
                                                                                        const std::optional<orv::Date>& end,
                                                                                        bool forCache) const
{
    if (!m_context)
        return {};
    // An account node leaves the selection to the query; only the uncategorized nodes have to sort
    // the result by sign below.
    if (m_account)
        return lineItemsForAccount(*m_context, *m_account, start, end, std::nullopt, m_sourceAccounts, true);
    const auto moc = m_context->managedObjectContext();
    const auto loaded = moc ? orvcLoadBudgetReportLineItems(*moc, start, end, m_sourceAccounts, {}, true) : nullptr;
    ORVCAccountingLineItemList lineItems;
    if (!loaded)
        return lineItems;
    // The cache keeps zero amounts on the expense side; a fresh fetch drops them.
    const auto& all = loaded->withoutAccount;
    const ORVCAccountingLineItemList objects = all.objects(*moc);
    // Amounts and objects match by position, and the bound stops at the shorter list. With amounts
    // 12, -3 and 0, the expense node takes 12 and, for the cache, 0 as well, while the income node
    // takes -3.
    for (qsizetype i = 0; i < all.size() && i < objects.size(); ++i)
        if (const orv::Decimal& amount = all.amounts[i];
            isOnUncategorizedSide(amount) || (forCache && m_uncategorizedExpense && amount.isZero()))
            lineItems.append(objects[i]);
    return lineItems;
}

void ORVCAccountingBudgetReportDestinationAccount::LineItemGroup::append(std::shared_ptr<ORVCAccountingLineItem> lineItem, double date,
                                                                         const ORVCAccountingCurrency* currency)
{
    ids.append(lineItem->objectID());
    // An empty id holds the place, so that transactionIDs stays aligned with ids.
    transactionIDs.append(orv::ManagedObjectID());
    amounts.append(lineItem->accountAmount());
    // Moved only after the id and the amount have been read from it; earlier, those reads would go
    // through a null pointer.
    lineItems.append(std::move(lineItem));
    dates.append(date);
    currencies.append(currency);
}

// Adds stored values only and leaves lineItems as it is. A lineItems list shorter than ids is how
// objects() recognizes that the objects still have to be made.
void ORVCAccountingBudgetReportDestinationAccount::LineItemGroup::append(const orv::ManagedObjectID& id,
                                                                         const orv::ManagedObjectID& transactionID, double date,
                                                                         const orv::Decimal& amount, const ORVCAccountingCurrency* currency)
{
    ids.append(id);
    transactionIDs.append(transactionID);
    dates.append(date);
    amounts.append(amount);
    currencies.append(currency);
}

void ORVCAccountingBudgetReportDestinationAccount::LineItemGroup::appendFrom(const LineItemGroup& other, qsizetype i)
{
    ids.append(other.ids[i]);
    // The transaction ids and the objects may be missing in the source group, so they are copied
    // only where they exist; the other lists are expected to have an entry for each id.
    if (i < other.transactionIDs.size())
        transactionIDs.append(other.transactionIDs[i]);
    if (i < other.lineItems.size())
        lineItems.append(other.lineItems[i]);
    dates.append(other.dates[i]);
    amounts.append(other.amounts[i]);
    currencies.append(other.currencies[i]);
}

ORVCAccountingLineItemList ORVCAccountingBudgetReportDestinationAccount::LineItemGroup::objects(orv::ManagedObjectContext& context) const
{
    // Equal lengths mean that the objects came along with the ids. An empty group passes here too
    // and needs no context access.
    if (lineItems.size() == ids.size())
        return lineItems;
    // Made together, the faults load together when the first of them is read.
    ORVCAccountingLineItemList made;
    made.reserve(ids.size());
    // An object of another type becomes null instead of being left out, because callers pair the
    // result with amounts by position.
    for (const auto& object : context.objectsWithIDs(ids))
        made.append(std::dynamic_pointer_cast<ORVCAccountingLineItem>(object));
    return made;
}

// Replaces the cached lists together, since they share one index. The group must already be in
// ascending date order: cachedIndexRange searches the dates by bisection and would return wrong
// spans otherwise.
void ORVCAccountingBudgetReportDestinationAccount::cacheLineItems(const LineItemGroup& group)
{
    m_cachedLineItemIDs = group.ids;
    m_cachedTransactionIDs = group.transactionIDs;
    m_cachedLineItems = group.lineItems;
    m_heldTransactions.clear();
    m_cachedDates = group.dates;
    m_cachedAmounts = group.amounts;
    // The first currency stands for the whole group, and null stands for an empty one.
    m_cachedCurrency = group.currencies.isEmpty() ? nullptr : group.currencies.constFirst();
    // Currencies are compared by pointer. For two dollar entries and one euro entry this is true,
    // and totals then go through the line items and conversion instead of plain addition.
    m_cachedMixedCurrencies = std::any_of(group.currencies.cbegin(), group.currencies.cend(),
                                          [this](const ORVCAccountingCurrency* currency) { return currency != m_cachedCurrency; });
}

void ORVCAccountingBudgetReportDestinationAccount::takeLineItemsReadAsObjects() const
{
    // The result is stored in the shared load, so the first node that needs objects pays for the
    // read and the others reuse it.
    if (!m_loaded->objects)
        m_loaded->objects = m_loaded->readObjects();
    // When the read gives nothing, the cache keeps its gaps and cachedLineItems fills them from
    // the ids.
    if (!m_loaded->objects)
        return;
    const auto& read = m_account ? m_loaded->objects->byAccount.value(m_account.get()) : m_loaded->objects->withoutAccount;
    // Objects are matched by id, not by position. The list without accounts holds both signs, so
    // an uncategorized node finds entries there that belong to the other side; their ids have no
    // place here and they are skipped.
    QHash<orv::ManagedObjectID, qsizetype> places;
    places.reserve(m_cachedLineItemIDs.size());
    for (qsizetype i = 0; i < m_cachedLineItemIDs.size(); ++i)
        places.insert(m_cachedLineItemIDs[i], i);
    // Writes by index into m_cachedLineItems, which the caller must have resized to the number of
    // ids beforehand.
    for (const auto& lineItem : read.lineItems)
        if (const auto place = lineItem ? places.constFind(lineItem->objectID()) : places.cend(); place != places.cend())
            m_cachedLineItems[*place] = lineItem;
}

// Returns the whole cached list, not just the range: positions from first up to, but excluding,
// last are filled as far as possible, others may still be null. The indexes are those of
// cachedIndexRange, so callers keep to the span they asked for.
const ORVCAccountingLineItemList& ORVCAccountingBudgetReportDestinationAccount::cachedLineItems(qsizetype first, qsizetype last) const
{
    // Read from the stored values, the cache holds ids: the line items of the range asked for are
    // made as faults that load together when the first of them is read, and so are their
    // transactions (held here, so that each line item finds its own among them). What a caller
    // reads of them is read then, in one read for all; what it does not read is never read.
    if (m_cachedLineItems.size() != m_cachedLineItemIDs.size())
        m_cachedLineItems.resize(m_cachedLineItemIDs.size());
    // Reading whole objects at once is chosen when at least three quarters of the cache is wanted.
    // Of 100 cached line items, a span of 75 qualifies (300 >= 300) and one of 74 does not (296 <
    // 300).
    if (m_loaded && m_loaded->readObjects && last > first && 4 * (last - first) >= 3 * m_cachedLineItemIDs.size())
        takeLineItemsReadAsObjects();
    QList<qsizetype> places;
    QList<orv::ManagedObjectID> ids;
    QList<orv::ManagedObjectID> transactionIDs;
    // Only gaps are collected, and places remembers where each belongs. For the span 2 to 5 with
    // position 3 already made, places is 2, 4, and the second object made below goes to position
    // 4.
    for (qsizetype i = first; i < last; ++i)
        if (!m_cachedLineItems[i]) {
            places.append(i);
            ids.append(m_cachedLineItemIDs[i]);
            if (i < m_cachedTransactionIDs.size())
                transactionIDs.append(m_cachedTransactionIDs[i]);
        }
    const auto moc = m_context && !ids.isEmpty() ? m_context->managedObjectContext() : nullptr;
    // Reached when nothing is left to make or there is no store to make it from; in the latter
    // case nulls remain, and callers have to check for them.
    if (!moc)
        return m_cachedLineItems;
    // Added to those already held, since line items of ranges asked for earlier still rely on
    // their transactions.
    m_heldTransactions += moc->objectsWithIDs(transactionIDs);
    const QList<orv::ManagedObjectRef> made = moc->objectsWithIDs(ids);
    for (qsizetype i = 0; i < made.size() && i < places.size(); ++i)
        m_cachedLineItems[places[i]] = std::dynamic_pointer_cast<ORVCAccountingLineItem>(made[i]);
    return m_cachedLineItems;
}

void ORVCAccountingBudgetReportDestinationAccount::cacheBudgetDataFromDate(const std::optional<orv::Date>& start,
                                                                           const std::optional<orv::Date>& end,
                                                                           const QList<VersionRef>& versions,
                                                                           const ShouldCancel& shouldCancel,
                                                                           const std::shared_ptr<const LoadedLineItems>& loaded)
{
    // Asked before any member changes, so a cancelled node keeps its former range, line items and
    // versions as one consistent set. Returning here also skips the children.
    if (shouldCancel && shouldCancel())
        return;
    m_cachedStartDate = start;
    m_cachedEndDate = end;
    m_cachedVersions = versions;
    // These items were read for the previous range and must not answer for the new one.
    m_cachedBudgetItems.reset();
    m_loaded = loaded;
    m_heldCurrencies.clear();
    if (!loaded) {
        // Undated line items sort first in the register; they belong to no range. The currencies
        // are held while the cache compares with them.
        LineItemGroup group;
        for (const auto& lineItem : fetchLineItems(start, end, true)) {
            const auto date = reportNodeDate(lineItem);
            const auto currency = lineItem->accountCurrency();
            if (currency)
                m_heldCurrencies.insert(currency);
            // Minus infinity keeps the dates ascending with undated entries in front. A question
            // with a start date skips them; one without a start includes them.
            group.append(lineItem, date ? date->timeIntervalSinceReferenceDate() : -std::numeric_limits<double>::infinity(),
                         currency.get());
        }
        cacheLineItems(group);
    } else if (m_account) {
        // An account without line items gets an empty group and is still marked as cached, so
        // later questions inside the range need no fetch.
        cacheLineItems(loaded->byAccount.value(m_account.get()));
    } else {
        LineItemGroup side;
        const auto& all = loaded->withoutAccount;
        // The same choice by sign as in fetchLineItems for the cache, zero amounts on the expense
        // side included, so both ways of loading cache the same selection.
        for (qsizetype i = 0; i < all.size(); ++i)
            if (const orv::Decimal& amount = all.amounts[i]; isOnUncategorizedSide(amount) || (m_uncategorizedExpense && amount.isZero()))
                side.appendFrom(all, i);
        cacheLineItems(side);
    }
    // Needed because empty lists alone cannot tell a loaded node without line items from one that
    // was not loaded.
    m_cached = true;
    // The children get the same range and the same shared load, which the deep methods rely on to
    // answer a whole subtree from the cache.
    for (const auto& child : m_children)
        child->cacheBudgetDataFromDate(start, end, versions, shouldCancel, loaded);
}

QList<ORVCAccountingBudgetReportDestinationAccount::VersionRef>
ORVCAccountingBudgetReportDestinationAccount::scheduledTemplateSelectors() const
{
    // An empty list counts as not loaded, so a load that was given no versions leads to the
    // context being asked as well.
    if (!m_cachedVersions.isEmpty() || !m_context)
        return m_cachedVersions;
    const auto templates = templateContextExtension(*m_context);
    return templates ? templates->orderedScheduledTemplateSelectors() : QList<VersionRef>();
}

bool ORVCAccountingBudgetReportDestinationAccount::cacheCovers(const std::optional<orv::Date>& start,
                                                               const std::optional<orv::Date>& end) const
{
    if (!m_cached)
        return false;
    // An open bound of the cache covers any request, but an open request needs an open bound in
    // the cache. Loaded from January 1 to April 1, February 1 to April 1 is covered, while a
    // request without a start is not.
    const bool startInside = !m_cachedStartDate || (start && !(*start < *m_cachedStartDate));
    const bool endInside = !m_cachedEndDate || (end && !(*m_cachedEndDate < *end));
    return startInside && endInside;
}

// Gives a half-open span of indexes. For dates on days 1, 3, 3, 7, a start on day 3 and an end on
// day 7 give {1, 3}: both entries of day 3, without day 7.
std::pair<qsizetype, qsizetype> ORVCAccountingBudgetReportDestinationAccount::cachedIndexRange(const std::optional<orv::Date>& start,
                                                                                               const std::optional<orv::Date>& end) const
{
    // The cache is in date order: find the first on or after the start, stop at the end.
    const auto first = start ? std::lower_bound(m_cachedDates.cbegin(), m_cachedDates.cend(), start->timeIntervalSinceReferenceDate())
                             : m_cachedDates.cbegin();
    // Searching from first onward makes an end before the start yield an empty span instead of a
    // negative one.
    const auto last = end ? std::lower_bound(first, m_cachedDates.cend(), end->timeIntervalSinceReferenceDate()) : m_cachedDates.cend();
    return {first - m_cachedDates.cbegin(), last - m_cachedDates.cbegin()};
}

ORVCAccountingLineItemList ORVCAccountingBudgetReportDestinationAccount::lineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                                                const std::optional<orv::Date>& end) const
{
    ORVCAccountingLineItemList found;
    if (!cacheCovers(start, end)) {
        // A fresh fetch keeps what the cached path keeps, tags included, so a report answers the
        // same whether it was loaded or not.
        found = fetchLineItems(start, end, false);
        if (!m_tagIDs.isEmpty())
            found.removeIf([this](const auto& lineItem) { return !passesTags(*lineItem); });
        return found;
    }
    const auto [first, last] = cachedIndexRange(start, end);
    const ORVCAccountingLineItemList& cached = cachedLineItems(first, last);
    // A null entry is one whose object could not be made, and it is left out; the tags are tested
    // here because the cache is filled without regard to them.
    for (qsizetype i = first; i < last && i < cached.size(); ++i)
        if (cached[i] && passesTags(*cached[i]))
            found.append(cached[i]);
    return found;
}

// The node's own line items come first and then each child's subtree, so the result is in date
// order only within one node.
ORVCAccountingLineItemList
ORVCAccountingBudgetReportDestinationAccount::deepLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                         const std::optional<orv::Date>& end) const
{
    ORVCAccountingLineItemList all = lineItemsFromStartDate(start, end);
    for (const auto& child : m_children)
        all.append(child->deepLineItemsFromStartDate(start, end));
    return all;
}

// None means that the range holds no line items, which is not the same as a total of zero: 5 and
// -5 give 0, an empty range gives none. Without a currency, the stored amounts are added in the
// one currency they share.
std::optional<orv::Decimal>
ORVCAccountingBudgetReportDestinationAccount::totalActualAmountFromStartDate(orv::Date start, orv::Date end,
                                                                             const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    // From the cache, amounts of one currency add up as they were read at loading.
    if (cacheCovers(start, end) && m_tagIDs.isEmpty() && !m_cachedMixedCurrencies && (!currency || currency.get() == m_cachedCurrency)) {
        const auto [first, last] = cachedIndexRange(start, end);
        if (first == last)
            return std::nullopt;
        orv::Decimal total;
        for (qsizetype i = first; i < last; ++i)
            total = total.adding(m_cachedAmounts[i]);
        return total;
    }
    // Taken for uncovered ranges, tags, mixed currencies or another target currency. An empty
    // cache also comes here when a currency is given, and ends as none just the same.
    const auto lineItems = lineItemsFromStartDate(start, end);
    if (lineItems.isEmpty())
        return std::nullopt;
    return totalForLineItems(lineItems, currency, ORVCAccountingSumAll, exchangeRateHandler());
}

// Has no fallback: none means that the cache cannot answer and the caller needs another way. A
// covered range without line items gives zero for both sides instead.
std::optional<ORVCAccountingBudgetReportDestinationAccount::SideTotals>
ORVCAccountingBudgetReportDestinationAccount::cachedSideTotalsFromStartDate(orv::Date start, orv::Date end,
                                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!cacheCovers(start, end) || !m_tagIDs.isEmpty() || m_cachedMixedCurrencies || (currency && currency.get() != m_cachedCurrency))
        return std::nullopt;
    const auto [first, last] = cachedIndexRange(start, end);
    SideTotals totals;
    orv::Error failure;
    for (qsizetype i = first; i < last; ++i) {
        const orv::Decimal& amount = m_cachedAmounts[i];
        // Decreases stay negative: -4, 10, 0 and -1 give decreases of -5 and increases of 10.
        if (amount.sign() < 0)
            totals.decreases = totals.decreases.adding(amount, nullptr, &failure);
        else if (amount.sign() > 0)
            totals.increases = totals.increases.adding(amount, nullptr, &failure);
    }
    return totals;
}

// None results only when neither the node nor any descendant has an amount; a single present
// amount is enough for a total.
std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::deepTotalActualAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    auto total = totalActualAmountFromStartDate(start, end, currency);
    for (const auto& child : m_children)
        total = reportNodeAdd(total, child->deepTotalActualAmountFromStartDate(start, end, currency));
    return total;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::totalExpectedUnscheduledAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    // Budget items are looked up by account, so an uncategorized node has no expectation here.
    if (!m_account || !m_budget)
        return std::nullopt;
    const QString accountID = m_account->uniqueId();
    std::optional<orv::Decimal> amount;
    if (cacheCovers(start, end)) {
        // The items of the loaded range, read once; later changes wait for the next load.
        if (!m_cachedBudgetItems)
            m_cachedBudgetItems = m_budget->budgetItemsWithAccountID(accountID, m_cachedStartDate, m_cachedEndDate);
        orv::Date current = start;
        ORVCAccountingBudgetItemRef previous;
        // Reads current by reference as the start of the piece, so it has to be called before
        // current is moved on.
        const auto add = [&](const ORVCAccountingBudgetItemRef& item, orv::Date to) {
            amount = reportNodeAdd(amount, item->budgetedAmountFromDate(current, to, nullptr));
        };
        // Splits the range wherever another item takes over, which requires ascending effective
        // dates. For January 1 to April 1 and items effective December 1 and February 15, the
        // first counts from January 1 to February 15 and the second from there to April 1. Of
        // several items effective by the start, only the last one counts.
        for (const auto& item : *m_cachedBudgetItems) {
            const orv::Date effective = item->effectiveDate();
            if (previous && current < effective) {
                // An item that takes effect after the range must not stretch the piece beyond it;
                // current then equals end and the loop stops.
                const orv::Date pieceEnd = std::min(end, effective);
                add(previous, pieceEnd);
                current = pieceEnd;
                previous.reset();
            }
            if (!(current < end))
                break;
            previous = item;
        }
        if (previous && current < end)
            add(previous, end);
        // Rounded once, after the pieces are added. At two decimal places, two pieces of 3.336
        // give 6.67, whereas rounding each of them first would give 6.68.
        const auto rounding = m_budget->roundingBehavior();
        if (amount && rounding)
            amount = amount->rounded(rounding.get());
    } else {
        amount = m_budget->budgetedAmountForAccountID(accountID, start, end);
    }
    // A budgeted zero is reported as none, so callers see no difference between a zero budget and
    // a missing one.
    if (!amount || amount->isZero())
        return std::nullopt;
    // Budgets store expenses negative; a node's expectations carry the line items' sign.
    const auto converted = orvcBudgetReportConvertedAmount(amount->negated(), m_budget->currency(), currency);
    // Covers a conversion that gives no amount as well as one whose result is zero.
    if (!converted || converted->isZero())
        return std::nullopt;
    return converted;
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::deepTotalExpectedUnscheduledAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    auto total = totalExpectedUnscheduledAmountFromStartDate(start, end, currency);
    for (const auto& child : m_children)
        total = reportNodeAdd(total, child->deepTotalExpectedUnscheduledAmountFromStartDate(start, end, currency));
    return total;
}

std::optional<orv::Decimal>
ORVCAccountingBudgetReportDestinationAccount::cashFlowBalanceByDate(orv::Date date,
                                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto cashFlow = m_budget ? m_budget->cashFlowBudget() : nullptr;
    const auto started = cashFlow ? cashFlow->cashFlowStartDate() : std::nullopt;
    // There is no balance before envelope budgeting has started, nor for an uncategorized node,
    // which has no account to find an envelope by.
    if (!started || !m_account || date < *started)
        return std::nullopt;
    const auto envelope = cashFlow->findOrCreateCashFlowCategory(m_account->uniqueId(), false);
    // A missing envelope counts as nothing reserved, so the balance then becomes the negative of
    // what was spent.
    const auto reserved =
        orvcBudgetReportConvertedAmount(envelope ? envelope->cashReservedByDate(date) : orv::Decimal(), m_budget->currency(), currency);
    if (!reserved)
        return std::nullopt;
    // Spending counts from the first day of envelope budgeting, with the date itself excluded.
    // With 300 reserved and 120 spent, 180 remains; spending 350 would leave -50.
    const orv::Decimal spent = totalActualAmountFromStartDate(*started, date, currency).value_or(orv::Decimal());
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    return reserved->subtracting(spent, rounding.get());
}

// A missing budget, account or envelope gives an empty list, so callers cannot tell these cases
// from an envelope without entries in the range.
QList<ORVCAccountingCashFlowLineItemRef>
ORVCAccountingBudgetReportDestinationAccount::cashFlowLineItemsFromStartDate(const std::optional<orv::Date>& start,
                                                                             const std::optional<orv::Date>& end) const
{
    const auto cashFlow = m_budget && m_account ? m_budget->cashFlowBudget() : nullptr;
    const auto envelope = cashFlow ? cashFlow->findOrCreateCashFlowCategory(m_account->uniqueId(), false) : nullptr;
    return envelope ? envelope->orderedCashFlowLineItemsFromStartDate(start, end) : QList<ORVCAccountingCashFlowLineItemRef>();
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::totalExpectedAmountFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    const auto total = reportNodeAdd(totalExpectedScheduledAmountFromStartDate(start, end, currency),
                                     totalExpectedUnscheduledAmountFromStartDate(start, end, currency));
    // Without a currency there is no rounding behavior, and the sum is returned as it is.
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    return total && rounding ? std::optional(total->rounded(rounding.get())) : total;
}

QList<ORVCAccountingTagSummaryRef>
ORVCAccountingBudgetReportDestinationAccount::tagSummariesFromStartDate(orv::Date start, orv::Date end, bool disjoint,
                                                                        const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    // The line items are already filtered by the same tags, so with tags set only items carrying
    // at least one of them reach the summaries.
    return tagSummariesForLineItems(lineItemsFromStartDate(start, end), m_tags, disjoint, currency, exchangeRateHandler());
}

std::optional<orv::Decimal>
ORVCAccountingBudgetReportDestinationAccount::cashFlowTargetBalanceByDate(orv::Date date, orv::CalendarUnit granularity,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!m_context)
        return std::nullopt;
    const orv::Calendar calendar = m_context->contextCalendar();
    const auto yearEnd = calendar.dateByAddingUnit(orv::CalendarUnitYear, 1, date);
    if (!yearEnd)
        return std::nullopt;
    // A granularity that does not fit into the year leaves no period to divide the year by.
    const double counted = orvfCountOfCalendarUnit(calendar, granularity, date, *yearEnd);
    // The finite check comes first because converting an infinite or undefined double to an
    // integer has no defined result. Partial periods are cut off: 365 days hold 52.14 weeks, which
    // makes 52 periods.
    const qint64 periods = std::isfinite(counted) ? qint64(std::trunc(counted)) : 0;
    if (periods <= 0)
        return std::nullopt;
    const orv::Decimal yearExpected = totalExpectedAmountFromStartDate(date, *yearEnd, currency).value_or(orv::Decimal());
    const orv::Decimal share = yearExpected.dividing(orv::Decimal(periods));
    // Funding so far minus spending so far, period by period; the lowest point (never above zero)
    // decides how much must be held on the date for the envelope to keep one share.
    orv::Decimal spent;
    orv::Decimal balance;
    orv::Decimal lowest;
    orv::Date periodStart = date;
    // With four periods and 1200 expected, the share is 300. If the 1200 falls due in the last
    // period, the balances are 300, 600, 900, 0, the lowest stays 0 and the result is 300. If it
    // falls due in the first, they are -900, -600, -300, 0, the lowest is -900 and the result is
    // 1200.
    for (qint64 k = 0; k < periods; ++k) {
        // Counted from the date itself, not from the previous end, so shortened months do not
        // shift later ones: monthly steps from January 31 reach March 31 again after the end of
        // February.
        const auto periodEnd = calendar.dateByAddingUnit(granularity, k + 1, date);
        if (!periodEnd)
            return std::nullopt;
        // Despite its name this is a running negative: expected expenses lower it and expected
        // income raises it.
        spent = spent.subtracting(totalExpectedAmountFromStartDate(periodStart, *periodEnd, currency).value_or(orv::Decimal()));
        balance = spent.adding(share.multiplying(orv::Decimal(k + 1)));
        if (balance < lowest)
            lowest = balance;
        periodStart = *periodEnd;
    }
    const auto rounding = currency ? orvcRoundingBehavior(currency) : nullptr;
    // The final balance, less the lowest point, plus one share; only this last step is rounded.
    return balance.subtracting(lowest.subtracting(share), rounding.get());
}

std::optional<orv::Decimal> ORVCAccountingBudgetReportDestinationAccount::totalAmountOfLineItemsMatchedToExpectedScheduledEvents(
    const ORVCAccountingLineItemList& lineItems, const QList<EventRef>& events, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    std::optional<std::optional<orv::Decimal>>* unmatchedAmount) const
{
    // Without a context there is no calendar to match by, and unmatchedAmount is left unwritten.
    if (!m_context)
        return std::nullopt;
    return orvcTotalAmountOfLineItemsMatchedToExpectedScheduledEvents(lineItems, events, m_context->contextCalendar(),
                                                                      {currency, exchangeRateHandler()}, unmatchedAmount);
}

bool ORVCAccountingBudgetReportDestinationAccount::shouldReportAsExpenseFromStartDate(
    orv::Date start, orv::Date end, const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    if (!m_account)
        return m_uncategorizedExpense;
    const bool liability = m_account->liability();
    // For accounts off the balance sheet the account's own flag decides, whatever the amounts are.
    // A balance sheet account can be paid into or drawn from, so the range's amounts decide below.
    if (m_account->accountKind() != ORVCAccountKindBalanceSheet)
        return liability;
    const auto expected = reportNodeAdd(totalExpectedScheduledAmountFromStartDate(start, end, currency),
                                        totalExpectedUnscheduledAmountFromStartDate(start, end, currency))
                              .value_or(orv::Decimal());
    // Expectations take precedence over actual amounts: 200 expected with -50 booked is still
    // reported as an expense.
    if (!expected.isZero())
        return expected.sign() > 0;
    const auto actual = totalActualAmountFromStartDate(start, end, currency);
    // The flag decides only when there are no line items; an actual total of exactly 0 gives
    // false.
    return actual ? actual->sign() > 0 : liability;
}
