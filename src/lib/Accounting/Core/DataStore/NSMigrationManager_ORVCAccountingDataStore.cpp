/*
 * Reads and writes single entries of the migration manager's user-information map. The destination
 * context accessors are built on the two general functions, so they follow the same rules for
 * missing entries.
 */
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/store/migration/MigrationManager.h"

QVariant migrationObjectForKey(const orv::MigrationManager& manager, const QString& key)
{
    if (key.isEmpty())
        return {};
    return manager.userInfo().value(key);
}

void setMigrationObject(orv::MigrationManager& manager, const QVariant& object, const QString& key)
{
    if (key.isEmpty())
        return;
    // The map is edited as a local copy, so nothing changes for the manager until setUserInfo
    // hands it back.
    QVariantMap userInfo = manager.userInfo();
    if (object.isValid())
        userInfo.insert(key, object);
    else
        userInfo.remove(key);
    manager.setUserInfo(userInfo);
}

void removeAllMigrationObjects(orv::MigrationManager& manager)
{
    manager.setUserInfo({});
}

std::shared_ptr<ORVCAccountingContext> destinationAccountingContext(const orv::MigrationManager& manager)
{
    return migrationObjectForKey(manager, ORVCAccountingDestinationAccountingContextKey).value<ORVCAccountingContextRef>();
}

void setDestinationAccountingContext(orv::MigrationManager& manager, const std::shared_ptr<ORVCAccountingContext>& context)
{
    // A null context is passed as an invalid variant, which removes the entry; a variant wrapping
    // a null pointer would be valid and stay in the map.
    setMigrationObject(manager, context ? QVariant::fromValue(ORVCAccountingContextRef(context)) : QVariant(),
                       ORVCAccountingDestinationAccountingContextKey);
}
