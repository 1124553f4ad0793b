#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

#include <QCoreApplication>

#include <algorithm>

namespace payeereport {

std::optional<orv::Date> transactionDate(const ORVCAccountingLineItem& lineItem)
{
    const auto transaction = lineItem.transaction();
    return transaction ? transaction->date() : std::nullopt;
}

bool touchesSourceAccounts(const ORVCAccountingTransaction& transaction, const QSet<const ORVCAccountingAccountBase*>& sources)
{
    for (const auto& item : transaction.lineItems())
        if (const auto account = item->account(); account && sources.contains(account.get()))
            return true;
    return false;
}

// The rate between two currencies through the shared exchange-rate block.
ORVCAccountingExchangeRateHandler exchangeRateHandler()
{
    return [](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
              const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (!from || !to)
            return std::nullopt;
        return ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()(*from, *to);
    };
}

} // namespace payeereport

ORVCAccountingPayeeReport::ORVCAccountingPayeeReport(std::shared_ptr<ORVCAccountingContext> context,
                                                     std::shared_ptr<ORVCAccountingCurrency> reportingCurrency,
                                                     std::optional<AccountList> sourceAccounts, AccountList destinationAccounts,
                                                     TagList tags, bool includeUncategorizedIncome, bool includeUncategorizedExpense)
    : m_context(std::move(context))
    , m_reportingCurrency(std::move(reportingCurrency))
    , m_sourceAccounts(std::move(sourceAccounts))
    , m_destinationAccounts(std::move(destinationAccounts))
    , m_tags(std::move(tags))
    , m_includeUncategorizedIncome(includeUncategorizedIncome)
    , m_includeUncategorizedExpense(includeUncategorizedExpense)
{
}

ORVCAccountingLineItemList ORVCAccountingPayeeReport::fetchLineItems(const std::optional<orv::Date>& startDate,
                                                                     const std::optional<orv::Date>& endDate,
                                                                     const ShouldCancel& shouldCancel) const
{
    ORVCAccountingLineItemList lineItems;
    if (!m_context)
        return lineItems;
    for (const auto& account : m_destinationAccounts) {
        if (shouldCancel && shouldCancel())
            continue;
        if (account)
            lineItems += lineItemsForAccount(*m_context, *account, startDate, endDate, std::nullopt, m_sourceAccounts, true);
    }
    if (!m_includeUncategorizedExpense && !m_includeUncategorizedIncome)
        return lineItems;
    QSet<const ORVCAccountingAccountBase*> sources;
    if (m_sourceAccounts)
        for (const auto& source : *m_sourceAccounts)
            sources.insert(source.get());
    bool cancelled = false;
    for (const auto& transaction : orderedUncategorizedTransactionsOfTypes(*m_context, std::nullopt, startDate, endDate)) {
        if (cancelled || transaction->adjustment() || (m_sourceAccounts && !payeereport::touchesSourceAccounts(*transaction, sources)))
            continue;
        for (const auto& lineItem : transaction->orderedLineItems()) {
            if (lineItem->account())
                continue;
            if (shouldCancel && shouldCancel()) {
                cancelled = true;
                break;
            }
            const int sign = lineItem->accountAmount().sign();
            if ((m_includeUncategorizedExpense && sign > 0) || (m_includeUncategorizedIncome && sign < 0))
                lineItems.append(lineItem);
        }
    }
    return lineItems;
}

void ORVCAccountingPayeeReport::loadPayeeDataFromDate(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                      const ShouldCancel& shouldCancel)
{
    m_cachedStartDate = startDate;
    m_cachedEndDate = endDate;
    ORVCAccountingLineItemList lineItems = fetchLineItems(startDate, endDate, shouldCancel);
    // Undated line items (none in a sound document) sort first.
    std::stable_sort(lineItems.begin(), lineItems.end(), [](const auto& a, const auto& b) {
        return payeereport::transactionDate(*a) < payeereport::transactionDate(*b);
    });
    m_cachedLineItems = lineItems;
}

