#pragma once
// Hands work to the application's main thread, always later (queued on its event loop), also when
// called on the main thread.
#include <functional>

void orvDispatchToMainThread(std::function<void()> work);

// The same, after every event waiting on the main thread then, the windows' pending paints among
// them (Qt posts those at low priority too, and events of one priority go in the order posted):
// for upkeep that should not hold up what the user is about to see.
void orvDispatchToMainThreadAfterPendingEvents(std::function<void()> work);
