// Work handed to the main thread after the events waiting there: it runs once, on the main thread,
// after what was posted before it and after the ordinary work posted later; from another thread
// too.
#include "app/Support/AppTestEvents.h"

#include "Shell/Public/ORVMainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace apptest;

namespace {

TEST(MainThreadDispatchTests, DeferredWorkRunsOnceAfterTheWorkPostedBeforeAndAfterIt)
{
    auto order = std::make_shared<QStringList>();
    orvDispatchToMainThread([order] { order->append(QStringLiteral("posted before")); });
    orvDispatchToMainThreadAfterPendingEvents([order] { order->append(QStringLiteral("deferred")); });
    orvDispatchToMainThread([order] { order->append(QStringLiteral("posted after")); });
    ASSERT_TRUE(processEventsUntil([order] { return order->contains(QStringLiteral("deferred")); }));
    // Another turn of the loop brings nothing more: the deferred work ran once.
    bool flushed = false;
    orvDispatchToMainThreadAfterPendingEvents([&flushed] { flushed = true; });
    ASSERT_TRUE(processEventsUntil([&flushed] { return flushed; }));
    EXPECT_EQ(*order, (QStringList{QStringLiteral("posted before"), QStringLiteral("posted after"), QStringLiteral("deferred")}));
}

TEST(MainThreadDispatchTests, DeferredWorkFromAnotherThreadRunsOnTheMainThread)
{
    auto ranOn = std::make_shared<QThread*>(nullptr);
    std::thread worker([ranOn] { orvDispatchToMainThreadAfterPendingEvents([ranOn] { *ranOn = QThread::currentThread(); }); });
    worker.join();
    ASSERT_TRUE(processEventsUntil([ranOn] { return *ranOn != nullptr; }));
    EXPECT_EQ(*ranOn, QCoreApplication::instance()->thread());
}

} // namespace
