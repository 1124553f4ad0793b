#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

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

} // namespace

std::optional<ORVCAccountingRegisterRows> orvcFetchRegisterRows(const ORVCAccountingAccountBase& account, orv::ManagedObjectContext& context,
                                                                const ORVCAccountingRegisterQuery& query, orv::Error* error)
{
    // The store sorts in SQL (a join on the transaction) when it alone decides the order, and
    // otherwise in memory after reading the transactions in batches.
    orv::FetchRequest lineItems(ORVCAccountingLineItem::EntityName);
    lineItems.setPredicate(registerFetchLineItemPredicate(account, query));
    lineItems.setSortDescriptors(orderedLineItemSortDescriptors());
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
    constexpr qsizetype batch = 500;
    for (qsizetype first = 0; first < pending.size(); first += batch) {
        orv::FetchRequest transactions(ORVCAccountingTransaction::EntityName);
        transactions.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("SELF IN %@"), {QVariant(pending.mid(first, batch))}));
        if (!context.executeFetchRequest(transactions, error))
            return std::nullopt;
    }
    return rows;
}
