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
    for (const Object& transaction : transactions) {
        const QString identifier = sourceIdentifierForTransaction(transaction);
        const auto sources =
            identifier.isEmpty() ? std::nullopt : lineItemSourcesForTypeSourceIdentifier(*m_primaryAccount, m_sourceType, identifier);
        if (sources && !sources->isEmpty()) {
            const SourceRef& source = sources->last();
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

    ORVCAccountingImportMap importMap;
    importMap.reserve(qsizetype(foreign.size()));
    for (const Foreign& row : foreign) {
        ORVCAccountingImportMatchPairs pairs;
        if (row.amount && !row.amount->isNaN() && row.date) {
            for (const MatchingCandidate& candidate : candidates) {
                if (candidate.heldByFinalSource || !candidate.date || candidate.accountAmount != *row.amount)
                    continue;
                const double score = matchScoreForInterval(row.date->timeIntervalSince(*candidate.date));
                if (score < ORVCAccountingImportMatchPair::noMatchScore)
                    pairs.append(ORVCAccountingImportMatchPair(row.transaction, candidate.lineItem, score, candidate.date));
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(), [](const ORVCAccountingImportMatchPair& a, const ORVCAccountingImportMatchPair& b) {
            return a.matchScore() < b.matchScore();
        });
        importMap.append(pairs);
    }
    return bestMatchForImportMap(importMap);
}

ORVCAccountingImportMatchPairs ORVCAccountingTransactionImporter::bestMatchForImportMap(const ORVCAccountingImportMap& importMap)
{
    ORVCAccountingImportMatchPairs assigned;
    QHash<const ORVCAccountingLineItem*, qsizetype> holderOf; // line item → its place in `assigned`
    QHash<Object, qsizetype> listOf; // foreign transaction → its list in the map
    for (qsizetype index = 0; index < importMap.size(); ++index)
        if (!importMap[index].isEmpty())
            listOf.insert(importMap[index].first().transactionToImport(), index);
    // The lists in the order of their line items' dates, sorted once when first needed.
    QHash<qsizetype, ORVCAccountingImportMatchPairs> byDate;
    const auto datedList = [&](qsizetype index) -> const ORVCAccountingImportMatchPairs& {
        auto found = byDate.find(index);
        if (found == byDate.end())
            found = byDate.insert(index, matchingSortedByMatchedDate(importMap[index]));
        return *found;
    };
    const auto assign = [&](const ORVCAccountingImportMatchPair& pair) {
        holderOf.insert(pair.matchedLineItem().get(), assigned.size());
        assigned.append(pair);
    };

    std::deque<qsizetype> waiting;
    for (qsizetype index = 0; index < importMap.size(); ++index) {
        const auto& pairs = importMap[index];
        const auto free = std::find_if(pairs.begin(), pairs.end(), [&](const ORVCAccountingImportMatchPair& pair) {
            return !holderOf.contains(pair.matchedLineItem().get());
        });
        if (free != pairs.end())
            assign(*free);
        else if (!pairs.isEmpty())
            waiting.push_back(index);
    }

    while (!waiting.empty()) {
        const qsizetype index = waiting.back();
        waiting.pop_back();
        const auto& pairs = datedList(index);
        bool displaced = false;
        for (const auto& pair : pairs) {
            const auto holder = holderOf.constFind(pair.matchedLineItem().get());
            if (holder == holderOf.constEnd())
                continue;
            ORVCAccountingImportMatchPair& held = assigned[*holder];
            if (pair.matchScore() < held.matchScore()) {
                // The loser goes to the bottom of the stack and tries again later.
                waiting.push_front(listOf.value(held.transactionToImport()));
                held = pair;
                displaced = true;
                break;
            }
        }
        if (displaced)
            continue;
        const auto free = std::find_if(pairs.begin(), pairs.end(), [&](const ORVCAccountingImportMatchPair& pair) {
            return !holderOf.contains(pair.matchedLineItem().get());
        });
        if (free != pairs.end())
            assign(*free);
    }
    return matchingSortedByMatchedDate(assigned);
}
