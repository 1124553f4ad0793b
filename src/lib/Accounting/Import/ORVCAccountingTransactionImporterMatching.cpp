// Recognition of foreign transactions among the line items already in the import account: first
// by identifying data (the source identifier, the data source's own lookup, the check number),
// then by amount and date, where foreign transactions of one amount compete for the line items of
// that amount. Sorts are stable with strict orderings, so one input always gives the same pairs.

#include "Accounting/Import/ORVCAccountingTransactionImporter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr double kMatchingWeek = 604800.0;

std::optional<orv::Date> matchingTransactionDate(const ORVCAccountingLineItem& lineItem)
{
    const auto transaction = lineItem.transaction();
    return transaction ? transaction->date() : std::nullopt;
}

// A line item that an earlier import of this kind already owns for good.
bool matchingHeldByFinalSource(const ORVCAccountingLineItem& lineItem, const QString& sourceType)
{
    const auto source = lineItem.sourceForType(sourceType);
    return source && !source->sourceIdentifier().isEmpty() && source->permanent();
}

// Ascending by the date of the line item's transaction; a pair without one first.
bool matchingEarlierMatchedDate(const ORVCAccountingImportMatchPair& a, const ORVCAccountingImportMatchPair& b)
{
    if (!a.matchedDate() || !b.matchedDate())
        return !a.matchedDate() && b.matchedDate();
    return *a.matchedDate() < *b.matchedDate();
}

ORVCAccountingImportMatchPairs matchingSortedByMatchedDate(ORVCAccountingImportMatchPairs pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), matchingEarlierMatchedDate);
    return pairs;
}

// What the scoring of one candidate needs, read once.
struct MatchingCandidate {
    ORVCAccountingLineItemRef lineItem;
    orv::Decimal accountAmount;
    std::optional<orv::Date> date;
    bool heldByFinalSource = false;
};

// One scored candidate of a foreign transaction: the line item as an index, and the score.
struct MatchingEntry {
    qsizetype lineItem = 0;
    double score = 0;
};

// The assignment of line items to foreign transactions over indices: every line item to at most
// one transaction. A first pass gives each list (in map order) its best free line item; lists
// that find none wait on a stack. A waiting list, taken from the top, displaces the holder of the
// first line item (in date order) that it scores strictly lower on, the loser going to the bottom
// of the stack; otherwise it takes its first free line item in date order, or stays unmatched.
// Each displacement lowers the score held by one line item, so the loop ends.
class MatchingAssignment {
public:
    // Slot = (list, entry in that list).
    using Slot = std::pair<qsizetype, qsizetype>;

    // With `listsInScoreOrder` each list's first free entry is its best; without it the lists are
    // in any order and the best free entry is the one of lowest (score, position).
    MatchingAssignment(const std::vector<std::optional<orv::Date>>& lineItemDates, bool listsInScoreOrder)
        : m_listsInScoreOrder(listsInScoreOrder)
    {
        // Dense ranks: equal dates rank equal, a missing date first.
        std::vector<size_t> order(lineItemDates.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (!lineItemDates[a] || !lineItemDates[b])
                return !lineItemDates[a] && lineItemDates[b];
            return *lineItemDates[a] < *lineItemDates[b];
        });
        m_dateRank.assign(lineItemDates.size(), 0);
        qsizetype rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && lineItemDates[order[i]] != lineItemDates[order[i - 1]])
                ++rank;
            m_dateRank[order[i]] = rank;
        }
        m_holder.assign(lineItemDates.size(), -1);
    }

    // The next list of the map.
    void addList(std::vector<MatchingEntry> entries) { m_lists.push_back(std::move(entries)); }
    const MatchingEntry& entry(qsizetype list, qsizetype index) const { return m_lists[size_t(list)][size_t(index)]; }

    // The assigned slots, in the order they were first taken (a displacement takes the loser's place).
    std::vector<Slot> assign()
    {
        std::deque<qsizetype> waiting;
        for (qsizetype list = 0; list < qsizetype(m_lists.size()); ++list) {
            const qsizetype free = bestFreeEntry(list);
            if (free >= 0)
                take(list, free);
            else if (!m_lists[size_t(list)].empty())
                waiting.push_back(list);
        }
        while (!waiting.empty()) {
            const qsizetype list = waiting.back();
            waiting.pop_back();
            const auto& entries = m_lists[size_t(list)];
            bool displaced = false;
            qsizetype firstFree = -1;
            for (const qsizetype index : datedOrder(list)) {
                const MatchingEntry& candidate = entries[size_t(index)];
                const qsizetype holder = m_holder[size_t(candidate.lineItem)];
                if (holder < 0) {
                    if (firstFree < 0)
                        firstFree = index;
                    continue;
                }
                Slot& held = m_assigned[size_t(holder)];
                if (candidate.score < entry(held.first, held.second).score) {
                    waiting.push_front(held.first);
                    held = {list, index};
                    displaced = true;
                    break;
                }
            }
            if (!displaced && firstFree >= 0)
                take(list, firstFree);
        }
        return m_assigned;
    }

