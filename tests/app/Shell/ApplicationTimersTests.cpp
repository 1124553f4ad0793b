// The application's interval timers on a clock the tests move: shared timers and the order and date
// of a firing, observers with several handlers, removal and a fresh timer afterwards, the first
// firing's delay, firing immediately on a running timer, inactivity and the missed period, a handler
// that removes an observer while the timer fires, and the firings a modal loop holds back.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Application/ORVApplicationTimers.h"

#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs the event loop until everything due now (zero-delay timers included) has run.
void applicationTimersTestsFlush()
{
    // The flag is set from a zero-delay timer, so seeing it true means the loop has had a turn.
    // Call this before asserting that nothing fired; otherwise a wrong firing could still be
    // waiting in the loop. A failed assertion returns from this helper alone, and the calling test
    // goes on.
    bool passed = false;
    QTimer::singleShot(0, [&passed] { passed = true; });
    ASSERT_TRUE(processEventsUntil([&passed] { return passed; }));
}

// Runs the timers on a clock that stands still at 1000 until a test moves it, so fire dates can be
// checked exactly. Moving the clock makes a timer due, but tests still run the event loop, through
// a SignalCount or the flush, before they read the noted calls.
class ApplicationTimersTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The predicate that can hold firings back is fixed to false, so windows and dialogs have
        // no say unless a test puts the default rule back.
        timers.setEventLoopHeld([] { return false; });
        // Timers are scheduled only while the application counts as active, so without this call
        // the registrations below would just wait.
        timers.applicationDidBecomeActive();
    }

    // The clock moves on; the timers look again.
    void advance(double seconds)
    {
        clock = clock.addingTimeInterval(seconds);
        // The timers cannot notice that the test clock jumped, so they must be told to compare
        // their fire dates with it again. The clock has to move first.
        timers.reschedule();
    }

    // A handler noting "<name>@<seconds of the date>".
    ORVApplicationTimers::Handler noting(const QString& name)
    {
        // The name is captured by value because the handler runs long after this call has
        // returned.
        return
            [this, name](const orv::Date& date) { calls << QStringLiteral("%1@%2").arg(name).arg(date.timeIntervalSinceReferenceDate()); };
    }

    // Formats exactly as noting does, so expected and recorded entries match as text: "first" at
    // 1900 gives "first@1900".
    QString at(const QString& name, double seconds) const { return QStringLiteral("%1@%2").arg(name).arg(seconds); }

    // Declared before the timers, whose clock function reads it, so it is initialised first and
    // destroyed last.
    orv::Date clock = orv::Date(1000);
    ORVApplicationTimers timers{[this] { return clock; }};
    QStringList calls;
    // Observers are identified by address. The two numbers are never read; they just give two
    // distinct addresses.
    const int first = 1;
    const int second = 2;
};

} // namespace

TEST_F(ApplicationTimersTests, ObserversOfOneIntervalShareItsTimerAndFireInOrderWithOneDate)
{
    timers.addObserver(&first, 900, false, noting(QStringLiteral("first")));
    timers.addObserver(&second, 900, false, noting(QStringLiteral("second")));
    EXPECT_EQ(timers.intervals(), QList<qint64>{900});
    EXPECT_EQ(timers.observers(900), (QList<const void*>{&first, &second}));
    // The counter is attached before the clock moves so that the firing cannot be missed.
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    advance(900);
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(calls, (QStringList{at(QStringLiteral("first"), 1900), at(QStringLiteral("second"), 1900)}));
    // The timer started at 1000 and fired at 1900, so its next date is 1900 + 900 = 2800.
    EXPECT_EQ(timers.fireDate(900), orv::Date(2800)) << "the timer keeps its period";
}

TEST_F(ApplicationTimersTests, OneObserverRegisteredTwiceKeepsOneEntryWithBothHandlers)
{
    timers.addObserver(&first, 900, false, noting(QStringLiteral("refresh")));
    timers.addObserver(&first, 900, false, noting(QStringLiteral("again")));
    // An empty handler from an observer that is already registered adds nothing, so the count
    // below stays at 2.
    timers.addObserver(&first, 900, false, {});
    EXPECT_EQ(timers.observers(900), QList<const void*>{&first});
    EXPECT_EQ(timers.handlerCount(&first, 900), 2);
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    advance(900);
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(calls, (QStringList{at(QStringLiteral("refresh"), 1900), at(QStringLiteral("again"), 1900)}));
}

