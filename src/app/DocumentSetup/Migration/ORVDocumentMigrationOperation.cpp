/*
 * Runs one document migration as an operation and keeps its outcome for later reading. main()
 * calls performMigration, which makes a migrator for the source, publishes it so that cancel() can
 * reach it, and migrates into the given document or into a new one made on the main thread.
 * Progress, migrator and results are shared between threads under m_lock. The progress item has to
 * be set before the run, because performMigration copies it into the migrator once.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"

#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"
#include "Shell/Public/ORVMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

// An unregistered source type leaves m_source null. The passcode queries then answer false or
// nothing, and performMigration returns without migrating.
ORVDocumentMigrationOperation::ORVDocumentMigrationOperation(const QUrl& sourceURL, const QString& sourceType, const QUrl& destinationURL,
                                                             const QString& destinationType)
    : m_source(ORVDocumentMigrator::makeSource(sourceType, sourceURL)), m_destinationURL(destinationURL), m_destinationType(destinationType)
{
}

ORVDocumentMigrationOperation::ORVDocumentMigrationOperation(const QUrl& sourceURL, const QString& sourceType, ORVDocument* destination)
    : m_source(ORVDocumentMigrator::makeSource(sourceType, sourceURL)), m_destination(destination)
{
}

ORVDocumentMigrationOperation::~ORVDocumentMigrationOperation() = default;

bool ORVDocumentMigrationOperation::migratableSourceRequiresPasscode() const
{
    return m_source && m_source->requiresPasscode();
}

bool ORVDocumentMigrationOperation::validPasscode(const QString& passcode) const
{
    return m_source && m_source->validPasscode(passcode);
}

void ORVDocumentMigrationOperation::setPasscode(const QString& passcode)
{
    if (m_source)
        m_source->setPasscode(passcode);
}

std::optional<QString> ORVDocumentMigrationOperation::passcode() const
{
    return m_source ? m_source->passcode() : std::nullopt;
}

void ORVDocumentMigrationOperation::setProgress(const ORVFProgressItemRef& progress)
{
    const QMutexLocker locker(&m_lock);
    m_progress = progress;
}

ORVDocument* ORVDocumentMigrationOperation::migratedDocument() const
{
    const QMutexLocker locker(&m_lock);
    return m_migratedDocument.data();
}

QList<ORVCAccountingMigrationIssue> ORVDocumentMigrationOperation::migrationWarnings() const
{
    const QMutexLocker locker(&m_lock);
    return m_warnings;
}

QVariantMap ORVDocumentMigrationOperation::migrationInfo() const
{
    const QMutexLocker locker(&m_lock);
    return m_migrationInfo;
}

orv::Error ORVDocumentMigrationOperation::migrationError() const
{
    // finishingError() takes the migrator's own lock while m_lock is held. Code holding the
    // migrator's finishing lock must therefore not call back into a method that takes m_lock, or
    // the two could deadlock.
    const QMutexLocker locker(&m_lock);
    // A migrated document that could not be opened or protected is a failed upgrade.
    if (m_error.isNull() && m_migratedDocument && m_finishedMigrator)
        return m_finishedMigrator->finishingError();
    return m_error;
}

void ORVDocumentMigrationOperation::cancel()
{
    // The shared pointer is copied under the lock and used after it is released. The migrator
    // stays alive even if main() ends meanwhile, and the destination's cancelMigration() does not
    // run with m_lock held.
    std::shared_ptr<ORVDocumentMigrator> migrator;
    {
        const QMutexLocker locker(&m_lock);
        migrator = m_migrator;
        // Cancelled before it ran: the run never starts, and says why (set before the queue can
        // let it finish).
        if (!isExecuting() && !isFinished() && m_error.isNull())
            m_error = orvfUserCancelledErrorWithUserInfo();
    }
    orv::Operation::cancel();
    if (migrator && isCancelled())
        migrator->cancel();
}

void ORVDocumentMigrationOperation::main()
{
    setName(QStringLiteral("ORVDocumentMigrationOperation"));
    // The run reports into a local, so m_lock need not be held through a long migration; the error
    // is stored in one step at the end.
    orv::Error error;
    (void)performMigration(&error);
    const QMutexLocker locker(&m_lock);
    m_error = error;
    // The finishing step was queued on the main thread before this run ends, so that it has run
    // before anyone reads the outcome there.
    m_finishedMigrator = std::exchange(m_migrator, nullptr);
}

ORVDocument* ORVDocumentMigrationOperation::performMigration(orv::Error* error)
{
    if (!m_source)
        return nullptr;
    // The lock covers just the copy of the progress reference, not the making of the migrator.
    const auto migrator = ORVDocumentMigrator::create(m_source, [this] {
        const QMutexLocker locker(&m_lock);
        return m_progress;
    }());
    {
        const QMutexLocker locker(&m_lock);
        m_migrator = migrator;
    }
    // A cancel recorded before the migrator was published had no migrator to stop, so it is passed
    // on here; the migrator then refuses its first mapping request.
    if (isCancelled())
        migrator->cancel();
    QList<ORVCAccountingMigrationIssue> warnings;
    ORVDocument* result = nullptr;
    if (m_destination) {
        if (migrator->migrateToDocument(m_destination->migrationDestination(), &warnings, error))
            result = m_destination.data();
    } else {
        result = migrateToNewDocument(*migrator, &warnings, error);
    }
    const QMutexLocker locker(&m_lock);
    // Results are stored only for a migrated document. After a failure migratedDocument() stays
    // null and the collected warnings are dropped.
    if (result) {
        m_migratedDocument = result;
        m_warnings = warnings;
        m_migrationInfo = m_source->migrationInfo();
    }
    return result;
}

ORVDocument* ORVDocumentMigrationOperation::migrateToNewDocument(ORVDocumentMigrator& migrator,
                                                                 QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error)
{
    // A document lives on the main thread: it is made there while the migration waits.
    ORVDocument* document = nullptr;
    const QString type = m_destinationType.isEmpty() ? ORVDocumentTypeName : m_destinationType;
    orv::Error made;
    // A blocking queued call made from the main thread itself would wait for its own event loop
    // forever, so there the lambda is called directly. On either path it has finished before the
    // next statement, which is why it may capture locals by reference.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            // Until initWithType succeeds the unique pointer owns the document, so a failed one is
            // destroyed here, still on the main thread.
            auto candidate = std::make_unique<ORVDocument>();
            if (candidate->initWithType(type, &made))
                document = candidate.release();
        },
        QThread::currentThread() == QCoreApplication::instance()->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    if (!document) {
        if (error)
            *error = made;
        return nullptr;
    }
    // On success the raw pointer goes back to the caller. m_migratedDocument merely watches it, so
    // destroying the operation does not delete the document.
    if (migrator.migrateToDocument(document->migrationDestination(), warnings, error))
        return document;
    // Deletion has to happen on the document's own thread, so it is queued there with the document
    // as context. Qt discards the call if the document is destroyed first.
    QMetaObject::invokeMethod(
        document, [document] { delete document; }, Qt::QueuedConnection);
    return nullptr;
}

QStringList ORVDocumentSetupMigrationProvider::migratableTypes() const
{
    return ORVDocumentMigrator::migratableTypes();
}

ORVDocumentMigrationRunRef ORVDocumentSetupMigrationProvider::makeOperation(const QUrl& sourceURL, const QString& sourceType,
                                                                            ORVDocument* destination)
{
    return std::make_shared<ORVDocumentMigrationOperation>(sourceURL, sourceType, destination);
}

ORVDocumentMigrationRunRef ORVDocumentSetupMigrationProvider::makeOperation(const QUrl& sourceURL, const QString& sourceType,
                                                                            const QUrl& destinationURL, const QString& destinationType)
{
    return std::make_shared<ORVDocumentMigrationOperation>(sourceURL, sourceType, destinationURL, destinationType);
}
