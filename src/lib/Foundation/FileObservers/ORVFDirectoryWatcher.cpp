/*
 * Wraps a QFileSystemWatcher for one folder: the factory checks its input and hands out an object
 * only once the watch is in place. A change signal then locks the weakly held target and calls the
 * action with this object, until invalidate or the destructor drops the Qt watcher.
 */
#include "Foundation/FileObservers/ORVFDirectoryWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

std::unique_ptr<ORVFDirectoryWatcher> ORVFDirectoryWatcher::watchFolderWithPath(const QString& path, const std::weak_ptr<void>& target,
                                                                                Action action)
{
    if (path.isEmpty() || target.expired() || !action)
        return nullptr;
    std::unique_ptr<ORVFDirectoryWatcher> watcher(new ORVFDirectoryWatcher(target, std::move(action)));
    if (!watcher->startMonitoringDirectory(path))
        return nullptr;
    return watcher;
}

ORVFDirectoryWatcher::ORVFDirectoryWatcher(const std::weak_ptr<void>& target, Action action) : m_target(target), m_action(std::move(action))
{
}

ORVFDirectoryWatcher::~ORVFDirectoryWatcher()
{
    invalidate();
}

void ORVFDirectoryWatcher::invalidate()
{
    if (!m_watcher)
        return;
    // The action may invalidate from inside the watcher's own signal: delete it afterwards.
    m_watcher->disconnect();
    m_watcher.release()->deleteLater();
}

bool ORVFDirectoryWatcher::startMonitoringDirectory(const QString& path)
{
    if (m_watcher || !QFileInfo(path).isDir())
        return false;
    auto watcher = std::make_unique<QFileSystemWatcher>();
    if (!watcher->addPath(path))
        return false;
    // The watcher is its own context object, so the connection goes when the watcher is
    // disconnected or deleted. This matters because the lambda keeps a bare `this`.
    QObject::connect(watcher.get(), &QFileSystemWatcher::directoryChanged, watcher.get(), [this] { directoryChanged(); });
    m_watcher = std::move(watcher);
    return true;
}

void ORVFDirectoryWatcher::directoryChanged()
{
    // Hold the target for the length of the call.
    const auto target = m_target.lock();
    if (target && m_action)
        m_action(this);
}
