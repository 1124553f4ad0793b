#pragma once
// Watches one folder for changes of its entries (files added, removed, renamed) and calls an
// action on each change, on the thread that started the watch (its event loop must run).
// The target is held weakly: once it is gone the action is no longer called.

#include "Foundation/ORVFoundationExport.h"

#include <QString>

#include <functional>
#include <memory>

class QFileSystemWatcher;

class ORV_FOUNDATION_TESTS_EXPORT ORVFDirectoryWatcher {
public:
    using Action = std::function<void(ORVFDirectoryWatcher* watcher)>;

    // A running watcher, or null when the path, target or action is missing or the folder
    // cannot be watched.
    static std::unique_ptr<ORVFDirectoryWatcher> watchFolderWithPath(const QString& path, const std::weak_ptr<void>& target, Action action);
    ~ORVFDirectoryWatcher();
    ORVFDirectoryWatcher(const ORVFDirectoryWatcher&) = delete;
    ORVFDirectoryWatcher& operator=(const ORVFDirectoryWatcher&) = delete;

    // Stops watching; the action is not called again.
    void invalidate();

    std::weak_ptr<void> target() const { return m_target; }
    void setTarget(const std::weak_ptr<void>& target) { m_target = target; }
    const Action& action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }

private:
    ORVFDirectoryWatcher(const std::weak_ptr<void>& target, Action action);
    bool startMonitoringDirectory(const QString& path);
    void directoryChanged();

    std::weak_ptr<void> m_target;
    Action m_action;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};
