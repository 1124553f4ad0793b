/*
 * Checks the progress alert against a progress that is changed by the test or by another thread,
 * and the two strokes of the line view. The alert is opened with runModal() or as a sheet, both of
 * which return while it is still up. It ends by its Cancel button, by Escape or by a dismissal,
 * and only the first two cancel the progress. Changes to the progress reach the alert through the
 * event loop, so the tests pump events after a change before they look.
 */
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "MacOSSupport/Progress/ORVMLineView.h"
#include "MacOSSupport/Progress/ORVMProgressAlert.h"

#include "platform/Operation.h"
#include "platform/OperationQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Checks the condition between short rounds of event processing, because a wait that blocked this
// thread would also hold up the updates it waits for.
bool ProgressAlertTestsUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 10000) // a guard against a fault, not a wait on the clock
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

TEST(ProgressAlert, CancelReachesTheWorkAndTheWorkStops)
{
    auto progress = ORVMProgress::create(10);
    std::atomic<bool> handlerRan{false};
    progress->setCancellationHandler([&] { handlerRan = true; });
    QSemaphore atThree;
    std::atomic<qint64> stoppedAt{-1};
    orv::OperationQueue queue;
    auto work = orv::BlockOperation::make([&] {
        for (qint64 unit = 1; unit <= 10; ++unit) {
            // Looked at before the unit is counted. The work is held after counting 3, is released
            // once the progress is cancelled, and meets this check at 4, so stoppedAt is 4 and the
            // completed count stays 3.
            if (progress->isCancelled()) {
                stoppedAt = unit;
                return;
            }
            progress->setCompletedUnitCount(unit);
            if (unit == 3)
                atThree.acquire();
        }
    });
    queue.addOperation(work);

    ORVMProgressAlert alert(progress);
    alert.setMessageText(QStringLiteral("Importing “Everyday Checking”"));
    alert.setInformativeText(QStringLiteral("Reading 10 statements"));
    std::optional<int> response;
    alert.runModal([&](int code) { response = code; });
    EXPECT_TRUE(alert.alertShowing());
    // The bar runs to 1000, so 3 of 10 units are 300.
    ASSERT_TRUE(ProgressAlertTestsUntil([&] { return alert.progressIndicator()->value() == 300; }))
        << "the bar follows the work from its thread";
    EXPECT_FALSE(alert.cancelButton()->isHidden());
    EXPECT_EQ(alert.cancelButton()->property("tag").toInt(), ORVMProgressAlertCancelResponse);
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&alert, QStringLiteral("progress-alert.png")));

    alert.cancelButton()->click();
    EXPECT_EQ(response, std::optional<int>(ORVMProgressAlertCancelResponse));
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_TRUE(handlerRan.load());
    EXPECT_FALSE(alert.alertShowing());
    EXPECT_FALSE(alert.isVisible());
    atThree.release();
    work->waitUntilFinished();
    EXPECT_EQ(stoppedAt.load(), 4) << "the work stopped at its next look";
    EXPECT_EQ(progress->completedUnitCount(), 3);
}

TEST(ProgressAlert, TheCancelButtonFollowsWhetherTheWorkCanBeCancelled)
{
    auto progress = ORVMProgress::create(4);
    progress->setCancellable(false);
    ORVMProgressAlert alert(progress);
    alert.runModal({});
    EXPECT_TRUE(alert.cancelButton()->isHidden());
    alert.reject(); // Escape does nothing without the button
    EXPECT_TRUE(alert.alertShowing());
    std::thread worker([&] { progress->setCancellable(true); });
    worker.join();
    // join() only ensures that the change has been made; the button follows when events are
    // processed.
    ASSERT_TRUE(ProgressAlertTestsUntil([&] { return !alert.cancelButton()->isHidden(); }));
    alert.reject(); // now Escape is the Cancel button
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_FALSE(alert.alertShowing());
}

TEST(ProgressAlert, DismissingEndsOnceAndNeverCancels)
{
    auto progress = ORVMProgress::create(4);
    ORVMProgressAlert alert(progress);
    QList<int> responses;
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    alert.beginSheetModalForWindow(&parent, [&](int code) { responses.append(code); });
    EXPECT_EQ(alert.parentWindow(), &parent);
    // The code is merely handed to the callback, so even the Cancel code leaves the progress
    // alone; the second dismissal finds the alert ended and reports nothing.
    alert.dismissAlert(ORVMProgressAlertCancelResponse);
    alert.dismissAlert(NSModalResponseOK);
    EXPECT_EQ(responses, QList<int>{ORVMProgressAlertCancelResponse});
    EXPECT_FALSE(progress->isCancelled()) << "a dismissal is not the Cancel button";
    EXPECT_FALSE(alert.parentWindow());
    // Changes after the end reach no one.
    progress->setCompletedUnitCount(2);
    // Gives a late update the chance to arrive, so that the 0 below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(alert.progressIndicator()->value(), 0);
}

TEST(ProgressAlert, AnAlertWithoutProgressShowsAnEmptyBarAndNoCancel)
{
    ORVMProgressAlert alert;
    std::optional<int> response;
    alert.runModal([&](int code) { response = code; });
    EXPECT_EQ(alert.progressIndicator()->value(), 0);
    EXPECT_TRUE(alert.cancelButton()->isHidden());
    alert.dismissAlert(NSModalResponseOK);
    EXPECT_EQ(response, std::optional<int>(NSModalResponseOK));
}

TEST(ProgressAlert, AnIndeterminateProgressShowsABusyBar)
{
    auto progress = ORVMProgress::create(-1);
    ORVMProgressAlert alert(progress);
    alert.runModal({});
    EXPECT_EQ(alert.progressIndicator()->maximum(), 0);
    // A total turns the busy bar into a measured one: 2 of 8 units at a range of 1000 give 250.
    progress->setTotalUnitCount(8);
    progress->setCompletedUnitCount(2);
    ASSERT_TRUE(ProgressAlertTestsUntil([&] { return alert.progressIndicator()->value() == 250; }));
    EXPECT_EQ(alert.progressIndicator()->maximum(), ORVMProgressAlert::BarRange);
    alert.dismissAlert(NSModalResponseOK);
}

TEST(LineView, DrawsADarkLineOverAWhiteOne)
{
    const QList<ORVMLineView::Stroke> strokes = ORVMLineView::strokesForBounds(QRectF(0, 0, 100, 2));
    ASSERT_EQ(strokes.size(), 2);
    // Stroke rectangles count y from the bottom: y 1 in a height of 2 is row 0 of the image, and
    // the white line at y 0 is row 1. The dark line covers x 2 to 97, so column 1 is outside it.
    EXPECT_EQ(strokes[0].rect, QRectF(2, 1, 96, 1));
    EXPECT_EQ(strokes[0].color, QColor(Qt::darkGray));
    EXPECT_EQ(strokes[1].rect, QRectF(0, 0, 100, 1));
    EXPECT_EQ(strokes[1].color, QColor(Qt::white));

    ORVMLineView view;
    view.resize(100, 2);
    QImage image(100, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background and child widgets, so the image holds just the
    // view's own strokes.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(QColor(image.pixel(50, 0)), QColor(Qt::darkGray)) << "the dark line is on top";
    EXPECT_NE(QColor(image.pixel(1, 0)), QColor(Qt::darkGray)) << "inset at its ends";
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(99, 1)), QColor(Qt::white));
}
