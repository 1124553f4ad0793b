#pragma once
// An exclusive advisory lock on a store file, so that one process at a time writes a store.
// Inside one process the lock is shared: several coordinators of the process may open the
// same file (SQLite itself serialises their writes).

#include "platform/Error.h"

#include <QString>

namespace orv::sqlite {

class StoreFileLock {
public:
    StoreFileLock() = default;
    ~StoreFileLock() { release(); }
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    // Fails with NSFileLockingError when another process holds the file.
    [[nodiscard]] bool acquire(const QString& path, Error* error);
    void release();

private:
    QString m_key;
};

} // namespace orv::sqlite
