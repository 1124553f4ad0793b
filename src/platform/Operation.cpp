/*
 * Takes an operation once through start(), main() and finish(), and keeps the dependency links
 * that decide when it may begin. Changes that can make it ready call a callback installed by
 * attachToQueue(), so that its queue looks again. The state sits behind m_mutex, which is not
 * recursive, so blocks, callbacks and other operations' methods are called only after it is
 * released. finish() keeps a fixed order: flags, completion block, queue, dependents, waiters.
 */
#include "platform/Operation.h"

#include "platform/LogCategory.h"

#include <QtDebug>

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace orv {

Operation::Operation() = default;
Operation::~Operation() = default;

void Operation::main() {}

void Operation::start()
{
    bool cancelled = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_started) {
            // m_name is read directly because description() calls name(), which would lock m_mutex
            // again and deadlock.
            qCWarning(orvPlatformLog).noquote() << QStringLiteral("Operation %1 was started twice").arg(m_name);
            return;
        }
        m_started = true;
        cancelled = m_cancelled;
        m_executing = !cancelled;
    }
    if (!cancelled) {
        // An exception ends here so that finish() is reached; otherwise dependents would not be
        // told and waiters would block for good.
        try {
            main();
        } catch (const std::exception& exception) {
            qCWarning(orvPlatformLog).noquote()
                << QStringLiteral("Exception in operation %1: %2").arg(description(), QString::fromLocal8Bit(exception.what()));
        } catch (...) {
            qCWarning(orvPlatformLog).noquote() << QStringLiteral("Exception in operation %1").arg(description());
        }
    }
    finish();
}

void Operation::finish()
{
    std::function<void()> completion;
    std::vector<std::weak_ptr<Operation>> dependents;
    std::function<void(Operation&)> finishedInQueue;
    {
        std::lock_guard lock(m_mutex);
        m_executing = false;
        // From here a dependent's isReady() can be true, so another scheduling pass may start it
        // before the completion block below has run.
        m_finished = true;
        completion = std::move(m_completionBlock);
        m_completionBlock = nullptr;
        dependents = m_dependents;
        finishedInQueue = m_finishedInQueue;
    }
    if (completion) {
        try {
            completion();
        } catch (...) {
            qCWarning(orvPlatformLog).noquote() << QStringLiteral("Exception in the completion block of operation %1").arg(description());
        }
    }
    // The queue lets the operation go before anyone waiting for it wakes up.
    if (finishedInQueue)
        finishedInQueue(*this);
    for (const std::weak_ptr<Operation>& weakDependent : dependents) {
        if (std::shared_ptr<Operation> dependent = weakDependent.lock())
            dependent->notifyReadinessChanged();
    }
    std::lock_guard lock(m_mutex);
    m_completionDone = true;
    m_finishedCondition.notify_all();
}

void Operation::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_cancelled)
            return;
        m_cancelled = true;
    }
    // A waiting operation becomes ready at this point, so its queue can start it and let start()
    // skip main().
    notifyReadinessChanged();
}

bool Operation::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool Operation::isExecuting() const
{
    std::lock_guard lock(m_mutex);
    return m_executing;
}

bool Operation::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool Operation::isReady() const
{
    std::vector<std::shared_ptr<Operation>> dependencies;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return true;
        // Copied so that no dependency's mutex is taken while this one is held; two operations
        // depending on each other could otherwise deadlock. With no dependencies, all_of gives
        // true.
        dependencies = m_dependencies;
    }
    return std::all_of(dependencies.begin(), dependencies.end(),
                       [](const std::shared_ptr<Operation>& dependency) { return dependency->isFinished(); });
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation)
{
    if (!operation || operation.get() == this)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_dependencies.begin(), m_dependencies.end(), operation) != m_dependencies.end())
            return;
        m_dependencies.push_back(operation);
    }
    {
        std::lock_guard lock(operation->m_mutex);
        // The back link is weak, so a dependency does not keep its dependents alive. It is empty
        // unless a shared_ptr owns this operation.
        operation->m_dependents.push_back(weak_from_this());
    }
    // Covers a dependency whose finish() copied its dependents before the link was added: it will
    // not notify this operation itself.
    notifyReadinessChanged();
}

void Operation::removeDependency(const std::shared_ptr<Operation>& operation)
{
    if (!operation)
        return;
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find(m_dependencies.begin(), m_dependencies.end(), operation);
        if (found == m_dependencies.end())
            return;
        m_dependencies.erase(found);
    }
    {
        std::lock_guard lock(operation->m_mutex);
        auto& dependents = operation->m_dependents;
        dependents.erase(std::remove_if(dependents.begin(), dependents.end(),
                                        [this](const std::weak_ptr<Operation>& d) {
                                            auto locked = d.lock();
                                            return !locked || locked.get() == this;
                                        }),
                         dependents.end());
    }
    notifyReadinessChanged();
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const
{
    std::lock_guard lock(m_mutex);
    return m_dependencies;
}

std::function<void()> Operation::completionBlock() const
{
    std::lock_guard lock(m_mutex);
    return m_completionBlock;
}

// finish() takes the block once, so it has to be set before then to run.
void Operation::setCompletionBlock(std::function<void()> block)
{
    std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

Operation::QueuePriority Operation::queuePriority() const
{
    std::lock_guard lock(m_mutex);
    return m_priority;
}

void Operation::setQueuePriority(QueuePriority priority)
{
    std::lock_guard lock(m_mutex);
    m_priority = priority;
}

QString Operation::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void Operation::setName(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_name = name;
}

// Must not be called with m_mutex held, since name() locks it. typeid on the dereferenced object
// gives the derived class, and the address is printed in base 16.
QString Operation::description() const
{
    const QString ownName = name();
    if (!ownName.isEmpty())
        return ownName;
    return QStringLiteral("<%1: 0x%2>").arg(QString::fromLatin1(typeid(*this).name())).arg(reinterpret_cast<quintptr>(this), 0, 16);
}

// Called from the operation's own main() or completion block it would not return, since finish()
// sets m_completionDone after both.
void Operation::waitUntilFinished() const
{
    std::unique_lock lock(m_mutex);
    m_finishedCondition.wait(lock, [this] { return m_completionDone; });
}

QVariant Operation::associatedValue(const void* key) const
{
    std::lock_guard lock(m_mutex);
    return m_associatedValues.value(key);
}

void Operation::setAssociatedValue(const void* key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isValid())
        m_associatedValues.insert(key, value);
    else
        m_associatedValues.remove(key);
}

bool Operation::attachToQueue(std::function<void()> readinessChanged, std::function<void(Operation&)> finished)
{
    std::lock_guard lock(m_mutex);
    // m_attached is not reset, so an operation can join one queue once, and not again after it has
    // finished.
    if (m_attached || m_started)
        return false;
    m_attached = true;
    m_readinessChanged = std::move(readinessChanged);
    m_finishedInQueue = std::move(finished);
    return true;
}

void Operation::notifyReadinessChanged() const
{
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        // Copied out because the callback leads to schedule(), which holds the queue's mutex while
        // isReady() takes this one; calling it under m_mutex would lock in the opposite order.
        callback = m_readinessChanged;
    }
    if (callback)
        callback();
}

} // namespace orv
