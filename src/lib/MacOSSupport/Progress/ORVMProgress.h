#pragma once
// How far one job has come, as the work reports it and a progress alert shows it: unit
// counts, the fraction completed, whether the work can be cancelled, and its cancellation. Work
// updates it from any thread; observers hear each change on the thread that made it. Cancelling
// marks it cancelled once and runs the work's cancellation handler; the work looks at
// `isCancelled` and stops.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QHash>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

class ORV_MACOS_SUPPORT_EXPORT ORVMProgress {
public:
    enum class Change {
        FractionCompleted,
        Cancellable
    };
    using Observer = std::function<void(Change change)>;
    using ObserverToken = quint64;

    // A negative total makes the progress indeterminate.
    static std::shared_ptr<ORVMProgress> create(qint64 totalUnitCount);
    explicit ORVMProgress(qint64 totalUnitCount) : m_totalUnitCount(totalUnitCount) {}
    ORVMProgress(const ORVMProgress&) = delete;
    ORVMProgress& operator=(const ORVMProgress&) = delete;

    qint64 totalUnitCount() const;
    void setTotalUnitCount(qint64 count);
    qint64 completedUnitCount() const;
    void setCompletedUnitCount(qint64 count);
    // Completed over total, within 0 and 1; 0 while indeterminate.
    double fractionCompleted() const;
    bool isIndeterminate() const;

    bool isCancellable() const;
    void setCancellable(bool cancellable);
    bool isCancelled() const;
    // Marks the progress cancelled and runs the cancellation handler, the first time only.
    void cancel();
    void setCancellationHandler(std::function<void()> handler);

    ObserverToken addObserver(Observer observer);
    // Returns once no call of that observer is running any more.
    void removeObserver(ObserverToken token);

private:
    void notify(Change change);

    mutable std::mutex m_mutex;
    qint64 m_totalUnitCount = 0;
    qint64 m_completedUnitCount = 0;
    bool m_cancellable = true;
    bool m_cancelled = false;
    std::function<void()> m_cancellationHandler;
    // Held while observers run, so removing one waits for its running call.
    std::recursive_mutex m_observerMutex;
    QHash<ObserverToken, Observer> m_observers;
    ObserverToken m_lastToken = 0;
};
