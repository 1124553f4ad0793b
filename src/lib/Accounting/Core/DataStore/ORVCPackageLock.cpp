/*
 * Hands out one recursive lock per clean absolute path and runs work while holding the locks of
 * several paths. The registry refers to locks weakly, so a lock lives as long as someone holds its
 * pointer.
 */
#include "Accounting/Core/DataStore/ORVCPackageLock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace {

QString keyForPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

std::shared_ptr<ORVCPackageLock> ORVCPackageLock::lockForPath(const QString& path)
{
    static std::mutex registryMutex;
    static QHash<QString, std::weak_ptr<ORVCPackageLock>> registry;

    const QString key = keyForPath(path);
    std::lock_guard guard(registryMutex);
    if (auto existing = registry.value(key).lock())
        return existing;
    // Expired entries are swept only when a new lock is made, which keeps the registry from
    // growing with each path ever used.
    for (auto it = registry.begin(); it != registry.end();)
        it = it.value().expired() ? registry.erase(it) : std::next(it);
    auto lock = std::make_shared<ORVCPackageLock>();
    registry.insert(key, lock);
    return lock;
}

void ORVCPackageLock::performWithPaths(const QStringList& paths, const std::function<void()>& accessor)
{
    QStringList keys;
    for (const QString& path : paths) {
        if (!path.isEmpty())
            keys.append(keyForPath(path));
    }
    // One common order for all callers rules out two threads each waiting for the other's lock.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    std::vector<std::shared_ptr<ORVCPackageLock>> locks;
    for (const QString& key : keys)
        locks.push_back(lockForPath(key));
    for (const auto& lock : locks)
        lock->lock();
    // Unlocks in reverse, also when the accessor throws, and before the vector lets go of the
    // locks.
    struct Unlock {
        std::vector<std::shared_ptr<ORVCPackageLock>>& locks;
        ~Unlock()
        {
            for (auto it = locks.rbegin(); it != locks.rend(); ++it)
                (*it)->unlock();
        }
    } unlockAtEnd{locks};
    accessor();
}
