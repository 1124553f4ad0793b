/*
 * The queries share accountSourcesFetch, which runs a predicate over line-item sources in the
 * account's own context; the public functions differ in the predicate they build and the input
 * they refuse beforehand. Every predicate reaches the account through pLineItem.pAccount, so a
 * source without a line item is not found. Throughout, nullopt means refused input or a failed
 * fetch, while an empty list means that nothing matched. Removal first fetches the sources, then
 * goes through their line items.
 */
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>

namespace {

// The predicate argument needs a shared pointer to a non-const object, hence the cast; the account
// is not changed here. The account must already be owned by a shared_ptr, or shared_from_this
// throws.
QVariant accountSourcesAccountValue(const ORVCAccountingPrimaryAccount& account)
{
    return orv::variantFromObject(const_cast<ORVCAccountingPrimaryAccount&>(account).shared_from_this());
}

// The arguments fill the %@ placeholders from left to right, so their order must follow the
// format. The callers differ in this: some name the account first, others last.
std::optional<ORVCAccountingLineItemSourceList> accountSourcesFetch(const ORVCAccountingPrimaryAccount& account, const QString& format,
                                                                    const QVariantList& arguments)
{
    const auto context = account.managedObjectContext();
    // An account that belongs to no context has nowhere to fetch from, which is answered like a
    // failed fetch.
    if (!context)
        return std::nullopt;
    orv::FetchRequest request(ORVCAccountingLineItemSource::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    const auto objects = orvcExecuteFetchRequest(*context, request);
    if (!objects)
        return std::nullopt;
    ORVCAccountingLineItemSourceList sources;
    for (const auto& object : *objects)
        if (auto source = std::dynamic_pointer_cast<ORVCAccountingLineItemSource>(object))
            sources.append(std::move(source));
    return sources;
}

} // namespace

std::optional<ORVCAccountingLineItemSourceList> lineItemSourcesForType(const ORVCAccountingPrimaryAccount& account, const QString& type,
                                                                       const std::optional<bool>& permanent)
{
    const QVariantList arguments{accountSourcesAccountValue(account), type};
    // Unset means final and pending sources alike. The pPermanent test is written into the format
    // itself, so the same two arguments serve all three predicates.
    if (!permanent)
        return accountSourcesFetch(account, QStringLiteral("(pLineItem.pAccount == %@) AND (pSourceType == %@)"), arguments);
    if (*permanent)
        return accountSourcesFetch(account, QStringLiteral("(pLineItem.pAccount == %@) AND (pSourceType == %@) AND (pPermanent == YES)"),
                                   arguments);
    return accountSourcesFetch(account, QStringLiteral("(pLineItem.pAccount == %@) AND (pSourceType == %@) AND (pPermanent == NO)"),
                               arguments);
}

std::optional<ORVCAccountingLineItemSourceList> lineItemSourcesForTypeSourceIdentifier(const ORVCAccountingPrimaryAccount& account,
                                                                                       const QString& type, const QString& sourceIdentifier)
{
    if (type.isEmpty() || sourceIdentifier.isEmpty())
        return std::nullopt;
    return accountSourcesFetch(account, QStringLiteral("(pSourceIdentifier == %@) AND (pSourceType == %@) AND (pLineItem.pAccount == %@) "),
                               {sourceIdentifier, type, accountSourcesAccountValue(account)});
}

std::optional<ORVCAccountingLineItemSourceList> lineItemSourcesForTypeSourceIdentifiers(const ORVCAccountingPrimaryAccount& account,
                                                                                        const QString& type,
                                                                                        const QStringList& sourceIdentifiers,
                                                                                        qsizetype identifiersPerFetch)
{
    // Each identifier once, in the order given: a fetch names it once however often it is asked for.
    QVariantList identifiers;
    identifiers.reserve(sourceIdentifiers.size());
    // The set answers quickly whether an identifier was seen, and the list keeps the order. For
    // example "A", "", "B", "A" becomes "A", "B".
    QSet<QString> named;
    named.reserve(sourceIdentifiers.size());
    for (const QString& identifier : sourceIdentifiers)
        if (!identifier.isEmpty() && !named.contains(identifier)) {
            named.insert(identifier);
            identifiers.append(identifier);
        }
    // Tested after the filtering, so a list holding only empty identifiers is refused too.
    if (type.isEmpty() || identifiers.isEmpty())
        return std::nullopt;
    // The list goes to the store as a list of values (not of texts, which the store converts again
    // for each value it binds), in pieces of a fixed length: the store learns a statement for each
    // length of list it sees, at a cost that grows with the square of the length, so a statement of
    // thousands of rows read again took seconds where pieces of one length are learned once. Every
    // identifier is in one piece, so each keeps its own order.
    const qsizetype perFetch = std::max<qsizetype>(1, identifiersPerFetch);
    const QVariant accountValue = accountSourcesAccountValue(account);
    ORVCAccountingLineItemSourceList sources;
    // With 1200 identifiers and 500 per fetch, first takes the values 0, 500 and 1000, and mid
    // cuts the last piece to 200. The lower bound of 1 on perFetch keeps the loop advancing when a
    // caller passes zero or a negative number.
    for (qsizetype first = 0; first < identifiers.size(); first += perFetch) {
        const auto piece = accountSourcesFetch(
            account, QStringLiteral("(pSourceIdentifier IN %@) AND (pSourceType == %@) AND (pLineItem.pAccount == %@) "),
            {QVariant(identifiers.mid(first, perFetch)), type, accountValue});
        // One failed piece discards those already gathered. A partial list would look as if the
        // remaining identifiers had no sources.
        if (!piece)
            return std::nullopt;
        // Plain appending is enough: the identifiers are distinct, so no source can match in two
        // pieces.
        sources.append(*piece);
    }
    return sources;
}

bool deleteAllLineItemSourcesForType(const ORVCAccountingPrimaryAccount& account, const QString& type, orv::Error*)
{
    // The loop walks the fetched list, not a collection of the line item, so removing sources does
    // not disturb it. A failed fetch counts as an empty list.
    for (const auto& source : lineItemSourcesForType(account, type, std::nullopt).value_or(ORVCAccountingLineItemSourceList{}))
        if (const auto lineItem = source->lineItem())
            lineItem->removeSourceForType(source->sourceType());
    return true;
}

std::optional<QList<std::shared_ptr<ORVCAccountingLineItem>>>
lineItemsWithSourcesMatchingTypes(const ORVCAccountingPrimaryAccount& account, const std::optional<QStringList>& types,
                                  const std::optional<orv::Date>& createdAfter)
{
    if (!types || types->isEmpty())
        return std::nullopt;
    const QVariant accountValue = accountSourcesAccountValue(account);
    // The comparison is strict, so a source made exactly at createdAfter is left out. The date,
    // when given, comes first in both the format and the arguments.
    const auto sources = createdAfter
        ? accountSourcesFetch(account, QStringLiteral("(pSourceTime > %@) AND (pSourceType IN %@) AND (pLineItem.pAccount == %@)"),
                              {QVariant::fromValue(*createdAfter), QVariant(*types), accountValue})
        : accountSourcesFetch(account, QStringLiteral("(pSourceType IN %@) AND (pLineItem.pAccount == %@)"),
                              {QVariant(*types), accountValue});
    if (!sources)
        return std::nullopt;
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    // A source whose line item is null adds nothing, so callers need not check the entries for
    // null.
    for (const auto& source : *sources)
        if (auto lineItem = source->lineItem())
            lineItems.append(std::move(lineItem));
    return lineItems;
}
