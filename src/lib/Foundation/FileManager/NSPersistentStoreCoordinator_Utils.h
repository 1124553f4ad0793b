#pragma once
// Store-file helpers of the foundation library: the metadata of an object store, with one
// repair attempt for a damaged SQLite file, and the journal mode of an SQLite store.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The journal-mode answers of SQLite that are told apart.
extern const char kORVFPersistentStoreJournalModeWALChars[];
extern const char kORVFPersistentStoreJournalModeDeleteChars[];

// Journal modes: 0 unknown (or not readable), 1 write-ahead log, 2 rollback journal deleted after use.
enum : int {
    ORVFPersistentStoreJournalModeUnknown = 0,
    ORVFPersistentStoreJournalModeWAL = 1,
    ORVFPersistentStoreJournalModeDelete = 2,
};

// The store's metadata. When an SQLite store's file is damaged (unreadable or corrupt), logs
// "Detected damaged file. Attempting repairs...", opens the database once so SQLite can recover
// it (for example roll back a journal left by a crash) and reads again. `error` receives the
// outcome of the last read (a null error when it succeeded).
[[nodiscard]] ORV_FOUNDATION_EXPORT std::optional<QVariantMap> orvfMetadataForPersistentStoreOfType(const QString& type, const QUrl& url,
                                                                                                    orv::Error* error = nullptr);

// The journal mode of the SQLite store at the URL; `error` is never set.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT int orvfJournalModeForSQLPersistentStoreAtURL(const QUrl& url, orv::Error* error = nullptr);
