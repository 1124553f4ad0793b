// The accounting context's staged store attributes. The staging is guarded by the context's own
// lock, so a child reads and stages into its parent without entering the parent's queue.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/PropertyList.h"

#include <QDateTime>

namespace {

std::optional<orv::Date> dateFromValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid())
        return orv::Date::fromQDateTime(value.toDateTime());
    return std::nullopt;
}

} // namespace

QVariantMap ORVCAccountingContext::storeAttributes() const
{
    std::lock_guard guard(m_mutex);
    return m_storeAttributes;
}

QSet<QString> ORVCAccountingContext::storeAttributesToRemove() const
{
    std::lock_guard guard(m_mutex);
    return m_storeAttributesToRemove;
}

QVariantMap ORVCAccountingContext::fetchStoreAttributes()
{
    const auto parent = parentAccountingContext();
    QVariantMap attributes = parent ? parent->fetchStoreAttributes() : (m_dataStore ? m_dataStore->storedAttributes() : QVariantMap());
    std::lock_guard guard(m_mutex);
    for (auto it = m_storeAttributes.cbegin(); it != m_storeAttributes.cend(); ++it)
        attributes.insert(it.key(), it.value());
    for (const QString& key : std::as_const(m_storeAttributesToRemove))
        attributes.remove(key);
    return attributes;
}

void ORVCAccountingContext::addStoreAttributes(const QVariantMap& attributesToAddOrChange)
{
    if (attributesToAddOrChange.isEmpty())
        return;
    const bool valid = orv::PropertyList::isValidPropertyList(attributesToAddOrChange);
    ORVFSoftAssert(valid, "We can only insert valid property list values to the attributes");
    if (!valid)
        return;
    std::lock_guard guard(m_mutex);
    for (auto it = attributesToAddOrChange.cbegin(); it != attributesToAddOrChange.cend(); ++it) {
        m_storeAttributesToRemove.remove(it.key());
        m_storeAttributes.insert(it.key(), it.value());
    }
}

void ORVCAccountingContext::removeStoreAttributesForKeys(const QSet<QString>& keys)
{
    std::lock_guard guard(m_mutex);
    for (const QString& key : keys) {
        m_storeAttributes.remove(key);
        m_storeAttributesToRemove.insert(key);
    }
}

bool ORVCAccountingContext::commitStoreAttributes(orv::Error* error)
{
    if (readonly())
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    QVariantMap additions;
    QSet<QString> removals;
    {
        std::lock_guard guard(m_mutex);
        additions = m_storeAttributes;
        removals = m_storeAttributesToRemove;
    }
    if (additions.isEmpty() && removals.isEmpty())
        return true;

    postNotification(ORVCAccountingContextAttributesWillSaveNotification, this);
    bool result = true;
    const auto parent = parentAccountingContext();
    if (parent) {
        parent->addStoreAttributes(additions);
        parent->removeStoreAttributesForKeys(removals);
        postNotification(ORVCAccountingContextAttributesDidChangeNotification, parent.get());
    } else {
        result = m_dataStore ? m_dataStore->commitDataStoreAttributes(fetchStoreAttributes(), error)
                             : orv::setError(error,
                                             orv::Error::make(kORVAccountModelErrorsDomain, ORVAccountModelErrorDataStoreNotUnlocked,
                                                              QStringLiteral("The document is not open.")));
    }
    if (result) {
        // Only what was committed leaves the staging: a value staged meanwhile stays for the next commit.
        std::lock_guard guard(m_mutex);
        for (auto it = additions.cbegin(); it != additions.cend(); ++it)
            if (m_storeAttributes.value(it.key()) == it.value())
                m_storeAttributes.remove(it.key());
        for (const QString& key : std::as_const(removals))
            m_storeAttributesToRemove.remove(key);
    }
    postNotification(ORVCAccountingContextAttributesDidSaveNotification, this);
    return result;
}

void ORVCAccountingContext::setTransactionDataStartDate(const std::optional<orv::Date>& date)
{
    if (date)
        addStoreAttributes({{ORVCAccountingValidDataStartDateKey, QVariant::fromValue(*date)}});
    else
        removeStoreAttributesForKeys({ORVCAccountingValidDataStartDateKey});
}

std::optional<orv::Date> ORVCAccountingContext::transactionDataStartDate()
{
    return dateFromValue(fetchStoreAttributes().value(ORVCAccountingValidDataStartDateKey));
}
