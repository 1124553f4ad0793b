#pragma once
// The migration issues a migration manager collects, kept as its migration object
// "ORVCAccountingMigrationIssues".

#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/ORVAccountingExport.h"

namespace orv {
class MigrationManager;
}

inline const QString ORVCAccountingMigrationIssuesKey = QStringLiteral("ORVCAccountingMigrationIssues");

// The manager's list, made empty and stored on first use.
ORV_ACCOUNTING_EXPORT ORVCAccountingMigrationIssueList migrationIssues(orv::MigrationManager& manager);
