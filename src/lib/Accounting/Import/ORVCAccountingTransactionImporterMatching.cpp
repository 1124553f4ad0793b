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

// ---- The run's index of sources by identifier ----
//
// Every read of the batch's sources overlays the context's unsaved changes, which in a long run
// are mostly what the run itself wrote, so a download of many batches paid for its earlier
// batches again in each later one. Once a run has recorded enough sources it reads the account's
// sources of its kind once, by identifier in fetch order, and from then on adds each source it
// records, updates or brings along with a transfer partner: within a run the importer is what
// gives the import account sources of its kind. A source is answered only while it still meets
// the read's conditions (not deleted, of the kind, with the identifier, on a live line item of
// the import account), the last such one of its identifier, so one deleted, moved away or given
// another identifier on the way drops out as it would from a read.

void ORVCAccountingTransactionImporter::beginRunReads()
{
    endRunReads();
    m_inRun = true;
}

void ORVCAccountingTransactionImporter::endRunReads()
{
    m_inRun = false;
    m_runRecordedSources = 0;
    m_runSourcesByIdentifier.reset();
    m_transferCandidates.reset();
    m_runRegister.reset();
    m_runOpenLineItems.clear();
    m_runOpenLineItemSet.clear();
}

void ORVCAccountingTransactionImporter::noteRecordedSource(const SourceRef& source)
{
    if (!m_inRun || !source)
        return;
    if (!m_runSourcesByIdentifier) {
        ++m_runRecordedSources;
        return;
    }
    const QString identifier = source->sourceIdentifier();
    if (identifier.isEmpty())
        return;
    QList<SourceRef>& sources = (*m_runSourcesByIdentifier)[identifier];
    if (!sources.contains(source))
        sources.append(source);
}

std::optional<QHash<QString, ORVCAccountingTransactionImporter::SourceRef>>
ORVCAccountingTransactionImporter::lastSourcesFromRunIndex(const QStringList& identifiers)
{
    if (!m_inRun || !m_primaryAccount || m_sourceType.isEmpty())
        return std::nullopt;
    if (!m_runSourcesByIdentifier) {
        if (m_runRecordedSources < m_sourcesBeforeRunIndex)
            return std::nullopt;
        const auto all = lineItemSourcesForType(*m_primaryAccount, m_sourceType, std::nullopt);
        if (!all)
            return std::nullopt;
        QHash<QString, QList<SourceRef>> index;
        for (const auto& source : *all)
            if (const QString identifier = source->sourceIdentifier(); !identifier.isEmpty())
                index[identifier].append(source);
        m_runSourcesByIdentifier = std::move(index);
    }
    QHash<QString, SourceRef> lastSourceOf;
    for (const QString& identifier : identifiers) {
        if (identifier.isEmpty() || lastSourceOf.contains(identifier))
            continue;
        const auto found = m_runSourcesByIdentifier->find(identifier);
        if (found == m_runSourcesByIdentifier->end())
            continue;
        const QList<SourceRef>& sources = *found;
        for (auto source = sources.crbegin(); source != sources.crend(); ++source) {
            const auto lineItem = (*source)->isDeleted() ? nullptr : (*source)->lineItem();
            if (lineItem && !lineItem->isDeleted() && (*source)->sourceType() == m_sourceType && (*source)->sourceIdentifier() == identifier
                && lineItem->account() == m_primaryAccount) {
                lastSourceOf.insert(identifier, *source);
                break;
            }
        }
    }
    return lastSourceOf;
}

// ---- The run's candidates by amount and date ----
//
// Recognition by amount and date reads the import account's line items of the batch's window,
// which overlays every unsaved change again. A run reads a window once and widens it, like the
// transfer candidates, when a batch falls outside it. What it wrote since is no candidate as
// long as a final source of this kind holds it (such line items score no match); the ones it
// wrote or matched that none holds (pending, or without an identifier), and any leg of their
// transactions in the import account, it keeps beside the window. A batch's candidates are those
// of both that are now in the account, dated in the batch's window and no adjustment, in register
// order: the line items a read would give that can score, in the same order among themselves.

void ORVCAccountingTransactionImporter::noteWrittenLineItem(const LineItemRef& lineItem)
{
    if (!m_inRun || !lineItem || matchingHeldByFinalSource(*lineItem, m_sourceType) || m_runOpenLineItemSet.contains(lineItem.get()))
        return;
    m_runOpenLineItemSet.insert(lineItem.get());
    m_runOpenLineItems.append(lineItem);
}

