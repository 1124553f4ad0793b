/*
 * Builds the names under which a handler's operations are kept in the registration table, by
 * putting the type name into a fixed template. find() looks a name up whole in the hash, so one
 * changed letter or colon makes it answer null for an operation registered under the other
 * spelling. With "Account", updateName gives a name that starts
 * "updateModelWithSyncAccountEntities:forSyncDocument:". The mapped variants are separate names,
 * so a table can hold either form without a clash.
 */
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncHandlerMethods.h"

namespace ORVCAccountingSyncHandler {

QString isMappedName(const QString& type)
{
    return QStringLiteral("isSync%1EntityMapped").arg(type);
}

QString fetchAddedName(const QString& type)
{
    return QStringLiteral("fetchSync%1EntityIDsForSyncDocument:addedAfterDate:inAccountingContext:error:").arg(type);
}

QString fetchModifiedName(const QString& type)
{
    return QStringLiteral("fetchSync%1EntityIDsForSyncDocument:modifiedAfterDate:inAccountingContext:error:").arg(type);
}

QString fetchRecordsName(const QString& type)
{
    return QStringLiteral("fetchSync%1EntitiesWithIDs:forSyncDocument:inAccountingContext:error:").arg(type);
}

QString fetchMappedRecordsName(const QString& type)
{
    return QStringLiteral("fetchSync%1EntitiesWithMappedIDs:forSyncDocument:inAccountingContext:error:").arg(type);
}

QString updateName(const QString& type)
{
    return QStringLiteral("updateModelWithSync%1Entities:forSyncDocument:create:effectiveSyncDate:inAccountingContext:"
                          "updatedEntities:postProcessEntityIDs:error:")
        .arg(type);
}

QString updateMappedName(const QString& type)
{
    return QStringLiteral("updateModelWithSync%1Entities:mappedIDs:forSyncDocument:create:effectiveSyncDate:inAccountingContext:"
                          "updatedEntities:postProcessEntityIDs:error:")
        .arg(type);
}

// The type follows "needsToReprocess" directly, without the "Sync" the other templates have:
// "Account" gives "needsToReprocessAccountEntitiesFromVersion:…".
QString needsReprocessName(const QString& type)
{
    return QStringLiteral("needsToReprocess%1EntitiesFromVersion:toVersion:forSyncDocument:inAccountingContext:").arg(type);
}

// The spelling "repocess" is part of the key, here and in the mapped form, and must be the same
// wherever a table is filled and read.
QString reprocessName(const QString& type)
{
    return QStringLiteral(
               "repocessModelWithSync%1Entities:fromVersion:toVersion:forSyncDocument:effectiveSyncDate:inAccountingContext:error:")
        .arg(type);
}

QString reprocessMappedName(const QString& type)
{
    return QStringLiteral("repocessModelWithSync%1Entities:mappedIDs:fromVersion:toVersion:forSyncDocument:effectiveSyncDate:"
                          "inAccountingContext:error:")
        .arg(type);
}

QString deleteName(const QString& type)
{
    return QStringLiteral("deleteModelForSync%1EntityIDs:forSyncDocument:effectiveSyncDate:inAccountingContext:rejectedEntityIDs:error:")
        .arg(type);
}

} // namespace ORVCAccountingSyncHandler
