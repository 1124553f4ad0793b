#include "Accounting/Core/DataStore/ORVCDatabaseBackup.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/OverlayVfs.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

namespace {

const QStringList kCompanionSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// Pages per backup step: large enough that a step costs little, small enough that a writer on
// the source is not kept waiting long.
constexpr int kPagesPerStep = 4096;
// A source or destination that is busy is tried again this many times, a short sleep apart.
constexpr int kBusyRetries = 500;
constexpr int kBusySleepMilliseconds = 10;

void removeCompanionFiles(const QString& path)
{
    for (const QString& suffix : kCompanionSuffixes)
        QFile::remove(path + suffix);
}

QStringList existingCompanionFiles(const QString& path)
{
    QStringList existing;
    for (const QString& suffix : kCompanionSuffixes) {
        if (QFileInfo::exists(path + suffix))
            existing.append(suffix);
    }
    return existing;
}

// A read-only connection to a write-ahead-log database may leave an empty log and index that it
// cannot delete itself; only ones that were not there before, and an empty log, are removed.
void removeEmptyLogsLeftByReading(const QString& path, const QStringList& existedBefore)
{
    const QString log = path + QStringLiteral("-wal");
    if (existedBefore.contains(QStringLiteral("-wal")) || existedBefore.contains(QStringLiteral("-shm")) || !QFileInfo::exists(log)
        || QFileInfo(log).size() != 0)
        return;
    QFile::remove(log);
    QFile::remove(path + QStringLiteral("-shm"));
}

orv::Error backupError(const QString& source, const QString& destination, sqlite3* db)
{
    return orv::Error::make(
        orv::NSCocoaErrorDomain, orv::NSPersistentStoreSaveError,
        QStringLiteral("The store %1 could not be copied to %2: %3.").arg(source, destination, QString::fromUtf8(sqlite3_errmsg(db))));
}

// A log or journal with content beside a database: its file alone may not be what is committed.
bool hasPendingLog(const QString& path)
{
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        const QFileInfo log(path + suffix);
        if (log.exists() && (!log.isFile() || log.size() > 0))
            return true;
    }
    return false;
}

bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Steps the backup to its end; the test write hook runs before every step, so a test can stop
// the process midway through the copy.
int runBackup(sqlite3_backup* backup)
{
    int busy = 0;
    for (;;) {
        orv::sqlite::Connection::runWriteHook();
        const int rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_OK)
            continue;
        if (isBusy(rc) && ++busy <= kBusyRetries) {
            sqlite3_sleep(kBusySleepMilliseconds);
            continue;
        }
        return rc;
    }
}

} // namespace

bool ORVCDatabaseBackup::backUpDatabase(const QString& source, const QString& destination, orv::Error* error)
{
    const QStringList sourceCompanions = existingCompanionFiles(source);
    QFile::remove(destination);
    removeCompanionFiles(destination);
    bool copied = false;
    {
        orv::sqlite::Connection from;
        orv::sqlite::Connection to;
        if (!from.open(source, true, false, error) || !to.open(destination, false, true, error)) {
            from.close();
            to.close();
            removeEmptyLogsLeftByReading(source, sourceCompanions);
            QFile::remove(destination);
            return false;
        }
        // After a failed step, finishing leaves the step's error on the destination connection.
        if (sqlite3_backup* backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main")) {
            const int stepped = runBackup(backup);
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
        }
        if (!copied)
            setError(error, backupError(source, destination, to.handle()));
        // The copy takes the source's journal mode with its pages. A package at rest holds one
        // self-contained file: a copy in write-ahead-log mode would grow a log and index beside
        // it as soon as anything opened it, even read-only. The store sets its own mode on open.
        else if (!to.execute(QStringLiteral("PRAGMA journal_mode = DELETE"), error))
            copied = false;
    }
    removeEmptyLogsLeftByReading(source, sourceCompanions);
    if (!copied) {
        QFile::remove(destination);
        removeCompanionFiles(destination);
    }
    return copied;
}

bool ORVCDatabaseBackup::readThroughDatabase(const QString& source, const QString& destination, orv::Error* error)
{
    QFile::remove(destination);
    removeCompanionFiles(destination);
    if (!hasPendingLog(source) && orv::sqlite::OverlayVfs::createOverlay(destination, source))
        return true;
    return backUpDatabase(source, destination, error);
}

void ORVCDatabaseBackup::endReadThrough(const QString& path)
{
    orv::sqlite::OverlayVfs::removeOverlay(path);
}

bool ORVCDatabaseBackup::setStoreUUID(const QString& database, const orv::ManagedObjectModelRef& model, const QString& storeUUID,
                                      orv::Error* error)
{
    orv::sqlite::SQLiteStore store(QUrl::fromLocalFile(database), {});
    if (!store.open(model, error))
        return false;
    QVariantMap metadata = store.metadata();
    if (metadata.value(orv::NSStoreUUIDKey).toString() == storeUUID)
        return true;
    metadata.insert(orv::NSStoreUUIDKey, storeUUID);
    store.setMetadata(metadata);
    const bool saved = store.saveMetadata(error);
    store.close();
    return saved;
}
