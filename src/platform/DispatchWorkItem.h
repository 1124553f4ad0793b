#pragma once
// A block that can be handed to a dispatch queue and cancelled until it starts.

#include "platform/ORVPlatformExport.h"

#include <functional>
#include <memory>

namespace orv {

class ORV_PLATFORM_EXPORT DispatchWorkItem {
public:
    DispatchWorkItem() = default; // null: performing it does nothing
    explicit DispatchWorkItem(std::function<void()> block);

    // Runs the block unless the item was cancelled. Each item runs at most once.
    void perform() const;
    // Keeps the block from starting; a block already running goes on.
    void cancel() const;
    bool isCancelled() const;
    bool isNull() const { return !m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace orv
