/*
 * Keeps the unit counts and the cancel state behind one mutex and the observers behind another. A
 * setter that notifies stores its value, releases the first mutex and only then calls the
 * observers, because they read the progress back through getters that lock that same non-recursive
 * mutex. Cancelling follows the same pattern with its handler, and tells no observer.
 */
#include "MacOSSupport/Progress/ORVMProgress.h"

#include <algorithm>

std::shared_ptr<ORVMProgress> ORVMProgress::create(qint64 totalUnitCount)
{
    return std::make_shared<ORVMProgress>(totalUnitCount);
}

qint64 ORVMProgress::totalUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_totalUnitCount;
}

void ORVMProgress::setTotalUnitCount(qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        m_totalUnitCount = count;
    }
    notify(Change::FractionCompleted);
}

qint64 ORVMProgress::completedUnitCount() const
{
    std::lock_guard lock(m_mutex);
    return m_completedUnitCount;
}

void ORVMProgress::setCompletedUnitCount(qint64 count)
{
    {
        std::lock_guard lock(m_mutex);
        m_completedUnitCount = count;
    }
    notify(Change::FractionCompleted);
}

double ORVMProgress::fractionCompleted() const
{
    std::lock_guard lock(m_mutex);
    // A total of 0 gives 0 here although isIndeterminate is false for it; 150 of 100 units is held
    // at 1.
    if (m_totalUnitCount <= 0 || m_completedUnitCount < 0)
        return 0;
    return std::clamp(double(m_completedUnitCount) / double(m_totalUnitCount), 0.0, 1.0);
}

bool ORVMProgress::isIndeterminate() const
{
    std::lock_guard lock(m_mutex);
    return m_totalUnitCount < 0 || m_completedUnitCount < 0;
}

bool ORVMProgress::isCancellable() const
{
    std::lock_guard lock(m_mutex);
    return m_cancellable;
}

void ORVMProgress::setCancellable(bool cancellable)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_cancellable == cancellable)
            return;
        m_cancellable = cancellable;
    }
    notify(Change::Cancellable);
}

bool ORVMProgress::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void ORVMProgress::cancel()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        m_cancelled = true;
        // Copied under the lock and run after it, so the handler can call this object's methods
        // without deadlocking.
        handler = m_cancellationHandler;
    }
    if (handler)
        handler();
}

void ORVMProgress::setCancellationHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_cancellationHandler = std::move(handler);
}

ORVMProgress::ObserverToken ORVMProgress::addObserver(Observer observer)
{
    std::lock_guard lock(m_observerMutex);
    const ObserverToken token = ++m_lastToken;
    m_observers.insert(token, std::move(observer));
    return token;
}

void ORVMProgress::removeObserver(ObserverToken token)
{
    std::lock_guard lock(m_observerMutex);
    m_observers.remove(token);
}

void ORVMProgress::notify(Change change)
{
    // The mutex is recursive and the list a copy, so an observer may add or remove observers
    // during its own call without upsetting the loop.
    std::lock_guard lock(m_observerMutex);
    const QList<Observer> observers = m_observers.values();
    for (const Observer& observer : observers)
        if (observer)
            observer(change);
}
