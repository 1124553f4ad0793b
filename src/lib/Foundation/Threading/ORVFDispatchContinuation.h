#pragma once
// Runs work on one queue and then continues on another.

#include "Foundation/ORVFoundationExport.h"
#include "platform/DispatchQueue.h"

#include <functional>

// Runs `work` asynchronously on `workQueue`; afterwards, when both `continuationQueue` and
// `continuation` are given, submits `continuation` asynchronously to `continuationQueue`.
ORV_FOUNDATION_TESTS_EXPORT void orvfDispatch_async_continue(const orv::DispatchQueue& workQueue, std::function<void()> work,
                                                             const orv::DispatchQueue& continuationQueue,
                                                             std::function<void()> continuation);
// The same, continuing on the main queue.
ORV_FOUNDATION_TESTS_EXPORT void orvfDispatch_async_continue_main(const orv::DispatchQueue& workQueue, std::function<void()> work,
                                                                  std::function<void()> continuation);
