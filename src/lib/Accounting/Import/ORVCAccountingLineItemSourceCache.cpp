/*
 * Looks up line-item sources in memory after loading them in bulk. Identifiers go through one
 * fetch, and each source found is filed under a key made of its type, its identifier and the
 * account of its line item. Lookup builds the same key from the caller's values, so both sides
 * must go through keyForSourceType. A miss is not followed by a fetch: only sources added
 * beforehand can be found.
 */
#include "Accounting/Import/ORVCAccountingLineItemSourceCache.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

ORVCAccountingLineItemSourceCache::ORVCAccountingLineItemSourceCache(std::shared_ptr<ORVCAccountingContext> accountingContext)
    : m_accountingContext(std::move(accountingContext))
{
}

std::optional<QList<ORVCAccountingLineItemSourceCache::SourceRef>>
ORVCAccountingLineItemSourceCache::lineItemSourcesWithSourceIdentifiers(const QStringList& identifiers) const
{
    // An empty list means nothing was asked for or nothing matched; nullopt is kept for a missing
    // context or a failed fetch.
    if (identifiers.isEmpty())
        return QList<SourceRef>{};
    const auto context = m_accountingContext ? m_accountingContext->managedObjectContext() : nullptr;
    if (!context)
        return std::nullopt;
    orv::FetchRequest request(ORVCAccountingLineItemSource::EntityName);
    // The list is wrapped in one QVariant because the format has a single %@, which takes the
    // whole list as the right side of IN.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pSourceIdentifier IN %@"), {QVariant(identifiers)}));
    orv::Error error;
    const auto objects = orvcExecuteFetchRequest(*context, request, &error);
    if (!objects) {
        ORVFLog("Unable to retirieve LineItemSource with IDs, error: %1", error.debugDescription());
        return std::nullopt;
    }
    QList<SourceRef> sources;
    for (const auto& object : *objects)
        if (auto source = std::dynamic_pointer_cast<ORVCAccountingLineItemSource>(object))
            sources.append(std::move(source));
    return sources;
}

QString ORVCAccountingLineItemSourceCache::keyForSourceType(const QString& type, const QString& identifier,
                                                            const ORVCAccountingAccountBase* account)
{
    const QString accountID = account ? account->uniqueId() : QString();
    // The callers test the key with isNull, so an incomplete key has to be a null string. Type
    // "a", identifier "7" and account "X" give "a-7-X"; without an account there is no key.
    if (type.isEmpty() || identifier.isEmpty() || accountID.isEmpty())
        return QString();
    return QStringLiteral("%1-%2-%3").arg(type, identifier, accountID);
}

QString ORVCAccountingLineItemSourceCache::keyForSource(const ORVCAccountingLineItemSource& source)
{
    // The account is reached through the line item, so a source without a line item, or whose line
    // item has no account, gets no key and is not cached.
    const auto lineItem = source.lineItem();
    const auto account = lineItem ? lineItem->account() : nullptr;
    return keyForSourceType(source.sourceType(), source.sourceIdentifier(), account.get());
}

void ORVCAccountingLineItemSourceCache::addSroucesWithSourceIdentifiers(const QStringList& identifiers)
{
    // A failed fetch counts as an empty list here: the cache keeps what it had and the caller is
    // not told. value_or returns a list of its own, which the loop keeps alive while it runs.
    for (const auto& source : lineItemSourcesWithSourceIdentifiers(identifiers).value_or(QList<SourceRef>{}))
        addLineItemSource(source);
}

void ORVCAccountingLineItemSourceCache::removeLineItemSource(const SourceRef& source)
{
    if (!source)
        return;
    // The key is computed from the source as it is now. Remove a source before its type,
    // identifier or account changes, since afterwards its entry still sits under the old key and
    // is not found.
    const QString key = keyForSource(*source);
    if (!key.isNull())
        m_cache.remove(key);
}

void ORVCAccountingLineItemSourceCache::addLineItemSource(const SourceRef& source)
{
    if (!source)
        return;
    const QString key = keyForSource(*source);
    if (!key.isNull())
        m_cache.insert(key, source);
}

ORVCAccountingLineItemSourceCache::SourceRef
ORVCAccountingLineItemSourceCache::lineItemSourceOfType(const QString& type, const QString& identifier,
                                                        const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    const QString key = keyForSourceType(type, identifier, account.get());
    if (key.isNull())
        return nullptr;
    const auto found = m_cache.constFind(key);
    if (found == m_cache.constEnd())
        return nullptr;
    // A copy of the pointer rather than a reference into the hash, so the source stays alive
    // through the checks even when its entry is removed.
    const SourceRef source = found.value();
    // The cache's strong reference keeps a source object alive after it was deleted or lost its
    // context, so being in the hash does not prove that it is still usable. Dropping the entry
    // makes the next lookup of this key a plain miss.
    if (!source || !source->managedObjectContext() || source->isDeleted()) {
        m_cache.remove(key);
        return nullptr;
    }
    return source;
}
