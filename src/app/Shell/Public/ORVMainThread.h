#pragma once
// Hands work to the application's main thread, always later (queued on its event loop), also when
// called on the main thread.
#include <functional>

void orvDispatchToMainThread(std::function<void()> work);
