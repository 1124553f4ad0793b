#pragma once
// The lock of one document package (or of one file in it). Every read or write of a package
// takes its lock, so transfers, archive and directory accesses and property-list reads and
// writes of one package never interleave inside the process. Locks are recursive: an access
// may nest another access to the same package on the same thread.

#include "Accounting/ORVAccountingExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class ORV_ACCOUNTING_TESTS_EXPORT ORVCPackageLock {
public:
    // The lock of the item at this path (made absolute and clean), shared by everyone who asks
    // while it is alive.
    static std::shared_ptr<ORVCPackageLock> lockForPath(const QString& path);
    // Runs the accessor while holding the locks of every given path. Locks are taken in path
    // order, so two accesses to the same pair of packages cannot deadlock.
    static void performWithPaths(const QStringList& paths, const std::function<void()>& accessor);

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
