#include "DocumentSetup/Presenters/ORVDocumentMigrationUpgrade.h"

#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentMigrationStarter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QPointer>

namespace ORVDocumentMigrationUpgrade {

namespace {

void upgradeStoreOrRemove(ORVMAssistantSession& session, const QString& key, const QVariant& value, bool present)
{
    if (present)
        session.data().insert(key, value);
    else
        session.data().remove(key);
}

} // namespace

bool startUpgrade(const std::shared_ptr<ORVMAssistantSession>& session, const ORVFProgressItemRef& progress,
                  std::function<void(bool hasIssues)> finished)
{
    if (!session)
        return false;
    const QList<QUrl> sources = ORVDocumentSetupSessionPresenter::sourceURLs(*session);
    ORVDocument* document = orvSessionDocument(*session);
    const ORVDocumentMigrationStarter starter = orvSessionDocumentMigrationStarter(*session);
    if (sources.isEmpty() || !document || !starter)
        return false;
    // Back past the upgrade and forward again: the document already holds the upgrade and is never
    // upgraded twice; the way on is the recorded outcome's.
    if (session->data().value(upgradeRanKey).toBool()) {
        if (finished)
            finished(!migrationError(*session).isNull() || !migrationIssues(*session).isEmpty());
        return true;
    }
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    // The older key store the upgrade hands on is closed when the assistant ends at the latest.
    session->addTerminationBlock([](ORVMAssistantSessionEndCode, ORVMAssistantSession* ended) {
        if (ended)
            ORVDocumentMigrationCredentials::closeSourceKeyStore(*ended);
    });
    starter(sources.first(), document, progress,
            [weakSession, finished](ORVDocument* migrated, const QList<ORVCAccountingMigrationIssue>& warnings,
                                    const QVariantMap& information, const orv::Error& error) {
                const auto owner = weakSession.lock();
                if (!owner)
                    return;
                const bool hasIssues = recordOutcome(*owner, migrated, warnings, information, error);
                if (finished)
                    finished(hasIssues);
            });
    return true;
}

bool recordOutcome(ORVMAssistantSession& session, ORVDocument* migratedDocument, const QList<ORVCAccountingMigrationIssue>& warnings,
                   const QVariantMap& information, const orv::Error& error)
{
    const auto engine = migratedDocument ? migratedDocument->accountingEngine() : nullptr;
    orvSetSessionAccountingContext(session,
                                   engine ? engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true) : nullptr);
    session.setOperationQueue(engine ? std::shared_ptr<ORVFOperationQueue>(engine->makeNewInputQueue()) : nullptr);
    session.data().insert(upgradeRanKey, true);
    upgradeStoreOrRemove(session, migrationErrorKey, QVariant::fromValue(error), !error.isNull());
    upgradeStoreOrRemove(session, migrationIssuesKey, QVariant::fromValue(warnings), !warnings.isEmpty());
    upgradeStoreOrRemove(session, ORVDocumentMigrationCredentials::migrationInfoKey, information, !information.isEmpty());
    return !error.isNull() || !warnings.isEmpty();
}

orv::Error migrationError(ORVMAssistantSession& session)
{
    return session.data().value(migrationErrorKey).value<orv::Error>();
}

QList<ORVCAccountingMigrationIssue> migrationIssues(ORVMAssistantSession& session)
{
    return session.data().value(migrationIssuesKey).value<QList<ORVCAccountingMigrationIssue>>();
}

} // namespace ORVDocumentMigrationUpgrade
