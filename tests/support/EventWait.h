#pragma once
// How long a test waits for an event before it calls the event lost. Generous, so that a busy
// machine never fails a test; a broken component fails it instead of hanging it.

namespace orvtest {

inline constexpr int kEventWaitMs = 10000;

} // namespace orvtest
