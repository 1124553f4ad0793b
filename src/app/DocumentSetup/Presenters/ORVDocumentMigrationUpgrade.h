#pragma once
// The upgrade of the older document the session's configuration names into the session's
// document, through the document controller's migration, and its outcome in the session: the
// migrated engine's new main-queue context and input queue (none after a failure), and the
// error, the issues and the information, read and written through the session's setup data
// (`ORVDocumentSetupSessionData`; a missing value removes its key).
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ORVCAccountingMigrationIssue;
class ORVDocument;
class ORVMAssistantSession;

namespace ORVDocumentMigrationUpgrade {

// Set once the session's document holds an upgrade's outcome: it is upgraded once.
inline const QString upgradeRanKey = QStringLiteral("migrationUpgradeRan");

// Starts the upgrade; `finished` hears, on the main thread, whether it failed or reported issues.
// False, starting nothing, without a source URL, a document or the controller's migration. Once
// the session recorded an outcome, `finished` hears that outcome's answer and nothing runs again.
bool startUpgrade(const std::shared_ptr<ORVMAssistantSession>& session, const ORVFProgressItemRef& progress,
                  std::function<void(bool hasIssues)> finished);
// Records the outcome in the session; true when it failed or reported issues.
bool recordOutcome(ORVMAssistantSession& session, ORVDocument* migratedDocument, const QList<ORVCAccountingMigrationIssue>& warnings,
                   const QVariantMap& information, const orv::Error& error);

} // namespace ORVDocumentMigrationUpgrade
