#pragma once
// Line items grouped by tag, each group with its total in one currency. Disjoint summaries have one
// group per tag (a line item with several tags is in each of their groups, whole); joint summaries
// have one group per combination of tags, so each tagged line item is in exactly one group.

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/ORVAccountingExport.h"

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingTagSummary {
public:
    using Ref = std::shared_ptr<ORVCAccountingTagSummary>;

    // The group's tags in the order they were added, each once.
    const QList<ORVCAccountingTagRef>& tags() const { return m_tags; }
    // None when a line item's amount could not be converted to the currency.
    const std::optional<orv::Decimal>& total() const { return m_total; }
    // In the order they were added.
    const ORVCAccountingLineItemList& lineItems() const { return m_lineItems; }

    void addLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem);
    // Set union by unique id.
    void addTags(const QList<ORVCAccountingTagRef>& tags);
    void setTotal(std::optional<orv::Decimal> total) { m_total = std::move(total); }

private:
    QList<ORVCAccountingTagRef> m_tags;
    std::optional<orv::Decimal> m_total;
    ORVCAccountingLineItemList m_lineItems;
};

using ORVCAccountingTagSummaryRef = ORVCAccountingTagSummary::Ref;

// The summaries of the line items, in the order their first line item was met. Only tags in the
// limit count (no limit when it is empty). Joint: line items without tags are left out, and one
// none of whose tags passes the limit lands in the summary with no tags. Totals sum all amounts
// (sum type all) converted to the currency with the handler.
ORV_ACCOUNTING_TESTS_EXPORT QList<ORVCAccountingTagSummaryRef>
tagSummariesForLineItems(const ORVCAccountingLineItemList& lineItems, const QList<ORVCAccountingTagRef>& limitToTags, bool disjoint,
                         const std::shared_ptr<ORVCAccountingCurrency>& currency,
                         const ORVCAccountingExchangeRateHandler& exchangeRateHandler);