TEST_F(ApplicationTimersTests, TheLastObserverLeavingEndsTheTimerAndALaterRegistrationStartsAfresh)
{
    timers.addObserver(&first, 900, false, noting(QStringLiteral("first")));
    timers.addObserver(&second, 900, false, noting(QStringLiteral("second")));
    timers.removeObserver(&second, 14400); // another interval: nothing
    // The second observer still needs the interval, so the timer must survive the first one
    // leaving.
    timers.removeObserver(&first, 900);
    EXPECT_EQ(timers.observers(900), QList<const void*>{&second});
    const int stranger = 3;
    timers.removeObserver(&stranger, 900);
    EXPECT_EQ(timers.observers(900), QList<const void*>{&second}) << "an observer that is not there changes nothing";
    // Leaves all intervals at once. This was the last observer of the 900-second timer, so the
    // interval itself disappears.
    timers.removeObserverFromTimerIntervals(&second);
    EXPECT_TRUE(timers.intervals().isEmpty());

    advance(500);
    // The clock now stands at 1500. Had the old timer lived on, its date would still be 1900 and
    // not 2400.
    timers.addObserver(&first, 900, false, noting(QStringLiteral("fresh")));
    EXPECT_EQ(timers.fireDate(900), orv::Date(1500 + 900)) << "a fresh timer with a fresh fire date";
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    advance(900);
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(calls, QStringList{at(QStringLiteral("fresh"), 2400)}) << "removed handlers are never called";
}

TEST_F(ApplicationTimersTests, ANewTimerFirstFiresAfterTwoSecondsWhenFiringImmediatelyElseAfterItsInterval)
{
    // A new timer asked to fire immediately waits two seconds whatever its interval, which gives
    // 1002 twice. Otherwise it waits a full interval: 1000 + 900 = 1900 and 1000 + 14400 = 15400.
    const struct {
        bool immediately;
        qint64 interval;
        double firstFiring;
    } cases[] = {{true, 900, 1002}, {false, 900, 1900}, {true, 14400, 1002}, {false, 14400, 15400}};
    for (const auto& each : cases) {
        SCOPED_TRACE(QStringLiteral("%1 s, immediately %2").arg(each.interval).arg(each.immediately).toStdString());
        // A separate set of timers per case guarantees that the registration starts a new timer
        // and does not join a running one.
        ORVApplicationTimers own([this] { return clock; });
        own.setEventLoopHeld([] { return false; });
        own.applicationDidBecomeActive();
        QList<double> dates;
        own.addObserver(&first, each.interval, each.immediately,
                        [&dates](const orv::Date& date) { dates << date.timeIntervalSinceReferenceDate(); });
        EXPECT_EQ(own.fireDate(each.interval), orv::Date(each.firstFiring));
        const orv::Date start = clock;
        // One second short of the due date; the flush then gives a premature firing the chance to
        // show itself.
        clock = orv::Date(each.firstFiring - 1);
        own.reschedule();
        applicationTimersTestsFlush();
        EXPECT_TRUE(dates.isEmpty()) << "nothing before the first firing";
        SignalCount fired(&own, &ORVApplicationTimers::timerFired);
        // The clock is set to the exact fire date, so a timer counts as due at that moment and not
        // just after it.
        clock = orv::Date(each.firstFiring);
        own.reschedule();
        ASSERT_TRUE(fired.waitFor(1));
        EXPECT_EQ(dates, QList<double>{each.firstFiring});
        // The clock belongs to the fixture and is shared by the cases; the next one expects to
        // start from 1000 again.
        clock = start;
    }
}

TEST_F(ApplicationTimersTests, FiringImmediatelyOnARunningTimerFiresItForEveryObserver)
{
    timers.addObserver(&first, 900, false, noting(QStringLiteral("first")));
    advance(300);
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    // The running timer was due at 1900. Joining it with an immediate firing pulls that date to
    // now, 1300, without the two-second delay a new timer gets, and the first observer is called
    // as well.
    timers.addObserver(&second, 900, true, noting(QStringLiteral("second")));
    EXPECT_EQ(timers.fireDate(900), orv::Date(1300));
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(calls, (QStringList{at(QStringLiteral("first"), 1300), at(QStringLiteral("second"), 1300)}));
    // The period restarts from the early firing: 1300 + 900 = 2200, not the earlier 1900 + 900.
    EXPECT_EQ(timers.fireDate(900), orv::Date(2200));
}

TEST_F(ApplicationTimersTests, ARegistrationWhileInactiveWaitsForActivation)
{
    timers.applicationDidResignActive();
    timers.addObserver(&first, 900, true, noting(QStringLiteral("first")));
    EXPECT_FALSE(timers.isScheduled(900));
    // The two-second delay would have ended at 1002, so at 1005 only the inactive state keeps the
    // handler from running.
    advance(5);
    applicationTimersTestsFlush();
    EXPECT_TRUE(calls.isEmpty()) << "no firing while the application is inactive";
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    timers.applicationDidBecomeActive();
    EXPECT_TRUE(timers.isScheduled(900));
    ASSERT_TRUE(fired.waitFor(1));
    // The delay ran from registration, not from activation, so the firing is already overdue and
    // carries the present date, 1005.
    EXPECT_EQ(calls, QStringList{at(QStringLiteral("first"), 1005)});
}

