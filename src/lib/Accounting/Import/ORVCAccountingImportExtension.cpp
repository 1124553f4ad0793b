/*
 * Keeps the import state shared by a whole data store: a count of running updates with a tally per
 * account, and the bank category map, each behind its own lock. An online update calls
 * beginUpdate, then beginUpdatingAccountIDs, endUpdatingAccountID as accounts finish, and
 * endUpdate last; change notifications are posted after the lock is released. Separately, a store
 * upgrade enters through updateEntitiesInManagedObjectContext, which finishes by repairing the
 * connection types of bank-service records.
 */
#include "Accounting/Import/ORVCAccountingImportExtension.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// The once flag is static, so however many extensions are created, even at the same time, the two
// classes are registered a single time per process.
void importExtensionRegisterEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        orvcRegisterEntityClass<ORVCAccountingImportBankServiceAccountInfo>(QStringLiteral("ORVCAccountingImportBankServiceAccountInfo"));
        orvcRegisterEntityClass<ORVCAccountingImportRealEstateAddress>(QStringLiteral("ORVCAccountingImportRealEstateAddress"));
    });
}

} // namespace

// The identifier given here is the one importContextExtension looks up; the two must stay the
// same.
ORVCAccountingImportExtension::ORVCAccountingImportExtension()
    : ORVCAccountingModelExtension(ORVCAccountingImportExtensionId, &importExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingImportContextExtension>)
{
}

// ---- Online-update tracking ----

void ORVCAccountingImportExtension::beginUpdate()
{
    std::lock_guard lock(m_updateLock);
    ++m_updateCount;
}

void ORVCAccountingImportExtension::beginUpdatingAccountIDs(const QStringList& accountIDs)
{
    {
        // The inner scope frees the lock before the notification, so an observer that calls
        // isUpdatingAccountID in response does not wait on a lock this thread still holds.
        std::lock_guard lock(m_updateLock);
        ORVFSoftAssert(m_updateCount > 0, "call beginUpdate first");
        for (const QString& id : accountIDs)
            ++m_currentlyUpdatingAccountIDs[id];
    }
    postExtensionDidChangeNotification();
}

void ORVCAccountingImportExtension::endUpdatingAccountID(const QString& accountID)
{
    {
        std::lock_guard lock(m_updateLock);
        const auto found = m_currentlyUpdatingAccountIDs.find(accountID);
        ORVFSoftAssert(found != m_currentlyUpdatingAccountIDs.end(), "must call beginUpdatingAccountIDs first");
        // The end test guards the decrement. A tally of 2 drops to 1 and the account still counts
        // as updating; a tally of 1 reaches 0 and is removed.
        if (found != m_currentlyUpdatingAccountIDs.end() && --found.value() <= 0)
            m_currentlyUpdatingAccountIDs.erase(found);
    }
    postExtensionDidChangeNotification();
}

void ORVCAccountingImportExtension::endUpdate()
{
    bool notify = false;
    {
        std::lock_guard lock(m_updateLock);
        ORVFSoftAssert(m_updateCount > 0, "no update is in progress");
        if (m_updateCount <= 0)
            return;
        // With two updates running, the first end takes the count from 2 to 1 and keeps the ids;
        // the second reaches 0 and drops those never ended. The notify flag must be read before
        // the clear.
        if (--m_updateCount == 0) {
            notify = !m_currentlyUpdatingAccountIDs.isEmpty();
            m_currentlyUpdatingAccountIDs.clear();
        }
    }
    if (notify)
        postExtensionDidChangeNotification();
}

bool ORVCAccountingImportExtension::isUpdatingAccountID(const QString& accountID) const
{
    std::lock_guard lock(m_updateLock);
    return m_currentlyUpdatingAccountIDs.value(accountID, 0) > 0;
}

qint64 ORVCAccountingImportExtension::updateCount() const
{
    std::lock_guard lock(m_updateLock);
    return m_updateCount;
}

// ---- Migration ----

bool ORVCAccountingImportExtension::updateImportBankServiceAccountInfoAfterMigration(
    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return false;
    orv::FetchRequest request(ORVCAccountingImportBankServiceAccountInfo::EntityName);
    // Only records with an unset or zero type are fetched, so types already set are left alone.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pConnectionType == nil OR pConnectionType == 0")));
    const auto objects = orvcExecuteFetchRequest(*context, request, error);
    if (!objects)
        return false;
    const QString connectionTypeKey = QStringLiteral("pConnectionType");
    for (const auto& object : *objects) {
        // The item id takes precedence: a record with both values gets 1, one with only an OFX
        // kind gets 2, and one with neither gets 1.
        const qint64 connectionType = object->valueForKey(QStringLiteral("pBankServiceItemId")).isValid() ? 1
            : object->valueForKey(QStringLiteral("pOFXAccountKind")).isValid()                            ? 2
                                                                                                          : 1;
        orv::Error failure;
        if (!object->setValueForKey(connectionType, connectionTypeKey, &failure))
            ORVFLog("Could not repair the connection type of %1: %2", object->className(), failure.debugDescription());
    }
    return true;
}

bool ORVCAccountingImportExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                         const QUrl& sourcePackageURL,
                                                                         std::optional<qint64> previousVersion, orv::Error* error)
{
    // The repair runs last, after the entity updates, and the first step to fail ends the upgrade.
    if (!ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error))
        return false;
    if (!updateEntitiesForName(ORVCAccountingImportBankServiceAccountInfo::EntityName, context, error))
        return false;
    return updateImportBankServiceAccountInfoAfterMigration(context, error);
}

// ---- Bank categories ----

ORVCAccountingImportCategoryMap ORVCAccountingImportExtension::importCategoryMap() const
{
    // The caller gets its own copy, cheap because QHash shares data until a write, and a later
    // setImportCategoryMap does not alter it.
    std::lock_guard lock(m_categoryMapLock);
    return m_importCategoryMap;
}

void ORVCAccountingImportExtension::setImportCategoryMap(const ORVCAccountingImportCategoryMap& map)
{
    std::lock_guard lock(m_categoryMapLock);
    m_importCategoryMap = map;
}