std::optional<QList<ORVCAccountingTransactionImporter::LineItemRef>>
ORVCAccountingTransactionImporter::runRegisterCandidates(const orv::Date& start, const orv::Date& end)
{
    if (!m_inRun || !m_primaryAccount)
        return std::nullopt;
    if (!m_runRegister || start < m_runRegister->start || end > m_runRegister->end) {
        RunRegister read{start, end, {}, {}};
        if (m_runRegister) {
            const orv::Date from = std::min(start, m_runRegister->start);
            const orv::Date to = std::max(end, m_runRegister->end);
            const double span = to.timeIntervalSince(from);
            read.start = start < m_runRegister->start ? from.addingTimeInterval(-span) : from;
            read.end = end > m_runRegister->end ? to.addingTimeInterval(span) : to;
        }
        const ORVCAccountingLineItemRefs lineItems =
            orderedLineItemsBetweenStartDate(*m_primaryAccount, read.start, read.end, std::nullopt, true);
        // Their transactions in one read rather than one read each as their dates are asked for.
        if (const auto context = m_primaryAccount->managedObjectContext())
            read.transactions = context->prefetchRelationships(QList<orv::ManagedObjectRef>(lineItems.cbegin(), lineItems.cend()),
                                                               {QStringLiteral("pTransaction")});
        for (const auto& lineItem : lineItems)
            if (const auto date = matchingTransactionDate(*lineItem))
                read.lineItems.append({*date, lineItem});
        m_runRegister = std::move(read);
    }
    QList<LineItemRef> candidates;
    QSet<const ORVCAccountingLineItem*> taken;
    const auto take = [&](const LineItemRef& lineItem) {
        if (lineItem->isDeleted() || lineItem->account() != m_primaryAccount || taken.contains(lineItem.get()))
            return;
        const auto transaction = lineItem->transaction();
        const auto date = transaction ? transaction->date() : std::nullopt;
        if (!date || *date < start || !(*date < end) || transaction->adjustment())
            return;
        taken.insert(lineItem.get());
        candidates.append(lineItem);
    };
    const auto& read = m_runRegister->lineItems;
    auto first =
        std::lower_bound(read.begin(), read.end(), start, [](const auto& entry, const orv::Date& date) { return entry.first < date; });
    for (auto entry = first; entry != read.end() && entry->first < end; ++entry)
        take(entry->second);
    for (const auto& lineItem : std::as_const(m_runOpenLineItems))
        take(lineItem);
    // Register order by the live values: date, the order within the day, the creation time; ties
    // as read (the window's line items come in the order the read gave them).
    struct Keyed {
        orv::Date date;
        std::optional<qint64> index;
        std::optional<orv::Date> created;
        LineItemRef lineItem;
    };
    QList<Keyed> keyed;
    keyed.reserve(candidates.size());
    for (auto& lineItem : candidates) {
        const QVariant index = lineItem->primitiveValueForKey(QStringLiteral("pIntraDaySortIndex"));
        keyed.append({*matchingTransactionDate(*lineItem), index.isValid() ? std::optional(index.toLongLong()) : std::nullopt,
                      lineItem->creationTime(), std::move(lineItem)});
    }
    const auto order = [](const auto& a, const auto& b) { return a == b ? 0 : (!a ? -1 : (!b ? 1 : (*a < *b ? -1 : 1))); };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.date != b.date)
            return a.date < b.date;
        const int byIndex = order(a.index, b.index);
        return byIndex != 0 ? byIndex < 0 : order(a.created, b.created) < 0;
    });
    candidates.clear();
    for (Keyed& entry : keyed)
        candidates.append(std::move(entry.lineItem));
    return candidates;
}

QSet<ORVCAccountingTransactionImporter::Object>
ORVCAccountingTransactionImporter::matchTransactionsUsingIdentifingData(const ObjectList& transactions)
{
    QSet<Object> matched;
    if (!m_primaryAccount)
        return matched;
    // The last source of each identifier, read for the whole batch at once (in pieces of a fixed
    // number of identifiers). A batch holds each identifier once, so a match recorded on the way
    // cannot change what a later transaction would find.
    QStringList identifiers;
    identifiers.reserve(transactions.size());
    for (const Object& transaction : transactions)
        identifiers.append(sourceIdentifierForTransaction(transaction));
    // In a long run the run's index answers instead (above).
    std::optional<QHash<QString, SourceRef>> indexed = lastSourcesFromRunIndex(identifiers);
    const bool fetched = indexed.has_value() || [&] {
        const auto sources = lineItemSourcesForTypeSourceIdentifiers(*m_primaryAccount, m_sourceType, identifiers);
        if (!sources)
            return false;
        indexed.emplace();
        for (const auto& source : *sources)
            indexed->insert(source->sourceIdentifier(), source);
        return true;
    }();
    const QHash<QString, SourceRef> lastSourceOf = indexed.value_or(QHash<QString, SourceRef>());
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
            // Imported before (its identifier is on record): nothing new.
            ++m_importCounts.duplicates;
            processMatchedLineItem(source->lineItem(), source, transaction, 2);
            matched.insert(transaction);
        } else if (const LineItemRef lineItem = findMatchingLineItemForTransaction(transaction)) {
            ++m_importCounts.matched;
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
                ++m_importCounts.matched;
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
    const auto candidates = [&] {
        if (from && to)
            if (auto held = runRegisterCandidates(*from, *to))
                return std::move(*held);
        return orderedLineItemsBetweenStartDate(*m_primaryAccount, from, to, std::nullopt, true);
    }();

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
            ++m_importCounts.matched;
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
