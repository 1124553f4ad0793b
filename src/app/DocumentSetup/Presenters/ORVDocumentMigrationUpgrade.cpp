#include "DocumentSetup/Presenters/ORVDocumentMigrationUpgrade.h"

#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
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
        const ORVDocumentSetupSessionData recorded(*session);
        if (finished)
            finished(!recorded.migrationError().isNull() || !recorded.migrationIssues().isEmpty());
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
    ORVDocumentSetupSessionData outcome(session);
    outcome.setMigrationError(error);
    outcome.setMigrationIssues(warnings);
    outcome.setMigrationInfo(information);
    return !error.isNull() || !warnings.isEmpty();
}

} // namespace ORVDocumentMigrationUpgrade
