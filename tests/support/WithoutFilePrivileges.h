#pragma once
// Runs work as an ordinary user would meet the file system, also when the tests run as root:
// on a thread of its own that lacks the capabilities to pass over file permissions
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER). Capabilities belong to each thread on
// Linux, so the rest of the process keeps its own. Returns once the work is done.

#include <functional>

namespace orvtest {

void runWithoutFilePrivileges(const std::function<void()>& work);

} // namespace orvtest
