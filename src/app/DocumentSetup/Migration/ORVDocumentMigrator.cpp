/*
 * Keeps the registry from type names to source makers, and runs a source's migration into a
 * destination. migrateToDocument claims the migrator, calls the source's start hook and lets the
 * destination migrate, which asks mappingForPass for one mapping per pass until it gets none. That
 * last request runs the source's end hook. After success, finish() is queued on the main thread to
 * open, protect and save the document. Cancelling works through an atomic flag and an atomic
 * pointer to the running destination, so it needs no lock.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrator.h"

#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"
#include "Shell/Public/ORVMainThread.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace {

// A function-local static is built at the first call, so a registration made during another source
// file's static initialisation still finds a constructed table. The table has no lock of its own.
QHash<QString, ORVDocumentMigrator::SourceMaker>& documentMigratorRegistry()
{
    static QHash<QString, ORVDocumentMigrator::SourceMaker> registry;
    return registry;
}

const QString documentMigratorErrorDomain = QStringLiteral("com.orvworks.tallora.migration");

// A null underlying error is left out instead of being attached as an empty one.
orv::Error documentMigratorFinishingError(const QString& description, const orv::Error& underlying)
{
    return orv::Error::make(documentMigratorErrorDomain, 1, description, {},
                            underlying.isNull() ? std::optional<orv::Error>{} : std::optional<orv::Error>{underlying});
}

} // namespace

void ORVDocumentMigrator::registerMigrationClass(const QStringList& typeNames, SourceMaker maker)
{
    // Empty makers are refused here because makeSource calls whatever it finds without checking
    // it.
    if (!maker)
        return;
    for (const QString& typeName : typeNames)
        documentMigratorRegistry().insert(typeName, maker);
}

QHash<QString, ORVDocumentMigrator::SourceMaker> ORVDocumentMigrator::migrationSources()
{
    return documentMigratorRegistry();
}

QStringList ORVDocumentMigrator::migratableTypes()
{
    return documentMigratorRegistry().keys();
}

ORVDocumentMigratableSourceRef ORVDocumentMigrator::makeSource(const QString& typeName, const QUrl& url)
{
    const auto found = documentMigratorRegistry().constFind(typeName);
    return found == documentMigratorRegistry().constEnd() ? nullptr : (*found)(url);
}

std::shared_ptr<ORVDocumentMigrator> ORVDocumentMigrator::create(ORVDocumentMigratableSourceRef source, ORVFProgressItemRef progress)
{
    return std::make_shared<ORVDocumentMigrator>(std::move(source), std::move(progress));
}

ORVDocumentMigrator::ORVDocumentMigrator(ORVDocumentMigratableSourceRef source, ORVFProgressItemRef progress)
    : m_source(std::move(source)), m_progress(std::move(progress))
{
}

bool ORVDocumentMigrator::migrateToDocument(ORVDocumentMigrationDestination& destination, QList<ORVCAccountingMigrationIssue>* warnings,
                                            orv::Error* error)
{
    // The exchange succeeds only while the pointer is null, so of two simultaneous calls one wins
    // and the other returns false. It also makes the destination visible to cancel().
    ORVDocumentMigrationDestination* idle = nullptr;
    if (!m_migratedDocument.compare_exchange_strong(idle, &destination))
        return false;
    // Mappings belong to one migration, so those of an earlier run are dropped. The cancelled flag
    // is not reset: a cancelled migrator stays cancelled.
    m_mappingModels.reset();
    m_mappingModelsAsked = false;
    bool migrated = m_source->migrationWillStartForDocument(destination, m_progress, error);
    if (migrated) {
        QList<ORVCAccountingMigrationIssue> collected;
        QList<ORVCAccountingMigrationIssue> endIssues;
        // The mapping callback holds a pointer to the local endIssues, so it may be called only
        // while migrateFromURL runs.
        migrated = destination.migrateFromURL(m_source->url(), m_source->persistentStoreURL(), m_source->managedObjectModel(),
                                              m_source->attributes(), m_progress, &collected, error, passMapping(&endIssues));
        // The data store hands back the passes' issues; what the end hook added follows them.
        collected.append(endIssues);
        // Warnings are handed over after a failed migration too, provided the start hook let it
        // begin.
        if (warnings)
            *warnings = collected;
    }
    if (migrated)
        queueFinishingStep(destination);
    // Each path past the exchange has to reach this line. Otherwise later calls would return
    // false, and cancel() could reach a destination that no longer exists.
    m_migratedDocument.store(nullptr);
    return migrated;
}

ORVCAccountingDataStore::MigrationPassMapping ORVDocumentMigrator::passMapping(QList<ORVCAccountingMigrationIssue>* endIssues)
{
    return [this, endIssues](orv::MigrationManager& manager, const QList<ORVCAccountingDataStoreExtensionRef>& extensions, int pass,
                             bool* customPolicy, bool* cancel, orv::Error* error) {
        return mappingForPass(manager, extensions, pass, customPolicy, cancel, error, endIssues);
    };
}

std::shared_ptr<const orv::MappingModel> ORVDocumentMigrator::mappingForPass(orv::MigrationManager& manager,
                                                                             const QList<ORVCAccountingDataStoreExtensionRef>& extensions,
                                                                             int pass, bool* customPolicy, bool* cancel, orv::Error* error,
                                                                             QList<ORVCAccountingMigrationIssue>* endIssues)
{
    *customPolicy = false;
    *cancel = m_canceled.load();
    if (*cancel)
        return nullptr;
    // The flag, not the optional, records that the source was asked, so a source that answered
    // with no mappings is not asked a second time.
    if (!m_mappingModelsAsked) {
        m_mappingModelsAsked = true;
        m_mappingModels = m_source->mappingModelsForDestination(extensions, customPolicy, error);
    }
    if (!m_mappingModels)
        return nullptr;
    // With two mappings, passes 0 and 1 get theirs and pass 2 gets null, which marks the end of
    // the migration.
    const std::shared_ptr<const orv::MappingModel> mappingModel =
        pass >= 0 && pass < m_mappingModels->size() ? m_mappingModels->at(pass) : nullptr;
    // The hook is called for the null mapping as well, so a source must accept it.
    m_source->migrationManagerWillMigrate(manager, mappingModel, m_progress);
    if (!mappingModel) {
        // The end hook adds to the manager's own issue list, and only its additions are copied:
        // with 3 issues before and 5 after, the last 2 go to endIssues.
        const ORVCAccountingMigrationIssueList issues = migrationIssues(manager);
        const qsizetype before = issues->size();
        *cancel = !m_source->migrationManagerDidFinish(manager, m_progress, error);
        if (issues->size() > before)
            endIssues->append(issues->mid(before));
        // A failed fix-up ends as a cancelled migration, whatever error the hook gave.
        if (*cancel && error)
            *error = {};
    }
    return mappingModel;
}

void ORVDocumentMigrator::queueFinishingStep(ORVDocumentMigrationDestination& destination)
{
    ORVDocumentMigrationDestination* target = &destination;
    // The owner is watched through a QPointer, which turns null when the object is destroyed. A
    // destination without an owner cannot be watched, so the separate flag keeps its null pointer
    // from being taken for a destroyed document.
    QObject* owner = destination.lifetimeOwner();
    const QPointer<QObject> watched(owner);
    // shared_from_this() needs the migrator to be held by a shared pointer already; the copy in
    // the lambda keeps it alive after the operation lets go.
    orvDispatchToMainThread([self = shared_from_this(), target, watched, owned = owner != nullptr] {
        // The document may have gone before the main thread came to this: nothing is left to open.
        if (owned && !watched)
            return;
        self->finish(*target);
    });
}

void ORVDocumentMigrator::finish(ORVDocumentMigrationDestination& destination)
{
    orv::Error failure;
    orv::Error underlying;
    // The document is opened without a passcode, and the older one is applied only once that
    // worked. If either step fails, the save and the source's last hook are skipped.
    if (!destination.openWithPasscode(std::nullopt, &underlying))
        failure = documentMigratorFinishingError(
            QCoreApplication::translate("ORVDocumentMigrator", "The upgraded document could not be opened."), underlying);
    else if (!destination.setPasscode(m_source->passcode(), &underlying))
        failure = documentMigratorFinishingError(
            QCoreApplication::translate("ORVDocumentMigrator",
                                        "The upgraded document could not be protected with the older document's password."),
            underlying);
    {
        // A null failure is stored too, clearing what an earlier run of this migrator may have
        // left.
        const QMutexLocker locker(&m_finishingLock);
        m_finishingError = failure;
    }
    if (!failure.isNull())
        return;
    destination.saveIfTitled();
    (void)m_source->migrationDidFinishForDocument(destination, m_progress, nullptr);
}

void ORVDocumentMigrator::cancel()
{
    // The exchange returns the previous value, so repeated cancels reach the destination at most
    // once. With no migration running there is no destination to call, and the flag alone stops a
    // later one at its first mapping request.
    if (m_canceled.exchange(true))
        return;
    if (ORVDocumentMigrationDestination* destination = m_migratedDocument.load())
        destination->cancelMigration();
}

orv::Error ORVDocumentMigrator::finishingError() const
{
    const QMutexLocker locker(&m_finishingLock);
    return m_finishingError;
}