private:
    // Whether entry a of the list comes before entry b in its score order.
    bool scoresBefore(const std::vector<MatchingEntry>& entries, qsizetype a, qsizetype b) const
    {
        if (m_listsInScoreOrder)
            return a < b;
        const double scoreA = entries[size_t(a)].score;
        const double scoreB = entries[size_t(b)].score;
        return scoreA < scoreB || (scoreA == scoreB && a < b);
    }

    qsizetype bestFreeEntry(qsizetype list) const
    {
        const auto& entries = m_lists[size_t(list)];
        qsizetype best = -1;
        for (qsizetype index = 0; index < qsizetype(entries.size()); ++index) {
            if (m_holder[size_t(entries[size_t(index)].lineItem)] >= 0)
                continue;
            if (m_listsInScoreOrder)
                return index;
            if (best < 0 || scoresBefore(entries, index, best))
                best = index;
        }
        return best;
    }

    void take(qsizetype list, qsizetype index)
    {
        m_holder[size_t(entry(list, index).lineItem)] = qsizetype(m_assigned.size());
        m_assigned.push_back({list, index});
    }

    // The list's entries by the date of their line items (equal dates in score order), sorted once.
    const std::vector<qsizetype>& datedOrder(qsizetype list)
    {
        auto found = m_datedOrder.find(list);
        if (found != m_datedOrder.end())
            return found->second;
        const auto& entries = m_lists[size_t(list)];
        std::vector<qsizetype> order(entries.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const qsizetype rankA = m_dateRank[size_t(entries[size_t(a)].lineItem)];
            const qsizetype rankB = m_dateRank[size_t(entries[size_t(b)].lineItem)];
            return rankA < rankB || (rankA == rankB && scoresBefore(entries, a, b));
        });
        return m_datedOrder.emplace(list, std::move(order)).first->second;
    }

    bool m_listsInScoreOrder = true;
    std::vector<std::vector<MatchingEntry>> m_lists;
    std::vector<qsizetype> m_dateRank;
    std::vector<qsizetype> m_holder; // line item → index into m_assigned, or -1
    std::vector<Slot> m_assigned;
    std::map<qsizetype, std::vector<qsizetype>> m_datedOrder;
};

} // namespace

double ORVCAccountingTransactionImporter::matchScoreForInterval(double seconds)
{
    const double distance = std::fabs(seconds);
    if (distance > kMatchingWeek)
        return ORVCAccountingImportMatchPair::noMatchScore;
    const double fraction = distance / kMatchingWeek;
    const double value = seconds >= 0 ? fraction : 1.0 + fraction;
    const double half = value * 0.5;
    return half * half;
}

double ORVCAccountingTransactionImporter::matchScoreForTransactionToImport(const Object& transaction, const LineItemRef& lineItem)
{
    if (!lineItem)
        return ORVCAccountingImportMatchPair::noMatchScore;
    const Amount amount = amountForTransaction(transaction);
    if (!amount || amount->isNaN() || *amount != lineItem->accountAmount())
        return ORVCAccountingImportMatchPair::noMatchScore;
    if (matchingHeldByFinalSource(*lineItem, m_sourceType))
        return ORVCAccountingImportMatchPair::noMatchScore;
    const OptionalDate date = dateForTransaction(transaction);
    const OptionalDate recorded = matchingTransactionDate(*lineItem);
    if (!date || !recorded)
        return ORVCAccountingImportMatchPair::noMatchScore;
    return matchScoreForInterval(date->timeIntervalSince(*recorded));
}

