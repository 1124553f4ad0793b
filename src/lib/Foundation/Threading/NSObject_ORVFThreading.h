#pragma once
// Delayed closures on the main thread that can be cancelled by target or by receipt, and
// releasing objects on the main thread. A target is any object, identified by its address.
// Every operation on delayed closures runs on the main thread; callers on other threads wait
// until the main thread has done it.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Threading/ORVFDelayedBlock.h"

#include <QtGlobal>

#include <functional>
#include <memory>

// Runs `block` on the main thread after `delay` seconds and answers its receipt; a null block
// schedules nothing and answers 0.
ORV_FOUNDATION_TESTS_EXPORT qint64 orvfPerformBlockOnMainThread(const void* target, std::function<void()> block, double delay);
// Runs a delayed block for `target` and forgets its receipt.
ORV_FOUNDATION_TESTS_EXPORT void orvfPerformDelayedBlock_(const void* target, const std::shared_ptr<ORVFDelayedBlock>& delayedBlock);
// Cancels every pending delayed closure of `target`.
ORV_FOUNDATION_TESTS_EXPORT void orvfCancelPreviousPerformBlockRequestsWithTarget(const void* target);
// Cancels one pending delayed closure; a receipt that has run or was never issued does nothing.
ORV_FOUNDATION_TESTS_EXPORT void orvfCancelPreviousPerformBlockRequestsWithTarget(const void* target, qint64 receiptID);
// The number of delayed closures of `target` still waiting.
ORV_FOUNDATION_TESTS_EXPORT int orvfPendingPerformBlockRequestCount(const void* target);

// Keeps `object` until the main thread's next release pass and drops it there.
ORV_FOUNDATION_TESTS_EXPORT void orvfReleaseOnMainThread(std::shared_ptr<const void> object);
// Adds an object to the release list; the first object after a pass schedules the next pass.
ORV_FOUNDATION_TESTS_EXPORT void orvfAddObjectToRelease(std::shared_ptr<const void> object);
// The release pass: drops every object of the list (runs on the main thread).
void orvfReleaseObjects();
