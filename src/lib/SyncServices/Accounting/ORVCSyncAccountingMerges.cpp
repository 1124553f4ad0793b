// The two accounting properties that do not merge field by field: the line items of a
// transaction, whose amounts and investment part must all come from one version, and the latest
// price of a security, where the price closest to now wins.

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include <QDebug>

#include <algorithm>
#include <atomic>

namespace {

const QString kLineItemsKey = QStringLiteral("lineItems");
const QString kIdentifierKey = QStringLiteral("identifier");
// What a line item takes from the side chosen for the amounts.
const QString kOneSideLineFields[] = {QStringLiteral("accountAmount"), QStringLiteral("transacitonAmount"),
                                      QStringLiteral("securityLineItem")};

// The line items of a transaction; nothing when the transaction or its stored list is absent or null.
std::optional<QVariantList> mergeLineItemsOf(const ORVCSyncObject* transaction)
{
    if (!transaction)
        return std::nullopt;
    const QVariant value = transaction->data().value(kLineItemsKey);
    if (!ORVCSyncValue::isArray(value))
        return std::nullopt;
    return value.toList();
}

QVariantList mergeIdentifiersOf(const QVariantList& lineItems)
{
    QVariantList identifiers;
    identifiers.reserve(lineItems.size());
    for (const QVariant& lineItem : lineItems)
        identifiers.append(ORVCSyncValue::valueForKeyPath(lineItem, kIdentifierKey));
    return identifiers;
}

// The identifiers of a list as a multiset: which lines a version holds, whatever their order.
// Lines without an identifier count as one kind.
QList<std::pair<bool, QString>> mergeIdentifierMultiset(const QVariantList& identifiers)
{
    QList<std::pair<bool, QString>> members;
    members.reserve(identifiers.size());
    for (const QVariant& identifier : identifiers)
        members.append({identifier.isValid(), identifier.isValid() ? identifier.toString() : QString()});
    std::sort(members.begin(), members.end());
    return members;
}

// Whether two versions hold the same lines. Their order is no part of it: two devices may list
// one set of lines in two orders, and reading the other order as a change of the list took this
// device's amounts over an edit made on the other device only.
bool mergeSameIdentifiers(const std::optional<QVariantList>& a, const std::optional<QVariantList>& b)
{
    if (!a || !b || a->size() != b->size())
        return false;
    return mergeIdentifierMultiset(*a) == mergeIdentifierMultiset(*b);
}

bool mergeSameStoredValue(const QVariant& a, const QVariant& b)
{
    return a.isValid() ? orvcIsEqualForSyncMerge(a, b) : !b.isValid();
}

ORVCSyncObjectRef mergeLineWithIdentifierIn(const QVariantList& lineItems, const QVariant& identifier)
{
    if (!identifier.isValid())
        return nullptr;
    for (const QVariant& lineItem : lineItems) {
        if (orvcIsEqualForSyncMerge(ORVCSyncValue::valueForKeyPath(lineItem, kIdentifierKey), identifier))
            return ORVCSyncValue::object(lineItem);
    }
    return nullptr;
}

// Whether the remote amounts differ from the base's: only what the merge takes from one side
// counts, so a memo or the cleared flag changed remotely does not carry the remote amounts over
// amounts corrected on this device. Lines are matched by identifier, not by place.
bool mergeRemoteAmountsChanged(const std::optional<QVariantList>& remote, const std::optional<QVariantList>& base)
{
    if (!remote)
        return false;
    if (!base || remote->size() != base->size())
        return true;
    for (const QVariant& value : *remote) {
        const ORVCSyncObjectRef remoteLine = ORVCSyncValue::object(value);
        const ORVCSyncObjectRef baseLine =
            remoteLine ? mergeLineWithIdentifierIn(*base, remoteLine->data().value(kIdentifierKey)) : nullptr;
        if (!remoteLine || !baseLine)
            return true;
        for (const QString& key : kOneSideLineFields) {
            if (!mergeSameStoredValue(remoteLine->data().value(key), baseLine->data().value(key)))
                return true;
        }
    }
    return false;
}

ORVCSyncObjectRef mergeLineWithIdentifier(const ORVCSyncObject* transaction, const QVariant& identifier)
{
    const std::optional<QVariantList> lineItems = mergeLineItemsOf(transaction);
    return lineItems ? mergeLineWithIdentifierIn(*lineItems, identifier) : nullptr;
}

// A usable copy of a security's latest price; null for an absent or unusable one.
std::shared_ptr<ORVCSyncAccountingSecurityPrice> mergeUsablePriceOf(const ORVCSyncObject* security)
{
    if (!security)
        return nullptr;
    const auto price = std::dynamic_pointer_cast<ORVCSyncAccountingSecurityPrice>(
        ORVCSyncValue::object(security->data().value(QStringLiteral("latestSecurityPrice"))));
    if (!price || !price->isUsable())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCSyncAccountingSecurityPrice>(price->copy());
}

orv::Date mergeSystemNow()
{
    return orv::Date::now();
}

std::atomic<ORVCSyncAccountingSecurity::Clock> gMergeClock{&mergeSystemNow};

} // namespace

std::shared_ptr<ORVCSyncAccountingLineItem> ORVCSyncAccountingTransaction::lineItemWithIdentifier(const QString& identifier) const
{
    if (identifier.isNull())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(mergeLineWithIdentifier(this, identifier));
}

