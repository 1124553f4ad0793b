/*
 * Reads store metadata through the persistent store coordinator and queries the journal mode
 * straight from SQLite. The metadata call retries at most once, and only after a failure that
 * points to a damaged SQLite file. Both paths that touch SQLite open their own short-lived
 * connection and close it before returning, so no state is kept between calls.
 */
#include "Foundation/FileManager/NSPersistentStoreCoordinator_Utils.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFile>

#include <cstring>

#include <sqlite3.h>

const char kORVFPersistentStoreJournalModeWALChars[] = "wal";
const char kORVFPersistentStoreJournalModeDeleteChars[] = "delete";

namespace {

// Opening and reading the schema is enough for SQLite to recover what it can recover by itself.
// The file is opened for writing but never created.
void attemptRepair(const QString& path)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Preparing the query makes SQLite read the schema, which is when a leftover journal is
        // rolled back; the row itself is not used.
        if (sqlite3_prepare_v2(database, "SELECT * FROM sqlite_master", -1, &statement, nullptr) == SQLITE_OK)
            sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, because SQLite usually hands back a handle even then. The
    // statement must be finalized first, or the close is refused as busy.
    sqlite3_close(database);
}

} // namespace

std::optional<QVariantMap> orvfMetadataForPersistentStoreOfType(const QString& type, const QUrl& url, orv::Error* error)
{
    orv::Error failure;
    auto metadata = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(type, url, {}, &failure);
    const bool damaged = failure.is(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError)
        || failure.is(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError);
    // Other failures, such as a missing file or another store type, are returned without a second
    // read.
    if (!metadata && type == orv::NSSQLiteStoreType && damaged) {
        ORVFLog("Detected damaged file. Attempting repairs...");
        attemptRepair(url.toLocalFile());
        // Cleared so that the first read's error cannot be mistaken for the second's.
        failure = orv::Error();
        metadata = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(type, url, {}, &failure);
    }
    if (error)
        *error = metadata ? orv::Error() : failure;
    return metadata;
}

int orvfJournalModeForSQLPersistentStoreAtURL(const QUrl& url, orv::Error* /*error*/)
{
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(url.toLocalFile()).constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return ORVFPersistentStoreJournalModeUnknown;
    }
    int mode = ORVFPersistentStoreJournalModeUnknown;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW
        && sqlite3_column_count(statement) == 1) {
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The text belongs to the statement, so it is compared before finalizing. Other modes,
        // such as "truncate", stay unknown.
        if (answer && std::strcmp(answer, kORVFPersistentStoreJournalModeWALChars) == 0)
            mode = ORVFPersistentStoreJournalModeWAL;
        else if (answer && std::strcmp(answer, kORVFPersistentStoreJournalModeDeleteChars) == 0)
            mode = ORVFPersistentStoreJournalModeDelete;
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return mode;
}
