/*
 * Runs a transaction search by joining a stored predicate with conditions on accounts and dates,
 * then fetching. The predicate is taken when a specification is set, but the accounts are read
 * from the specification at each run. Changing its accounts afterwards therefore changes where the
 * search looks, while the stored predicate stays the same.
 */
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearch.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

ORVCAccountingTransactionSearch::ORVCAccountingTransactionSearch(
    std::shared_ptr<ORVCAccountingTransactionSearchSpecification> specification)
{
    setSpecification(std::move(specification));
}

void ORVCAccountingTransactionSearch::setSpecification(std::shared_ptr<ORVCAccountingTransactionSearchSpecification> specification)
{
    // Compares pointers: setting the same object again does not take its predicate anew, and a
    // predicate given through setPredicate survives.
    if (specification == m_specification)
        return;
    m_specification = std::move(specification);
    m_predicate = m_specification ? m_specification->predicate() : std::nullopt;
}

std::optional<QList<orv::ManagedObjectRef>> ORVCAccountingTransactionSearch::resultsInContext(ORVCAccountingContext& context,
                                                                                              const std::optional<orv::Date>& from,
                                                                                              const std::optional<orv::Date>& to,
                                                                                              orv::Error* error) const
{
    // The error is left untouched here.
    if (!m_predicate)
        return std::nullopt;
    QVariantList accounts;
    if (m_specification)
        for (const auto& account : m_specification->accountsInContext(context))
            accounts.append(orv::variantFromObject(account));
    // Also reached when the specification names accounts but none of them is found.
    if (accounts.isEmpty())
        for (const auto& account : context.orderedActiveSourceAccounts())
            accounts.append(orv::variantFromObject(account));

    orv::Predicate condition = *m_predicate;
    if (!accounts.isEmpty()) {
        // One line item in a searched account is enough; the predicate itself may be met by
        // another line item of the same transaction.
        if (const auto inAccounts =
                orv::Predicate::predicateWithFormat(QStringLiteral("ANY lineItems.pAccount IN %@"), {QVariant(accounts)}))
            condition = orv::Predicate::andPredicateWithSubpredicates({*inAccounts, condition});
    }
    // A single bound is ignored. From 1 January to 1 February covers all of January and nothing of
    // 1 February.
    if (from && to) {
        if (const auto dates = orv::Predicate::predicateWithFormat(QStringLiteral("pDate >= %@ AND pDate < %@"),
                                                                   {QVariant::fromValue(*from), QVariant::fromValue(*to)}))
            condition = orv::Predicate::andPredicateWithSubpredicates({*dates, condition});
    }
    orv::FetchRequest request(QStringLiteral("Transaction"));
    request.setPredicate(condition);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), false)});
    return orvcExecuteFetchRequest(*context.managedObjectContext(), request, error);
}