TEST_F(ApplicationTimersTests, PeriodsMissedWhileInactiveGiveOneFiringAtActivation)
{
    timers.addObserver(&first, 900, false, noting(QStringLiteral("first")));
    timers.applicationDidResignActive();
    // The clock goes from 1000 to 4150, past the fire dates 1900, 2800 and 3700.
    advance(900 * 3 + 450); // three and a half periods
    applicationTimersTestsFlush();
    EXPECT_TRUE(calls.isEmpty());
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    timers.applicationDidBecomeActive();
    ASSERT_TRUE(fired.waitFor(1));
    // One firing has already been seen; the extra turn of the loop would let a second one appear
    // in the calls.
    applicationTimersTestsFlush();
    EXPECT_EQ(calls, QStringList{at(QStringLiteral("first"), 4150)}) << "once, not once per missed period";
    // The next date is 4600, a multiple of the period from the start, and not 4150 + 900 = 5050.
    EXPECT_EQ(timers.fireDate(900), orv::Date(1000 + 900 * 4)) << "the period goes on from the timer's own beat";
}

TEST_F(ApplicationTimersTests, AHandlerRemovingAnObserverChangesOnlyLaterFirings)
{
    timers.addObserver(&first, 900, false, [this](const orv::Date& date) {
        calls << at(QStringLiteral("first"), date.timeIntervalSinceReferenceDate());
        timers.removeObserver(&second, 900);
        // Registers a new interval from inside a firing, which must not disturb the timer being
        // walked. The empty handler still makes the observer count for that interval.
        timers.addObserver(&first, 60, false, {});
    });
    timers.addObserver(&second, 900, false, noting(QStringLiteral("second")));
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);
    advance(900);
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(calls, (QStringList{at(QStringLiteral("first"), 1900), at(QStringLiteral("second"), 1900)}))
        << "the firing walks the observers as they were when it began";
    EXPECT_EQ(timers.observers(900), QList<const void*>{&first});
    // The intervals come back in ascending order although 60 was added after 900.
    EXPECT_EQ(timers.intervals(), (QList<qint64>{60, 900}));
    calls.clear();
    // At 2800 the 60-second timer is overdue as well, but its handler is empty, so only the
    // 900-second handler leaves an entry.
    advance(900);
    ASSERT_TRUE(fired.waitFor(2));
    EXPECT_EQ(calls, QStringList{at(QStringLiteral("first"), 2800)});
}

// A firing due while an application-modal dialog runs waits until it closes; a window-modal sheet
// holds nothing back.
TEST_F(ApplicationTimersTests, AnApplicationModalDialogHoldsAFiringBackAndASheetDoesNot)
{
    timers.setEventLoopHeld({}); // the application's own rule
    QMainWindow window;
    window.resize(300, 200);
    window.show();
    timers.addObserver(&first, 900, false, noting(QStringLiteral("first")));
    SignalCount fired(&timers, &ORVApplicationTimers::timerFired);

    QDialog sheet(&window);
    // Window-modal blocks just the parent window, so the firing at 1900 must come through while
    // the sheet is open.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    advance(900);
    ASSERT_TRUE(fired.waitFor(1));
    EXPECT_EQ(calls, QStringList{at(QStringLiteral("first"), 1900)});
    sheet.hide();

    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    // The clock reaches 2800 and the timer is due, but this time the application-modal dialog is
    // showing.
    advance(900);
    EXPECT_TRUE(ORVApplicationTimers::defaultEventLoopHeld());
    // Longer than the timers wait before they look again: the firing is still held.
    bool waited = false;
    // This wait is in real time, three times the retry delay, so the timers get to look again
    // while the dialog is still open.
    QTimer::singleShot(ORVApplicationTimers::heldFiringRetryMilliseconds * 3, [&waited] { waited = true; });
    ASSERT_TRUE(processEventsUntil([&waited] { return waited; }));
    EXPECT_EQ(fired.count(), 1) << "held while the application-modal dialog runs";
    // Neither the clock nor the schedule is touched after this, so the held firing has to be
    // delivered by the timers' own retry.
    modal.hide();
    ASSERT_TRUE(fired.waitFor(2));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.last(), at(QStringLiteral("first"), 2800));
}

// The delegate keeps the timers on the environment's clock and passes the application's activation on.
TEST(ApplicationTimersDelegateTests, TheDelegatesTimersFollowTheApplicationsActivation)
{
    AppHarness harness;
    ORVApplicationTimers& timers = harness.delegate.applicationTimers();
    const int observer = 1;
    // Resigning first makes the registration below find an inactive application, so that
    // scheduling can be seen to start with the activation.
    harness.delegate.applicationDidResignActive();
    timers.addObserver(&observer, 900, false, {});
    EXPECT_FALSE(timers.isScheduled(900));
    harness.delegate.applicationDidBecomeActive();
    EXPECT_TRUE(timers.isScheduled(900));
    // The observer is a local variable declared after the harness and so is destroyed before it.
    // Its address has to leave the timers while it is still valid.
    timers.removeObserverFromTimerIntervals(&observer);
    EXPECT_TRUE(timers.intervals().isEmpty());
}