QVariant ORVCSyncAccountingTransaction::mergedLineItems(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                        const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error)
{
    const std::optional<QVariantList> remoteLines = mergeLineItemsOf(remote);
    const std::optional<QVariantList> localLines = mergeLineItemsOf(local);
    const std::optional<QVariantList> baseLines = mergeLineItemsOf(base);
    const std::optional<QVariantList> remoteIDs = remoteLines ? std::optional(mergeIdentifiersOf(*remoteLines)) : std::nullopt;
    const std::optional<QVariantList> localIDs = localLines ? std::optional(mergeIdentifiersOf(*localLines)) : std::nullopt;
    const std::optional<QVariantList> baseIDs = baseLines ? std::optional(mergeIdentifiersOf(*baseLines)) : std::nullopt;

    std::optional<QVariantList> followed;
    bool useRemote = false;
    if (!remoteIDs) {
        followed = localIDs;
    } else if (!localIDs) {
        followed = remoteIDs;
        useRemote = true;
    } else if (mergeSameIdentifiers(localIDs, baseIDs)) {
        followed = remoteIDs;
        useRemote = !mergeSameIdentifiers(remoteIDs, baseIDs) || mergeRemoteAmountsChanged(remoteLines, baseLines);
    } else if (!mergeSameIdentifiers(remoteIDs, baseIDs) && preferRemoteValue) {
        followed = remoteIDs;
        useRemote = true;
    } else {
        followed = localIDs;
    }
    if (!followed)
        return {};

    QVariantList result;
    result.reserve(followed->size());
    for (const QVariant& identifier : *followed) {
        const ORVCSyncObjectRef localLine = mergeLineWithIdentifier(local, identifier);
        const ORVCSyncObjectRef remoteLine = mergeLineWithIdentifier(remote, identifier);
        const ORVCSyncObjectRef baseLine = mergeLineWithIdentifier(base, identifier);
        const ORVCSyncObjectRef merged =
            ORVCSyncObject::syncObjectByMergingBase(baseLine.get(), remoteLine.get(), localLine.get(), useRemote, error);
        if (!merged)
            continue;
        const ORVCSyncObjectRef& chosen = useRemote ? remoteLine : localLine;
        if (!chosen) {
            qWarning().noquote() << (useRemote ? "Sync Transaction Line Item Merge got nil remote line item when using remote values"
                                               : "Sync Transaction Line Item Merge got nil local line item when not using remote values");
        } else {
            for (const QString& key : kOneSideLineFields) {
                const auto stored = chosen->data().constFind(key);
                if (stored == chosen->data().constEnd())
                    merged->data().remove(key);
                else
                    merged->data().insert(key, ORVCSyncValue::copy(*stored));
            }
        }
        // As the entity merge does for nested records it merges itself: a line that fails
        // validation is left out, and validation drops incomplete import sources.
        if (!merged->validateObjectTreeForSync(error))
            continue;
        result.append(ORVCSyncValue::fromObject(merged));
    }
    return result;
}

QVariant orvcSyncAccountingTransactionLineItemsMergeHook(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                         const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error)
{
    return ORVCSyncAccountingTransaction::mergedLineItems(base, remote, local, preferRemoteValue, error);
}

bool ORVCSyncAccountingSecurityPrice::isUsable() const
{
    return date().has_value() && closePrice().has_value();
}

std::shared_ptr<ORVCSyncAccountingSecurityPrice>
ORVCSyncAccountingSecurity::mergedLatestSecurityPrice(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local,
                                                      bool preferRemoteValue, orv::Error* error, orv::Date now)
{
    const auto remotePrice = mergeUsablePriceOf(remote);
    const auto localPrice = mergeUsablePriceOf(local);
    if (!localPrice)
        return remotePrice;
    if (!remotePrice)
        return localPrice;
    const orv::Date remoteDate = *remotePrice->date();
    const orv::Date localDate = *localPrice->date();
    if (remoteDate == localDate) {
        const auto basePrice = mergeUsablePriceOf(base);
        return std::dynamic_pointer_cast<ORVCSyncAccountingSecurityPrice>(
            ORVCSyncObject::syncObjectByMergingBase(basePrice.get(), remotePrice.get(), localPrice.get(), preferRemoteValue, error));
    }
    const bool remotePast = remoteDate < now;
    const bool localPast = localDate < now;
    if (remotePast && localPast)
        return remoteDate > localDate ? remotePrice : localPrice;
    if (remotePast != localPast)
        return remotePast ? remotePrice : localPrice;
    return remoteDate < localDate ? remotePrice : localPrice;
}

void ORVCSyncAccountingSecurity::setMergeClock(Clock clock)
{
    gMergeClock.store(clock ? clock : &mergeSystemNow);
}

orv::Date ORVCSyncAccountingSecurity::mergeNow()
{
    return gMergeClock.load()();
}

QVariant orvcSyncAccountingSecurityLatestPriceMergeHook(const ORVCSyncObject* base, const ORVCSyncObject* remote,
                                                        const ORVCSyncObject* local, bool preferRemoteValue, orv::Error* error)
{
    const auto price = ORVCSyncAccountingSecurity::mergedLatestSecurityPrice(base, remote, local, preferRemoteValue, error,
                                                                             ORVCSyncAccountingSecurity::mergeNow());
    return price ? ORVCSyncValue::fromObject(price) : QVariant();
}
