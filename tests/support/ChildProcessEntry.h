#pragma once
// Work a test runs in a child process of its own, for instance to kill it at a chosen point:
// the test starts this program again with the entry's name in the environment variable
// `kChildProcessEntryVariable`, and the program's main runs that entry instead of its tests.

#include <functional>
#include <optional>

namespace orvtest {

inline constexpr const char* kChildProcessEntryVariable = "ORV_TEST_CHILD_ENTRY";

// Registers an entry under its name (from a static initialiser of the test file); always true.
bool registerChildProcessEntry(const char* name, std::function<int()> entry);
// The exit code of the entry the environment names, or nothing when it names none.
std::optional<int> runChildProcessEntryFromEnvironment();

} // namespace orvtest