QSet<ORVCAccountingTransactionImporter::Object>
ORVCAccountingTransactionImporter::matchTransactionsUsingIdentifingData(const ObjectList& transactions)
{
    QSet<Object> matched;
    if (!m_primaryAccount)
        return matched;
    // The last source of each identifier, in one fetch for the batch. A batch holds each identifier
    // once, so a match recorded on the way cannot change what a later transaction would find.
    QStringList identifiers;
    identifiers.reserve(transactions.size());
    for (const Object& transaction : transactions)
        identifiers.append(sourceIdentifierForTransaction(transaction));
    QHash<QString, SourceRef> lastSourceOf;
    const auto fetched = lineItemSourcesForTypeSourceIdentifiers(*m_primaryAccount, m_sourceType, identifiers);
    for (const auto& source : fetched.value_or(ORVCAccountingLineItemSourceList{}))
        lastSourceOf.insert(source->sourceIdentifier(), source);
    // Each recognised line item is compared with its transaction: both are read for the whole
    // batch in one read per level and held while the batch is recognised, instead of one read
    // per object as each is first used.
    QList<orv::ManagedObjectRef> heldLineItems;
    if (const auto context = m_primaryAccount->managedObjectContext(); context && !lastSourceOf.isEmpty()) {
        QList<orv::ManagedObjectRef> sources;
        sources.reserve(lastSourceOf.size());
        for (const auto& source : std::as_const(lastSourceOf))
            sources.append(source);
        heldLineItems = context->prefetchRelationships(sources, {QStringLiteral("pLineItem.pTransaction")});
    }
    for (qsizetype row = 0; row < transactions.size(); ++row) {
        const Object& transaction = transactions[row];
        const QString& identifier = identifiers[row];
        SourceRef source;
        if (!identifier.isEmpty()) {
            if (fetched) {
                source = lastSourceOf.value(identifier);
            } else if (const auto sources = lineItemSourcesForTypeSourceIdentifier(*m_primaryAccount, m_sourceType, identifier);
                       sources && !sources->isEmpty()) {
                source = sources->last();
            }
        }
        if (source) {
            processMatchedLineItem(source->lineItem(), source, transaction, 2);
            matched.insert(transaction);
        } else if (const LineItemRef lineItem = findMatchingLineItemForTransaction(transaction)) {
            processMatchedLineItem(lineItem, nullptr, transaction, 2);
            matched.insert(transaction);
        } else if (const auto number = transactionNumberForTransaction(transaction)) {
            const Amount amount = amountForTransaction(transaction);
            const OptionalDate date = dateForTransaction(transaction);
            LineItemRef best;
            double bestDistance = 0;
            for (const auto& lineItem : orderedLineItemsForTransactionNumber(*m_primaryAccount, *number)) {
                if (matchingHeldByFinalSource(*lineItem, m_sourceType) || !amount || lineItem->accountAmount() != *amount)
                    continue;
                const OptionalDate recorded = matchingTransactionDate(*lineItem);
                const double distance = date && recorded ? std::fabs(date->timeIntervalSince(*recorded)) : HUGE_VAL;
                // However far: the nearest wins, the later one in the account's order on a tie.
                if (!best || distance <= bestDistance) {
                    best = lineItem;
                    bestDistance = distance;
                }
            }
            if (best) {
                processMatchedLineItem(best, best->sourceForType(m_sourceType), transaction, 2);
                matched.insert(transaction);
            }
        }
        if (shouldCancel())
            return matched;
    }
    return matched;
}

QSet<ORVCAccountingTransactionImporter::Object> ORVCAccountingTransactionImporter::matchTransactions(const ObjectList& transactions,
                                                                                                     const OptionalDate& startDate,
                                                                                                     const OptionalDate& endDate)
{
    QSet<Object> matched;
    if (!m_primaryAccount || transactions.isEmpty())
        return matched;
    const std::optional<orv::Date> from = startDate ? std::optional(startDate->addingTimeInterval(-kMatchingWeek)) : std::nullopt;
    // The register's end is exclusive; a line item exactly a week after the end still scores.
    const std::optional<orv::Date> to = endDate ? std::optional(endDate->addingTimeInterval(kMatchingWeek + 1.0)) : std::nullopt;
    const auto candidates = orderedLineItemsBetweenStartDate(*m_primaryAccount, from, to, std::nullopt, true);

    // Groups of foreign transactions by amount, in the order their amounts first appear.
    std::map<orv::Decimal, qsizetype> groupOfAmount;
    QList<std::pair<orv::Decimal, ObjectList>> groups;
    for (const Object& transaction : transactions) {
        const Amount amount = amountForTransaction(transaction);
        if (!amount || amount->isNaN())
            continue; // cannot be grouped; it is written as new
        const auto [position, inserted] = groupOfAmount.try_emplace(*amount, groups.size());
        if (inserted)
            groups.append({*amount, {}});
        groups[position->second].second.append(transaction);
    }
    std::map<orv::Decimal, QList<LineItemRef>> candidatesOfAmount;
    for (const auto& candidate : candidates) {
        const auto group = groupOfAmount.find(candidate->accountAmount());
        if (group != groupOfAmount.end())
            candidatesOfAmount[group->first].append(candidate);
    }
    for (const auto& [amount, group] : groups) {
        const auto found = candidatesOfAmount.find(amount);
        if (found == candidatesOfAmount.end())
            continue;
        for (const auto& pair : bestMatchForTransactionsToImport(group, found->second)) {
            processMatchedLineItem(pair.matchedLineItem(), pair.matchedLineItem()->sourceForType(m_sourceType), pair.transactionToImport(),
                                   2);
            matched.insert(pair.transactionToImport());
        }
    }
    return matched;
}

