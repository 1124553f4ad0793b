#pragma once
// Waiting on events, never on the clock: the event loop runs until a condition holds or a signal
// came, with the suite's generous limit so that a busy machine never fails a test.
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace apptest {

// Runs the event loop until the condition holds; false when it never did.
inline bool processEventsUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(orvtest::kEventWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop until every event posted before the call has been handled (queued calls,
// zero-length timers, layout requests, repaints): the wait before a check that an action did not
// do something, or before a picture of what it posted. The mark is a queued call of its own,
// which the loop handles after whatever was posted before it. With more rounds a fresh mark is
// posted each time the last one came, so that work which posts further work (a layout pass that
// asks for another) is handled that many steps on.
inline bool waitForPostedEvents(int rounds = 1)
{
    for (int round = 0; round < rounds; ++round) {
        const auto handled = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
        if (!processEventsUntil([&handled] { return *handled; }))
            return false;
    }
    return true;
}

// A double click as a person makes it. QTest's double click on a widget ends on the double-click
// event with no release after it, so the application goes on believing the button is held, and
// whatever waits for the mouse to be let go (the application timers hold their firing while a
// button is down) waits in every later test of the same process.
inline void doubleClick(QWidget* widget, const QPoint& position, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(widget, button, {}, position);
    QTest::mouseRelease(widget, button, {}, position);
}

// The keyboard let go. QTest's clicks with a modifier (Ctrl+C, Shift+Tab) end on the release of
// the modifier key carrying that modifier, and the application takes the modifiers of the last
// key event as the ones held: until the next plain key or mouse event a selection made in code
// (setCurrentIndex) extends instead of replacing, in this test and the next ones. A release with
// nothing held, sent to a widget of its own, clears it; the test program does so after every test.
inline void releaseHeldKeyboardModifiers()
{
    if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
        return;
    QWidget scratch;
    QTest::keyRelease(&scratch, Qt::Key_Control, Qt::NoModifier);
}

// Counts the emissions of a signal from the moment it is made.
class SignalCount {
public:
    template <class Sender, class Signal>
    SignalCount(Sender* sender, Signal signal) : m_count(std::make_shared<int>(0))
    {
        m_connection = QObject::connect(sender, signal, [count = m_count] { ++*count; });
    }
    ~SignalCount() { QObject::disconnect(m_connection); }
    SignalCount(const SignalCount&) = delete;
    SignalCount& operator=(const SignalCount&) = delete;

    int count() const { return *m_count; }
    // Runs the event loop until the signal has come `count` times in all.
    bool waitFor(int count = 1) const
    {
        return processEventsUntil([&] { return *m_count >= count; });
    }

private:
    std::shared_ptr<int> m_count;
    QMetaObject::Connection m_connection;
};

} // namespace apptest
