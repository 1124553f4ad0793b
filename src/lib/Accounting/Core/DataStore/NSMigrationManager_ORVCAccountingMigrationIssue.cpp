/*
 * Hands out the manager's issue list as a shared pointer, so an issue appended by one caller is
 * seen by the others. A missing entry reads as a null pointer, which triggers the creation.
 */
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"

#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "platform/store/migration/MigrationManager.h"

ORVCAccountingMigrationIssueList migrationIssues(orv::MigrationManager& manager)
{
    auto issues = migrationObjectForKey(manager, ORVCAccountingMigrationIssuesKey).value<ORVCAccountingMigrationIssueList>();
    if (!issues) {
        issues = std::make_shared<QList<ORVCAccountingMigrationIssue>>();
        setMigrationObject(manager, QVariant::fromValue(issues), ORVCAccountingMigrationIssuesKey);
    }
    return issues;
}
