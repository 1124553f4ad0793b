#include "platform/store/sqlite/StoreFileLock.h"

#include "platform/store/StoreConstants.h"

#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>

namespace orv::sqlite {

namespace {
struct HeldLock {
    int fd = -1;
    int users = 0;
};
std::mutex& lockMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<QString, HeldLock>& heldLocks()
{
    static QHash<QString, HeldLock> locks;
    return locks;
}

// A forked child shares the parent's lock descriptions but is not the writer: it forgets them,
// so that opening the store there meets the parent's lock like any other process would.
void registerForkHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_atfork([] { lockMutex().lock(); }, [] { lockMutex().unlock(); },
                       [] {
                           for (const HeldLock& held : std::as_const(heldLocks()))
                               ::close(held.fd);
                           heldLocks().clear();
                           lockMutex().unlock();
                       });
    });
}
} // namespace

bool StoreFileLock::acquire(const QString& path, Error* error)
{
    release();
    registerForkHandlers();
    const QString key = QFileInfo(path).canonicalFilePath();
    std::lock_guard guard(lockMutex());
    HeldLock& held = heldLocks()[key];
    if (held.users == 0) {
        // flock locks are separate from the POSIX record locks SQLite uses, so they do not interfere.
        const int fd = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (fd >= 0)
                ::close(fd);
            heldLocks().remove(key);
            return setError(error,
                            Error::make(NSCocoaErrorDomain, NSFileLockingError,
                                        QStringLiteral("The store %1 is in use by another program.").arg(path),
                                        QStringLiteral("Close the other program that has this document open, then try again.")));
        }
        held.fd = fd;
    }
    ++held.users;
    m_key = key;
    return true;
}

void StoreFileLock::release()
{
    if (m_key.isEmpty())
        return;
    std::lock_guard guard(lockMutex());
    auto found = heldLocks().find(m_key);
    if (found != heldLocks().end() && --found->users == 0) {
        ::flock(found->fd, LOCK_UN);
        ::close(found->fd);
        heldLocks().erase(found);
    }
    m_key.clear();
}

} // namespace orv::sqlite