bool ORVCAccountingPayeeReport::cacheCovers(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate) const
{
    return m_cachedLineItems && (!m_cachedStartDate || (startDate && !(*startDate < *m_cachedStartDate)))
        && (!m_cachedEndDate || (endDate && !(*m_cachedEndDate < *endDate)));
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesFromStartDate(
    const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, qint64 matchType)
{
    m_transactionTitleLookupDictionary.clear();
    const auto self = shared_from_this();
    if (cacheCovers(startDate, endDate)) {
        ORVCAccountingLineItemList kept;
        for (const auto& lineItem : *m_cachedLineItems) {
            const auto date = payeereport::transactionDate(*lineItem);
            if (endDate && date && !(*date < *endDate))
                break;
            if (!startDate || (date && !(*date < *startDate)))
                kept.append(lineItem);
        }
        return transactionTitlesForLineItems(kept, matchType, m_reportingCurrency, self, m_transactionTitleLookupDictionary);
    }
    // Grouping all fetched line items in one call makes a payee met in several destination
    // accounts one group, created where it is first met.
    return transactionTitlesForLineItems(fetchLineItems(startDate, endDate, {}), matchType, m_reportingCurrency, self,
                                         m_transactionTitleLookupDictionary);
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLineItems(
    const ORVCAccountingLineItemList& lineItems, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup)
{
    QList<ORVCAccountingPayeeReportTransactionTitleRef> created;
    QList<ORVCAccountingPayeeReportTransactionTitleRef> touched;
    QSet<const ORVCAccountingPayeeReportTransactionTitle*> touchedSet;
    QSet<const orv::ManagedObject*> reportTags;
    if (payeeReport)
        for (const auto& tag : payeeReport->tags())
            reportTags.insert(tag.get());
    for (const auto& lineItem : lineItems) {
        if (!lineItem || lineItem->securityLineItem())
            continue;
        const auto transaction = lineItem->transaction();
        const auto type = transaction ? transaction->transactionType() : nullptr;
        if (!type || !type->cashTransactionType())
            continue;
        if (!reportTags.isEmpty()) {
            const auto tags = lineItem->tags();
            if (std::none_of(tags.begin(), tags.end(), [&](const auto& tag) { return reportTags.contains(tag.get()); }))
                continue;
        }
        const ORVCAccountingPayeeSpecifier specifier =
            ORVCAccountingPayeeSpecifier::payeeSpecifierForTransactionTitle(transaction->title(), matchType);
        if (payeeReport && !payeeReport->includedPayeeSpecifiers().isEmpty()
            && !payeeReport->includedPayeeSpecifiers().contains(specifier))
            continue;
        ORVCAccountingPayeeReportTransactionTitleRef group = lookup.value(specifier);
        if (group) {
            if (!group->transactions().contains(transaction))
                group->addTransaction(transaction);
            group->addLineItem(lineItem);
        } else {
            group = std::make_shared<ORVCAccountingPayeeReportTransactionTitle>();
            group->addTransaction(transaction);
            group->addLineItem(lineItem);
            group->setPayeeSpecifier(specifier);
            group->setPayeeReport(payeeReport);
            group->setCanonicalTitle(transaction->title().isNull() ? QCoreApplication::translate("text", "no payee") : transaction->title());
            // A specifier without a key (an unknown match type) equals no other: its group stays apart.
            lookup.insert(specifier, group);
            created.append(group);
        }
        if (!touchedSet.contains(group.get())) {
            touchedSet.insert(group.get());
            touched.append(group);
        }
    }
    const auto handler = payeereport::exchangeRateHandler();
    for (const auto& group : touched)
        group->setAmount(totalForLineItems(group->lineItems(), currency, ORVCAccountingSumAll, handler));
    return created;
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLineItems(
    const ORVCAccountingLineItemList& lineItems, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    ORVCAccountingPayeeGroupLookup lookup;
    return transactionTitlesForLineItems(lineItems, matchType, currency, nullptr, lookup);
}
