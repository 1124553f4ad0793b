#pragma once
// Tracks a set of blocks (or any entered work) so that a caller can wait for all of them or be
// told on a queue when they are done.

#include "platform/ORVPlatformExport.h"

#include <functional>
#include <memory>

namespace orv {

class DispatchQueue;

class ORV_PLATFORM_TESTS_EXPORT DispatchGroup {
public:
    DispatchGroup();

    void enter() const;
    // Each leave matches one enter; an unmatched leave is reported and ignored.
    void leave() const;
    // Waits until the group is empty; a negative timeout waits for ever. False on timeout.
    bool wait(double timeoutSeconds = -1) const;
    // Submits `block` to `queue` once the group is empty (at once when it already is).
    void notify(const DispatchQueue& queue, std::function<void()> block) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace orv