ORVCAccountingImportMatchPairs ORVCAccountingTransactionImporter::bestMatchForTransactionsToImport(const ObjectList& transactions,
                                                                                                   const QList<LineItemRef>& lineItems)
{
    std::vector<MatchingCandidate> candidates;
    candidates.reserve(size_t(lineItems.size()));
    for (const auto& lineItem : lineItems)
        if (lineItem)
            candidates.push_back({lineItem, lineItem->accountAmount(), matchingTransactionDate(*lineItem),
                                  matchingHeldByFinalSource(*lineItem, m_sourceType)});
    std::vector<std::optional<orv::Date>> candidateDates;
    candidateDates.reserve(candidates.size());
    for (const MatchingCandidate& candidate : candidates)
        candidateDates.push_back(candidate.date);

    struct Foreign {
        Object transaction;
        OptionalDate date;
        Amount amount;
    };
    std::vector<Foreign> foreign;
    foreign.reserve(size_t(transactions.size()));
    for (const Object& transaction : transactions)
        foreign.push_back({transaction, dateForTransaction(transaction), amountForTransaction(transaction)});
    // Newest first; transactions without a date after all dated ones.
    std::stable_sort(foreign.begin(), foreign.end(), [](const Foreign& a, const Foreign& b) {
        if (!a.date || !b.date)
            return a.date && !b.date;
        return *a.date > *b.date;
    });

    // The import map, as indices into the candidates.
    MatchingAssignment assignment(candidateDates, false);
    // The candidates a row may score against (amount equal, dated, not owned), worked out once
    // per amount: a group usually shares one.
    Amount eligibleAmount;
    std::vector<size_t> eligible;
    std::vector<double> eligibleSeconds;
    for (const Foreign& row : foreign) {
        std::vector<MatchingEntry> entries;
        if (row.amount && !row.amount->isNaN() && row.date) {
            if (!eligibleAmount || *eligibleAmount != *row.amount) {
                eligibleAmount = row.amount;
                eligible.clear();
                eligibleSeconds.clear();
                for (size_t index = 0; index < candidates.size(); ++index) {
                    const MatchingCandidate& candidate = candidates[index];
                    if (!candidate.heldByFinalSource && candidate.date && candidate.accountAmount == *row.amount) {
                        eligible.push_back(index);
                        eligibleSeconds.push_back(candidate.date->timeIntervalSinceReferenceDate());
                    }
                }
            }
            entries.reserve(eligible.size());
            const double seconds = row.date->timeIntervalSinceReferenceDate();
            for (size_t i = 0; i < eligible.size(); ++i) {
                const double score = matchScoreForInterval(seconds - eligibleSeconds[i]);
                if (score < ORVCAccountingImportMatchPair::noMatchScore)
                    entries.push_back({qsizetype(eligible[i]), score});
            }
        }
        // In the account's order; the assignment reads them by (score, position), which is the
        // stable sort by score.
        assignment.addList(std::move(entries));
    }
    ORVCAccountingImportMatchPairs pairs;
    for (const auto& [list, entry] : assignment.assign()) {
        const MatchingEntry& chosen = assignment.entry(list, entry);
        const MatchingCandidate& candidate = candidates[size_t(chosen.lineItem)];
        pairs.append(ORVCAccountingImportMatchPair(foreign[size_t(list)].transaction, candidate.lineItem, chosen.score, candidate.date));
    }
    return matchingSortedByMatchedDate(pairs);
}

ORVCAccountingImportMatchPairs ORVCAccountingTransactionImporter::bestMatchForImportMap(const ORVCAccountingImportMap& importMap)
{
    // Line items as indices, with the dates their pairs carry.
    QHash<const ORVCAccountingLineItem*, qsizetype> indexOf;
    std::vector<std::optional<orv::Date>> dates;
    std::vector<std::vector<MatchingEntry>> lists;
    lists.reserve(size_t(importMap.size()));
    for (const auto& pairs : importMap) {
        std::vector<MatchingEntry> entries;
        entries.reserve(size_t(pairs.size()));
        for (const auto& pair : pairs) {
            auto position = indexOf.constFind(pair.matchedLineItem().get());
            if (position == indexOf.constEnd()) {
                position = indexOf.insert(pair.matchedLineItem().get(), qsizetype(dates.size()));
                dates.push_back(pair.matchedDate());
            }
            entries.push_back({*position, pair.matchScore()});
        }
        lists.push_back(std::move(entries));
    }
    MatchingAssignment assignment(dates, true);
    for (auto& entries : lists)
        assignment.addList(std::move(entries));
    ORVCAccountingImportMatchPairs assigned;
    for (const auto& [list, entry] : assignment.assign())
        assigned.append(importMap[list][entry]);
    return matchingSortedByMatchedDate(assigned);
}
