/*
 * Changes in a progress tree climb to its root and arrive here through the observation callbacks,
 * which act only for the root on top of the stack. A value change schedules a refresh that reads
 * the tree later; a change of the running part takes a snapshot at once, stops refreshing and
 * schedules the snapshot and the end of its hold. Both paths end in setDisplay followed by
 * tellDelegate. A negative m_displayTimerCounter means that many holds are open, and refreshing
 * resumes when startDisplayTimer has matched each stopDisplayTimer.
 */
#include "Foundation/Progress/ORVFProgressIndicator.h"

namespace {
using Locker = std::lock_guard<std::recursive_mutex>;
}

// Shared ownership is required: displayProgressItem calls shared_from_this, which throws for an
// indicator that no shared_ptr owns.
std::shared_ptr<ORVFProgressIndicator> ORVFProgressIndicator::create(std::shared_ptr<ORVFProgressDisplayScheduler> scheduler)
{
    return std::make_shared<ORVFProgressIndicator>(std::move(scheduler));
}

ORVFProgressIndicator::ORVFProgressIndicator(std::shared_ptr<ORVFProgressDisplayScheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

ORVFProgressIndicator::~ORVFProgressIndicator()
{
    // Items on the stack refer to this indicator weakly, so they lose it by themselves.
    if (m_displayTimer)
        m_scheduler->cancel(*m_displayTimer);
}

orv::DispatchQueue ORVFProgressIndicator::sharedProgressIndicatorQueue()
{
    static const orv::DispatchQueue queue = orv::DispatchQueue::serial(QStringLiteral("com.orvworks.foundation.ORVFProgressIndicator"));
    return queue;
}

void ORVFProgressIndicator::displayProgressItem(const ORVFProgressItemRef& item)
{
    if (!item)
        return;
    Locker lock(ORVFProgressItem::progressLock());
    const std::shared_ptr<ORVFProgressIndicator> self = shared_from_this();
    if (item->currentIndicator() == self)
        return;
    // Takes the item out of its former place first, be it a parent's children or another
    // indicator's stack, so it is never in two places. The progress lock is recursive, which lets
    // these calls take it again.
    item->removeFromIndicator();
    sharedProgressIndicatorQueue().sync([&] { m_progressItems.append(item); });
    // Set after the append, because the notice it sends comes back to
    // progressValuesDidChangeForItem, which looks for the item on top of the stack.
    item->setCurrentIndicator(self);
    updateDisplayTimer();
}

void ORVFProgressIndicator::removeProgressItem(const ORVFProgressItemRef& item)
{
    if (!item)
        return;
    Locker lock(ORVFProgressItem::progressLock());
    if (item->currentIndicator().get() != this)
        return;
    item->setCurrentIndicator(nullptr);
    // Holds the removed tree's last state on screen while it is the one shown.
    currentProgressWillChangeForItem(item.get());
    // Comes after the snapshot above, which is taken only while the item is still on top. When the
    // hold ends, the refresh shows the next item down, or hides the display if the stack is empty.
    // Removing an item below the top starts no hold.
    sharedProgressIndicatorQueue().sync([&] { m_progressItems.removeAll(item); });
    currentProgressDidChangeForItem(item.get());
}

bool ORVFProgressIndicator::isDisplayingProgressItem(const ORVFProgressItemRef& item) const
{
    if (!item)
        return false;
    Locker lock(ORVFProgressItem::progressLock());
    bool displaying = false;
    sharedProgressIndicatorQueue().sync([&] { displaying = m_progressItems.contains(item); });
    return displaying;
}

bool ORVFProgressIndicator::isProgressItemVisible(const ORVFProgressItemRef& item) const
{
    return item && isShownItem(item.get());
}

// True only for the root on top of the stack; a root further down is displayed but not shown, and
// a child item is not found here even when its tree is shown.
bool ORVFProgressIndicator::isShownItem(const ORVFProgressItem* item) const
{
    if (!item)
        return false;
    Locker lock(ORVFProgressItem::progressLock());
    bool shown = false;
    sharedProgressIndicatorQueue().sync([&] { shown = !m_progressItems.isEmpty() && m_progressItems.last().get() == item; });
    return shown;
}

void ORVFProgressIndicator::updateDisplayTimer()
{
    const std::weak_ptr<ORVFProgressIndicator> weakSelf = weak_from_this();
    sharedProgressIndicatorQueue().sync([&] {
        // A pending refresh already covers later changes, since it reads the values when it runs:
        // changes at 0, 4 and 8 ms give one refresh at about 10 ms. During a hold nothing is
        // scheduled; startDisplayTimer catches up afterwards.
        if (m_displayTimer || m_displayTimerCounter != 0)
            return;
        // The block holds the indicator weakly, so a pending refresh does not keep it alive.
        m_displayTimer = m_scheduler->schedule(DisplayRefreshDelay, [weakSelf] {
            if (const std::shared_ptr<ORVFProgressIndicator> self = weakSelf.lock())
                self->updateDisplayValues();
        });
    });
}

void ORVFProgressIndicator::updateDisplayValues()
{
    ORVFProgressItemRef shown;
    sharedProgressIndicatorQueue().sync([&] {
        shown = m_progressItems.isEmpty() ? nullptr : m_progressItems.last();
        // Cleared before the values are read, so a change that comes during the read can schedule
        // another refresh instead of being lost.
        m_displayTimer.reset();
    });
    updateDisplayValuesWithItem(shown);
}

void ORVFProgressIndicator::updateDisplayValuesWithItem(const ORVFProgressItemRef& item)
{
    Display display;
    if (item) {
        // Held across all the reads so they describe one state of the tree, and released before
        // the delegate is called.
        Locker lock(ORVFProgressItem::progressLock());
        display.indeterminate = item->currentIndeterminate();
        display.minValue = item->currentMinValue();
        display.maxValue = item->currentMaxValue();
        display.currentValue = item->currentValue();
        display.message = item->currentMessage();
        display.visible = true;
    } else {
        display.indeterminate = true;
    }
    setDisplay(display);
    tellDelegate();
}

void ORVFProgressIndicator::updateDisplayValuesWithMessage(const std::optional<QString>& message, double value, double minValue,
                                                           double maxValue, bool indeterminate)
{
    setDisplay({true, indeterminate, value, minValue, maxValue, message});
    tellDelegate();
}

void ORVFProgressIndicator::stopDisplayTimer()
{
    sharedProgressIndicatorQueue().sync([&] {
        // Counts down even when no refresh is pending, because the count also blocks new ones. A
        // pending refresh is cancelled since it would overwrite the held snapshot too early.
        --m_displayTimerCounter;
        if (m_displayTimer) {
            m_scheduler->cancel(*m_displayTimer);
            m_displayTimer.reset();
        }
    });
}

void ORVFProgressIndicator::startDisplayTimer()
{
    bool resumed = false;
    sharedProgressIndicatorQueue().sync([&] {
        // The counter never rises above 0, so a call without an open hold does nothing. With two
        // overlapping holds it goes -1, -2, -1, 0, and only the last step resumes refreshing.
        if (m_displayTimerCounter < 0) {
            ++m_displayTimerCounter;
            resumed = m_displayTimerCounter == 0;
        }
    });
    if (resumed)
        updateDisplayTimer();
}

double ORVFProgressIndicator::normalizedValue() const
{
    return m_display.with([](const Display& display) {
        const double range = display.maxValue - display.minValue;
        // With a range of 20 to 60 and a value of 30 this gives 10 / 40 = 0.25. The value is not
        // clamped here, so one outside the range gives a result below 0 or above 1.
        return range == 0 ? 0 : (display.currentValue - display.minValue) / range;
    });
}

// Nothing to do before a value change: the refresh reads the new values afterwards.
void ORVFProgressIndicator::progressValuesWillChangeForItem(ORVFProgressItem*) {}

void ORVFProgressIndicator::progressValuesDidChangeForItem(ORVFProgressItem* item)
{
    Locker lock(ORVFProgressItem::progressLock());
    if (isShownItem(item))
        updateDisplayTimer();
}

// Nothing to do after the running part has changed: the end of the hold schedules the refresh that
// shows the new part.
void ORVFProgressIndicator::currentProgressDidChangeForItem(ORVFProgressItem*) {}

void ORVFProgressIndicator::currentProgressWillChangeForItem(ORVFProgressItem* item)
{
    Locker lock(ORVFProgressItem::progressLock());
    if (!isShownItem(item))
        return;
    // Copied now, while the item still follows the old running part; by the time the scheduled
    // block runs, these calls would answer for the new one.
    const Display snapshot{
        true, item->currentIndeterminate(), item->currentValue(), item->currentMinValue(), item->currentMaxValue(), item->currentMessage()};
    stopDisplayTimer();
    const std::weak_ptr<ORVFProgressIndicator> weakSelf = weak_from_this();
    // The change may come from any thread, so the snapshot is shown through the scheduler.
    m_scheduler->schedule(0, [weakSelf, snapshot] {
        const std::shared_ptr<ORVFProgressIndicator> self = weakSelf.lock();
        if (!self)
            return;
        self->updateDisplayValuesWithMessage(snapshot.message, snapshot.currentValue, snapshot.minValue, snapshot.maxValue,
                                             snapshot.indeterminate);
        // Scheduled from inside the first block, so the hold is measured from the moment the
        // snapshot is shown and a busy main thread does not shorten it.
        self->m_scheduler->schedule(DisplayHoldDuration, [weakSelf] {
            if (const std::shared_ptr<ORVFProgressIndicator> held = weakSelf.lock())
                held->startDisplayTimer();
        });
    });
}

void ORVFProgressIndicator::setDisplay(const Display& display)
{
    m_display.set(display);
}

void ORVFProgressIndicator::tellDelegate()
{
    // The strong reference keeps the delegate alive during the call; a delegate that is gone is
    // skipped.
    if (const std::shared_ptr<ORVFProgressIndicatorDelegate> target = delegate())
        target->progressIndicatorDidChange(this);
}

bool ORVFProgressIndicator::visible() const
{
    return m_display.get(&Display::visible);
}

// The single-value setters change the stored display without telling the delegate, and the next
// refresh or snapshot replaces all the values together.
void ORVFProgressIndicator::setVisible(bool visible)
{
    m_display.set(&Display::visible, visible);
}

bool ORVFProgressIndicator::indeterminate() const
{
    return m_display.get(&Display::indeterminate);
}

void ORVFProgressIndicator::setIndeterminate(bool indeterminate)
{
    m_display.set(&Display::indeterminate, indeterminate);
}

double ORVFProgressIndicator::currentValue() const
{
    return m_display.get(&Display::currentValue);
}

void ORVFProgressIndicator::setCurrentValue(double value)
{
    m_display.set(&Display::currentValue, value);
}

double ORVFProgressIndicator::minValue() const
{
    return m_display.get(&Display::minValue);
}

void ORVFProgressIndicator::setMinValue(double value)
{
    m_display.set(&Display::minValue, value);
}

double ORVFProgressIndicator::maxValue() const
{
    return m_display.get(&Display::maxValue);
}

void ORVFProgressIndicator::setMaxValue(double value)
{
    m_display.set(&Display::maxValue, value);
}

std::optional<QString> ORVFProgressIndicator::message() const
{
    return m_display.get(&Display::message);
}

void ORVFProgressIndicator::setMessage(const std::optional<QString>& message)
{
    m_display.set(&Display::message, message);
}

std::shared_ptr<ORVFProgressIndicatorDelegate> ORVFProgressIndicator::delegate() const
{
    return m_delegate.get().lock();
}

void ORVFProgressIndicator::setDelegate(const std::shared_ptr<ORVFProgressIndicatorDelegate>& delegate)
{
    m_delegate.set(delegate);
}

bool ORVFProgressIndicator::hasDisplayTimer() const
{
    bool pending = false;
    sharedProgressIndicatorQueue().sync([&] { pending = m_displayTimer.has_value(); });
    return pending;
}

qint64 ORVFProgressIndicator::displayTimerCounter() const
{
    qint64 counter = 0;
    sharedProgressIndicatorQueue().sync([&] { counter = m_displayTimerCounter; });
    return counter;
}

QList<ORVFProgressItemRef> ORVFProgressIndicator::progressItems() const
{
    QList<ORVFProgressItemRef> items;
    sharedProgressIndicatorQueue().sync([&] { items = m_progressItems; });
    return items;
}
