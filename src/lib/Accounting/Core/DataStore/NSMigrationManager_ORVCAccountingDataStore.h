#pragma once
// Per-migration objects of the data store, kept in the migration manager's user information:
// the destination accounting context that entity migration policies use to look up and make
// objects, the migration-issue list, and whatever policies keep there.

#include "Accounting/ORVAccountingExport.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace orv {
class MigrationManager;
}
class ORVCAccountingContext;

inline const QString ORVCAccountingDestinationAccountingContextKey = QStringLiteral("ORVCAccountingDestinationAccountingContext");

// Nil (an invalid QVariant) for an empty key or a missing entry.
ORV_ACCOUNTING_TESTS_EXPORT QVariant migrationObjectForKey(const orv::MigrationManager& manager, const QString& key);
// An invalid object removes the entry.
ORV_ACCOUNTING_TESTS_EXPORT void setMigrationObject(orv::MigrationManager& manager, const QVariant& object, const QString& key);
ORV_ACCOUNTING_TESTS_EXPORT void removeAllMigrationObjects(orv::MigrationManager& manager);

ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingContext> destinationAccountingContext(const orv::MigrationManager& manager);
void setDestinationAccountingContext(orv::MigrationManager& manager, const std::shared_ptr<ORVCAccountingContext>& context);
