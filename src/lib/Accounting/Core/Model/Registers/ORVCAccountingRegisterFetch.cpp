#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>

namespace {

// The account register query (the reconciled states as the line item defines them).
orv::Predicate registerFetchLineItemPredicate(const ORVCAccountingAccountBase& account, const ORVCAccountingRegisterQuery& query)
{
    QString format = QStringLiteral("pAccount == %@");
    QVariantList arguments{orv::variantFromObject(std::const_pointer_cast<orv::KeyValueCoding>(account.shared_from_this()))};
    if (query.startDate) {
        format += QStringLiteral(" AND pTransaction.pDate >= %@");
        arguments.append(QVariant::fromValue(*query.startDate));
    }
    if (query.endDate) {
        format += QStringLiteral(" AND pTransaction.pDate < %@");
        arguments.append(QVariant::fromValue(*query.endDate));
    }
    if (query.reconciledState) {
        switch (*query.reconciledState) {
        case ORVCAccountingLineItem::NotCleared:
            format += QStringLiteral(" AND (pCleared == nil OR pCleared == NO) AND pStatement == nil");
            break;
        case ORVCAccountingLineItem::Cleared:
            format += QStringLiteral(" AND pStatement == nil AND pCleared == YES");
            break;
        case ORVCAccountingLineItem::Reconciled:
            format += QStringLiteral(" AND pStatement != nil");
            break;
        default: // any other state filters nothing
            break;
        }
    }
    if (query.excludingAdjustments)
        format += QStringLiteral(" AND (pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)");
    if (!query.condition.isEmpty()) {
        format += QStringLiteral(" AND (%1)").arg(query.condition);
        arguments += query.conditionArguments;
    }
    return *orv::Predicate::predicateWithFormat(format, arguments);
}

QList<orv::SortDescriptor> registerFetchSortDescriptors(bool newestFirst)
{
    if (!newestFirst)
        return orderedLineItemSortDescriptors();
    QList<orv::SortDescriptor> descriptors;
    for (const orv::SortDescriptor& descriptor : orderedLineItemSortDescriptors())
        descriptors.append(orv::SortDescriptor(descriptor.key(), false));
    return descriptors;
}

// The register order (orderedLineItemSortDescriptors) over loaded line items: each key read once,
// nil before every value, ties in fetched order.
void registerFetchSort(QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, bool newestFirst)
{
    struct Keyed {
        std::optional<orv::Date> date;
        std::optional<qint64> index;
        std::optional<orv::Date> created;
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
    };
    QList<Keyed> keyed;
    keyed.reserve(lineItems.size());
    for (auto& lineItem : lineItems) {
        const auto transaction = lineItem->transaction();
        const QVariant index = lineItem->primitiveValueForKey(QStringLiteral("pIntraDaySortIndex"));
        keyed.append({transaction ? transaction->date() : std::nullopt, index.isValid() ? std::optional(index.toLongLong()) : std::nullopt,
                      lineItem->creationTime(), std::move(lineItem)});
    }
    const auto order = [](const auto& a, const auto& b) { return a == b ? 0 : (!a ? -1 : (!b ? 1 : (*a < *b ? -1 : 1))); };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        int result = order(a.date, b.date);
        if (result == 0)
            result = order(a.index, b.index);
        if (result == 0)
            result = order(a.created, b.created);
        return newestFirst ? result > 0 : result < 0;
    });
    lineItems.clear();
    for (Keyed& entry : keyed)
        lineItems.append(std::move(entry.lineItem));
}

} // namespace

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                                                const ORVCAccountingRegisterQuery& query, orv::Error* error)
{
    // Without unsaved changes here the store sorts in SQL (a join on the transaction) and limits
    // there. With changes it would sort in memory after reading the transactions for the sort
    // and letting them go again; then the rows are fetched unsorted and sorted here, over the
    // transactions read once below.
    const bool sortHere = context.hasChanges() && query.fetchLimit == 0;
    orv::FetchRequest lineItems(ORVCAccountingLineItem::EntityName);
    lineItems.setPredicate(registerFetchLineItemPredicate(account, query));
    if (!sortHere)
        lineItems.setSortDescriptors(registerFetchSortDescriptors(query.newestFirst));
    lineItems.setFetchLimit(query.fetchLimit);
    auto fetched = context.executeFetchRequest(lineItems, error);
    if (!fetched)
        return std::nullopt;
    ORVCAccountingRegisterRows rows;
    rows.lineItems.reserve(fetched->size());
    QVariantList pending;
    for (const orv::ManagedObjectRef& object : *fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        if (!lineItem)
            continue;
        // Reading the to-one makes at most a fault; the faults are loaded below, in batches.
        if (const orv::ManagedObjectRef transaction = lineItem->objectForKey(QStringLiteral("pTransaction"))) {
            if (transaction->isFault())
                pending.append(orv::variantFromObject(transaction));
            rows.transactions.append(transaction);
        }
        rows.lineItems.append(std::move(lineItem));
    }
    constexpr qsizetype batch = 500; // the store's own chunk of keys per read
    for (qsizetype first = 0; first < pending.size(); first += batch) {
        orv::FetchRequest transactions(ORVCAccountingTransaction::EntityName);
        transactions.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("SELF IN %@"), {QVariant(pending.mid(first, batch))}));
        if (!context.executeFetchRequest(transactions, error))
            return std::nullopt;
    }
    if (auto currency = account.currency()) {
        rows.currencies.append(std::move(currency));
    } else {
        QSet<orv::ManagedObjectRef> currencies;
        for (const orv::ManagedObjectRef& transaction : rows.transactions)
            if (auto currency = transaction->objectForKey(QStringLiteral("pCurrency")))
                currencies.insert(std::move(currency));
        rows.currencies = currencies.values();
    }
    if (sortHere)
        registerFetchSort(rows.lineItems, query.newestFirst);
    return rows;
}
