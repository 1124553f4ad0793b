#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionTypeCache.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "platform/store/ContextNotification.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/StoreConstants.h"

namespace {

bool typeCacheNamesTypes(const QList<orv::ManagedObjectRef>& objects)
{
    return std::any_of(objects.begin(), objects.end(), [](const orv::ManagedObjectRef& object) {
        return object && object->entity() && object->entity()->name() == ORVCAccountingTransactionType::EntityName;
    });
}

} // namespace

ORVCAccountingTransactionTypeCache::ORVCAccountingTransactionTypeCache(std::shared_ptr<ORVCAccountingContext> accountingContext)
    : m_accountingContext(std::move(accountingContext)), m_cache(std::make_shared<QHash<qint64, ORVCAccountingTransactionTypeRef>>())
{
    observeContext();
}

ORVCAccountingTransactionTypeCache::~ORVCAccountingTransactionTypeCache()
{
    stopObserving();
}

void ORVCAccountingTransactionTypeCache::setAccountingContext(std::shared_ptr<ORVCAccountingContext> accountingContext)
{
    if (accountingContext == m_accountingContext)
        return;
    stopObserving();
    m_accountingContext = std::move(accountingContext);
    m_cache->clear();
    observeContext();
}

ORVCAccountingTransactionTypeRef ORVCAccountingTransactionTypeCache::transactionTypeForBaseType(qint64 baseType)
{
    if (const auto found = m_cache->constFind(baseType); found != m_cache->constEnd()) {
        if (!*found || !(*found)->isDeleted())
            return *found;
    }
    ORVCAccountingTransactionTypeRef type = m_accountingContext ? ::transactionTypeForBaseType(*m_accountingContext, baseType) : nullptr;
    m_cache->insert(baseType, type);
    return type;
}

void ORVCAccountingTransactionTypeCache::invalidate()
{
    m_cache->clear();
}

void ORVCAccountingTransactionTypeCache::observeContext()
{
    if (!m_accountingContext)
        return;
    std::weak_ptr<QHash<qint64, ORVCAccountingTransactionTypeRef>> cache = m_cache;
    m_observerToken = m_accountingContext->managedObjectContext()->addObserver(
        orv::NSManagedObjectContextObjectsDidChangeNotification, [cache](const orv::ContextNotification& notification) {
            const auto entries = cache.lock();
            if (!entries || entries->isEmpty())
                return;
            if (notification.invalidatedAll || typeCacheNamesTypes(notification.inserted) || typeCacheNamesTypes(notification.updated)
                || typeCacheNamesTypes(notification.deleted) || typeCacheNamesTypes(notification.refreshed)
                || typeCacheNamesTypes(notification.invalidated))
                entries->clear();
        });
}

void ORVCAccountingTransactionTypeCache::stopObserving()
{
    if (m_accountingContext && m_observerToken)
        m_accountingContext->managedObjectContext()->removeObserver(m_observerToken);
    m_observerToken = 0;
}
