#pragma once
// Roles the test program can play as a child process started by a test (another running
// instance of the application, say). A child is started with the role's name in
// TALLORA_TEST_CHILD_ROLE; the test main then runs that role instead of the tests and exits with
// its result. Roles are registered by the test files that start them.

#include <functional>
#include <optional>

namespace apptest {

inline constexpr const char* kChildRoleVariable = "TALLORA_TEST_CHILD_ROLE";

// Registers a role under a name; answers true so that a file can register from a static.
bool registerChildRole(const char* name, std::function<int()> role);
// The exit code of the role the environment names; none when no role is named. An unknown
// role fails with 2.
std::optional<int> runChildRoleIfAsked();

} // namespace apptest
