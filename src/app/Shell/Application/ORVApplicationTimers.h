#pragma once
// The application's shared interval timers: one repeating timer per interval, on which any number
// of observers hang handlers, so that every document that wants a refresh every 900 seconds shares
// one timer. The application delegate owns them and tells them when the application becomes
// active or resigns; the document hangs its refresh handlers here while its automatic refresh is on.
//
// - A new timer first fires 2 seconds after the registration that made it when that registration
//   asked to fire immediately, else one interval after it. Firing immediately on an existing timer
//   makes it fire for all its observers at the next pass of the event loop.
// - A firing takes the time once and calls every handler of every observer, in registration order,
//   with it. It walks a copy of the observers and their handlers, so a handler that adds or removes
//   observers changes only later firings. The next firing is one interval after the one that was due;
//   periods missed (the application was inactive, the machine slept) give one firing, not one each.
// - While the application is inactive no timer fires; a timer due meanwhile fires once at activation.
// - A firing that falls while something holds the event loop the way a modal session holds the
//   run loop's default mode (an application-modal dialog, an open menu or pop-up, a mouse button held
//   down for a drag or a tracking control) waits until it ends. Window-modal sheets do not hold it.
//
// Times come from the clock (the system's when none is given); the timers wait on a Qt timer set
// for the next due firing by that clock, so a test with a fake clock moves it and calls `reschedule`.
// Main thread only.
#include "platform/Date.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class ORVApplicationTimers : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<orv::Date()>;
    // Called with the time of the firing.
    using Handler = std::function<void(const orv::Date& fireDate)>;
    // Whether something holds the event loop so that firings wait (the default: an application-modal
    // dialog, an open pop-up or a mouse button held down).
    using EventLoopHeld = std::function<bool()>;

    // The intervals from which `removeObserverFromTimerIntervals` removes an observer, in that order.
    static const QList<qint64> knownIntervals;
    // How long a firing held by a modal loop waits before looking again.
    static constexpr int heldFiringRetryMilliseconds = 100;

    explicit ORVApplicationTimers(Clock clock = {}, QObject* parent = nullptr);
    ~ORVApplicationTimers() override;

    // Hangs the handler (may be empty: the observer is registered without one) on the interval's
    // timer, making the timer when it is the interval's first observer. Observers are told apart by
    // identity; one observer may hang several handlers on one interval.
    void addObserver(const void* observer, qint64 interval, bool firingImmediately, Handler handler);
    // Removes the observer's entry (all its handlers) from the interval; the last one leaving
    // invalidates the timer.
    void removeObserver(const void* observer, qint64 interval);
    // Removes the observer from every known interval.
    void removeObserverFromTimerIntervals(const void* observer);

    // The application became active (timers run again; one due meanwhile fires once) or resigned.
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    bool isApplicationActive() const { return m_active; }

    // The clock moved (tests): what is due fires at the next pass of the event loop.
    void reschedule();
    void setEventLoopHeld(EventLoopHeld held) { m_eventLoopHeld = std::move(held); }
    // The default rule above.
    static bool defaultEventLoopHeld();

    // ---- What the timers hold (for the delegate's callers and tests) ----
    QList<qint64> intervals() const;
    std::optional<orv::Date> fireDate(qint64 interval) const;
    // Observers of the interval in registration order, and how many handlers one of them hangs there.
    QList<const void*> observers(qint64 interval) const;
    int handlerCount(const void* observer, qint64 interval) const;
    // Whether the interval's timer runs (the application is active) or waits for activation.
    bool isScheduled(qint64 interval) const;

signals:
    // After every handler of the interval's firing was called.
    void timerFired(qint64 interval, const orv::Date& fireDate);

private:
    struct Entry {
        const void* object = nullptr;
        QList<Handler> handlers;
    };
    struct Timer {
        qint64 interval = 0;
        orv::Date fireDate;
        QList<Entry> observers;
    };

    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void fireDueTimers();
    void fire(qint64 interval);
    // Sets the wake-up for the earliest due firing (none while inactive or without timers).
    void scheduleWake();

    Clock m_clock;
    EventLoopHeld m_eventLoopHeld;
    QHash<qint64, std::shared_ptr<Timer>> m_timers;
    QTimer m_wake;
    bool m_active = false;
};
