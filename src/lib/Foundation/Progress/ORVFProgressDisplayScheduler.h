#pragma once
// Runs an indicator's delayed display work on the main thread. The shared scheduler uses the
// main dispatch queue; tests give an indicator a scheduler whose clock they move by hand.

#include "Foundation/ORVFoundationExport.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class ORV_FOUNDATION_EXPORT ORVFProgressDisplayScheduler {
public:
    using Token = quint64;

    virtual ~ORVFProgressDisplayScheduler() = default;

    // Runs `block` once on the main thread after `seconds` (0: as soon as the main thread can).
    virtual Token schedule(double seconds, std::function<void()> block) = 0;
    // Keeps a scheduled block from running; tokens of blocks that ran are ignored.
    virtual void cancel(Token token) = 0;

    // The scheduler on the main dispatch queue, made once.
    static std::shared_ptr<ORVFProgressDisplayScheduler> mainQueueScheduler();
};
