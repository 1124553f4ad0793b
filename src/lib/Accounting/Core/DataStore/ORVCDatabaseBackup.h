#pragma once
// Copies of a document's SQLite database that keep it as it is: SQLite's online backup writes
// the pages of a consistent snapshot (also of a database in write-ahead-log mode that another
// connection is writing), so rows keep their keys and the store its identity, at the speed of
// a file copy. Used when both sides of a copy have the same model. Copies are left in rollback
// journal mode, a single file with nothing beside it.

#include "platform/Error.h"
#include "platform/store/ManagedObjectModel.h"

#include <QString>

class ORVCDatabaseBackup {
public:
    // Writes the database at `source` into a new file at `destination` (stale companion files
    // there are removed first). A failure removes what was written; the source is left as it was.
    [[nodiscard]] static bool backUpDatabase(const QString& source, const QString& destination, orv::Error* error = nullptr);

    // Makes `destination` a new database that reads as `source` until written, without copying
    // it: a copy-on-write overlay of this process (platform/store/sqlite/OverlayVfs.h), so it
    // suits only a file that never outlives the process, such as the working copy. A source with
    // a log or journal beside it (its file alone is not what is committed), or one that cannot be
    // held open, is copied whole as by backUpDatabase instead.
    [[nodiscard]] static bool readThroughDatabase(const QString& source, const QString& destination, orv::Error* error = nullptr);

    // Ends what readThroughDatabase started for the database at `path` (nothing when it was
    // copied whole); called just before the database is removed.
    static void endReadThrough(const QString& path);

    // Writes the store UUID into the database's metadata (nothing when it has it already): a
    // copy that becomes a document of its own never shares object URIs with the original.
    [[nodiscard]] static bool setStoreUUID(const QString& database, const orv::ManagedObjectModelRef& model, const QString& storeUUID,
                                           orv::Error* error = nullptr);
};
