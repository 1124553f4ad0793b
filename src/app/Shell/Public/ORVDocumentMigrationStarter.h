#pragma once
// How the new-document assistant upgrades an older document into its own document: the document
// controller lends the assistant's session its migration into an existing document (the type
// told from the file, the password prompt of a protected document, the migration queue), whose
// completion comes on the main thread.
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Error.h"

#include <QList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class ORVDocument;

using ORVDocumentMigrationCompletion =
    std::function<void(ORVDocument* migratedDocument, const QList<ORVCAccountingMigrationIssue>& warnings, const QVariantMap& information,
                       const orv::Error& error)>;
using ORVDocumentMigrationStarter = std::function<void(const QUrl& url, ORVDocument* destination, const ORVFProgressItemRef& progress,
                                                       ORVDocumentMigrationCompletion completion)>;

inline const QString ORVDocumentMigrationStarterSessionDataKey = QStringLiteral("documentMigrationStarter");

inline void orvSetSessionDocumentMigrationStarter(ORVMAssistantSession& session, ORVDocumentMigrationStarter starter)
{
    session.data().insert(ORVDocumentMigrationStarterSessionDataKey, QVariant::fromValue(std::move(starter)));
}

// None when the session was given none.
inline ORVDocumentMigrationStarter orvSessionDocumentMigrationStarter(ORVMAssistantSession& session)
{
    return session.data().value(ORVDocumentMigrationStarterSessionDataKey).value<ORVDocumentMigrationStarter>();
}
