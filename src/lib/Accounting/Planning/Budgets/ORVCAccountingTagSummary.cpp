/*
 * Groups line items by their tags and totals each group in one currency. Depending on the disjoint
 * flag, a line item joins one summary for each of its tags or a single summary for its combination
 * of tags. Totals are computed in a final pass, once the groups are complete.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QSet>

#include <algorithm>

namespace {

QList<ORVCAccountingTagRef> tagSummaryPassingTags(const ORVCAccountingLineItem& lineItem, const QSet<QString>& limit)
{
    QList<ORVCAccountingTagRef> tags;
    for (const auto& object : lineItem.orderedTags()) {
        const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object);
        // An empty limit lets every tag through.
        if (tag && (limit.isEmpty() || limit.contains(tag->uniqueID())))
            tags.append(tag);
    }
    return tags;
}

// The key of a combination of tags: its sorted unique ids, so the order of the tags on a line item
// does not matter.
QString tagSummaryCombinationKey(const QList<ORVCAccountingTagRef>& tags)
{
    QStringList ids;
    for (const auto& tag : tags)
        ids.append(tag->uniqueID());
    std::sort(ids.begin(), ids.end());
    return ids.join(QLatin1Char('\n'));
}

} // namespace

void ORVCAccountingTagSummary::addLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    if (lineItem)
        m_lineItems.append(lineItem);
}

void ORVCAccountingTagSummary::addTags(const QList<ORVCAccountingTagRef>& tags)
{
    for (const auto& tag : tags) {
        if (!tag)
            continue;
        // Tags are compared by unique id, so two objects for the same tag count as one.
        const bool known = std::any_of(m_tags.cbegin(), m_tags.cend(), [&](const auto& had) { return had->uniqueID() == tag->uniqueID(); });
        if (!known)
            m_tags.append(tag);
    }
}

QList<ORVCAccountingTagSummaryRef> tagSummariesForLineItems(const ORVCAccountingLineItemList& lineItems,
                                                            const QList<ORVCAccountingTagRef>& limitToTags, bool disjoint,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                            const ORVCAccountingExchangeRateHandler& exchangeRateHandler)
{
    QSet<QString> limit;
    for (const auto& tag : limitToTags)
        if (tag)
            limit.insert(tag->uniqueID());
    QHash<QString, ORVCAccountingTagSummaryRef> byKey;
    // The hash finds a summary by key but has no dependable order; the list keeps the summaries in
    // the order they were first needed.
    QList<ORVCAccountingTagSummaryRef> summaries;
    const auto summaryForKey = [&](const QString& key) {
        auto& summary = byKey[key];
        if (!summary) {
            summary = std::make_shared<ORVCAccountingTagSummary>();
            summaries.append(summary);
        }
        // Returned as a copy of the shared pointer, because a reference into the hash could become
        // invalid when a later key is added.
        return summary;
    };
    for (const auto& lineItem : lineItems) {
        if (!lineItem)
            continue;
        if (disjoint) {
            // A line item of 50 tagged A and B adds 50 to both summaries, so the totals of all
            // summaries together can exceed the sum of the line items.
            for (const auto& tag : tagSummaryPassingTags(*lineItem, limit)) {
                const auto summary = summaryForKey(tag->uniqueID());
                summary->addTags({tag});
                summary->addLineItem(lineItem);
            }
        } else if (!lineItem->orderedTags().isEmpty()) {
            // Tags outside the limit are dropped before the key is built. With a limit of A, line
            // items tagged A and B or just A share one summary. Untagged line items are left out.
            const auto tags = tagSummaryPassingTags(*lineItem, limit);
            const auto summary = summaryForKey(tagSummaryCombinationKey(tags));
            summary->addTags(tags);
            summary->addLineItem(lineItem);
        }
    }
    for (const auto& summary : summaries)
        summary->setTotal(totalForLineItems(summary->lineItems(), currency, ORVCAccountingSumAll, exchangeRateHandler));
    return summaries;
}
