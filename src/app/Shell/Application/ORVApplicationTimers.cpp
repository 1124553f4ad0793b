/*
 * Keeps one wake-up timer set for the earliest fire date among the timers held by interval.
 * Adding, removing, activation and resignation each end in scheduleWake, which works that date out
 * afresh. When the wake-up comes, fireDueTimers collects what is due, moves each timer to its next
 * date, has fire call the handlers, and then sets the wake-up again. Handlers may call back into
 * this object while that runs, so the passes work on copies and look timers up again by interval.
 */
#include "Shell/Application/ORVApplicationTimers.h"

#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

// addObserver takes any positive interval, but removeObserverFromTimerIntervals walks this list
// only. An observer on, say, 120 seconds has to leave through removeObserver.
const QList<qint64> ORVApplicationTimers::knownIntervals = {60, 900, 3600, 14400, 86400};

namespace {

// A new timer that fires immediately fires this long after it was made.
constexpr double ORVApplicationTimersImmediateDelaySeconds = 2.0;

} // namespace

ORVApplicationTimers::ORVApplicationTimers(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock))
{
    // Each wake-up is worked out from the fire dates at that moment, so a repeating timer would
    // fire at times that no longer match them.
    m_wake.setSingleShot(true);
    connect(&m_wake, &QTimer::timeout, this, &ORVApplicationTimers::fireDueTimers);
    // The application's state is read only once, here; later changes arrive through
    // applicationDidBecomeActive and applicationDidResignActive. Without an application object the
    // timers start inactive.
    m_active = qApp && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

ORVApplicationTimers::~ORVApplicationTimers() = default;

bool ORVApplicationTimers::defaultEventLoopHeld()
{
    // Without a QApplication there are no widgets, hence no pop-up or dialog that could hold the
    // loop.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // An open menu or pop-up, and a mouse button held down (a drag, a slider or scroll bar being
    // dragged), track events the way the platform's event-tracking mode does.
    if (QApplication::activePopupWidget() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return true;
    // An application-modal dialog runs its own session; a window-modal sheet leaves the rest of
    // the application running.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible() && window->windowModality() == Qt::ApplicationModal; });
}

void ORVApplicationTimers::addObserver(const void* observer, qint64 interval, bool firingImmediately, Handler handler)
{
    if (interval <= 0) {
        qCWarning(orvApplicationLog, "No application timer can be made for the interval %lld", static_cast<long long>(interval));
        return;
    }
    // For a new interval the lookup inserts a null pointer, which is how `existed` tells a new
    // timer from one already running. An interval of zero or less must not get this far:
    // fireDueTimers divides by it.
    std::shared_ptr<Timer>& timer = m_timers[interval];
    const bool existed = bool(timer);
    if (!existed) {
        timer = std::make_shared<Timer>();
        timer->interval = interval;
        timer->fireDate = now().addingTimeInterval(firingImmediately ? ORVApplicationTimersImmediateDelaySeconds : double(interval));
    }
    auto entry =
        std::find_if(timer->observers.begin(), timer->observers.end(), [observer](const Entry& each) { return each.object == observer; });
    if (entry == timer->observers.end()) {
        timer->observers.append(Entry{observer, {}});
        // Appending may move the list's storage, so the iterator is taken again.
        entry = timer->observers.end() - 1;
    }
    if (handler)
        entry->handlers.append(std::move(handler));
    // This moves the beat as well: a 900-second timer that had 600 seconds left fires now and then
    // every 900 seconds from now. A timer made by this call keeps its short delay instead.
    if (firingImmediately && existed)
        timer->fireDate = now();
    scheduleWake();
}

void ORVApplicationTimers::removeObserver(const void* observer, qint64 interval)
{
    const auto found = m_timers.find(interval);
    if (found == m_timers.end())
        return;
    QList<Entry>& observers = found.value()->observers;
    const auto entry = std::find_if(observers.begin(), observers.end(), [observer](const Entry& each) { return each.object == observer; });
    if (entry != observers.end())
        observers.erase(entry);
    // An empty timer must leave the map, or it would go on waking the application for nobody. If a
    // handler does this during its own firing, the shared pointers held by fireDueTimers and fire
    // keep the timer alive until they return.
    if (observers.isEmpty())
        m_timers.erase(found);
    scheduleWake();
}

void ORVApplicationTimers::removeObserverFromTimerIntervals(const void* observer)
{
    for (const qint64 interval : knownIntervals)
        removeObserver(observer, interval);
}

void ORVApplicationTimers::applicationDidBecomeActive()
{
    m_active = true;
    scheduleWake();
}

void ORVApplicationTimers::applicationDidResignActive()
{
    // The fire dates stay as they are; only the wake-up stops. A date that passes meanwhile is
    // overdue at activation, and scheduleWake then waits 0 milliseconds.
    m_active = false;
    scheduleWake();
}

void ORVApplicationTimers::reschedule()
{
    scheduleWake();
}

void ORVApplicationTimers::scheduleWake()
{
    // Past this check there is at least one timer, so `earliest` holds a value when it is read
    // below.
    if (!m_active || m_timers.isEmpty()) {
        m_wake.stop();
        return;
    }
    std::optional<orv::Date> earliest;
    for (const auto& timer : std::as_const(m_timers))
        if (!earliest || timer->fireDate < *earliest)
            earliest = timer->fireDate;
    const double seconds = earliest->timeIntervalSince(now());
    // Rounding up keeps the wait from ending just short of the date: 0.2 ms becomes 1 ms. A past
    // date gives 0, and the upper bound, about 12 days, keeps the value within an int. A wake-up
    // that still comes early finds nothing due and only sets the next one.
    const double milliseconds = std::clamp(std::ceil(seconds * 1000.0), 0.0, double(INT_MAX / 2));
    m_wake.start(int(milliseconds));
}

void ORVApplicationTimers::fireDueTimers()
{
    if (!m_active || m_timers.isEmpty())
        return;
    const bool held = m_eventLoopHeld ? m_eventLoopHeld() : defaultEventLoopHeld();
    // The fire dates are left untouched while held, so nothing is lost between retries.
    if (held) {
        m_wake.start(heldFiringRetryMilliseconds);
        return;
    }
    const orv::Date current = now();
    // Handlers may change m_timers, which would upset a loop running over it, so the due intervals
    // are listed first.
    QList<std::pair<orv::Date, qint64>> due;
    for (const auto& timer : std::as_const(m_timers))
        if (timer->fireDate <= current)
            due.append({timer->fireDate, timer->interval});
    // The hash has no useful order. Timers fire by date, and the shorter interval goes first when
    // two dates are equal.
    std::sort(due.begin(), due.end(),
              [](const auto& a, const auto& b) { return a.first < b.first || (a.first == b.first && a.second < b.second); });
    for (const auto& [date, interval] : std::as_const(due)) {
        const std::shared_ptr<Timer> timer = m_timers.value(interval);
        // An earlier handler may have removed the timer or made it fire later.
        if (!timer || timer->fireDate > current)
            continue;
        // The period is kept: the next firing is the first one after now on the timer's own beat,
        // so periods missed meanwhile give this one firing only.
        const double late = current.timeIntervalSince(timer->fireDate);
        // With an interval of 60, a fire date of 100 and a current time of 250, `late` is 150,
        // floor(2.5) + 1 gives 3 periods, and the next date is 280. Exactly on time, `late` is 0
        // and one period is added.
        const double periods = std::floor(late / double(interval)) + 1.0;
        // The date moves before the handlers run, so a handler that registers with
        // firingImmediately can set it to now without being overwritten afterwards.
        timer->fireDate = timer->fireDate.addingTimeInterval(periods * double(interval));
        fire(interval);
    }
    scheduleWake();
}

void ORVApplicationTimers::fire(qint64 interval)
{
    const std::shared_ptr<Timer> timer = m_timers.value(interval);
    if (!timer)
        return;
    // A copy: handlers that add or remove observers change later firings only.
    const QList<Entry> snapshot = timer->observers;
    const orv::Date date = now();
    for (const Entry& entry : snapshot)
        for (const Handler& handler : entry.handlers)
            handler(date);
    emit timerFired(interval, date);
}

QList<qint64> ORVApplicationTimers::intervals() const
{
    QList<qint64> keys = m_timers.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<orv::Date> ORVApplicationTimers::fireDate(qint64 interval) const
{
    const std::shared_ptr<Timer> timer = m_timers.value(interval);
    return timer ? std::optional<orv::Date>(timer->fireDate) : std::nullopt;
}

QList<const void*> ORVApplicationTimers::observers(qint64 interval) const
{
    QList<const void*> objects;
    if (const std::shared_ptr<Timer> timer = m_timers.value(interval))
        for (const Entry& entry : timer->observers)
            objects.append(entry.object);
    return objects;
}

int ORVApplicationTimers::handlerCount(const void* observer, qint64 interval) const
{
    if (const std::shared_ptr<Timer> timer = m_timers.value(interval))
        for (const Entry& entry : timer->observers)
            if (entry.object == observer)
                return int(entry.handlers.size());
    return 0;
}

bool ORVApplicationTimers::isScheduled(qint64 interval) const
{
    return m_active && m_timers.contains(interval);
}
