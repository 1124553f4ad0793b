#include "support/WithoutFilePrivileges.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace orvtest {

void runWithoutFilePrivileges(const std::function<void()>& work)
{
    std::thread thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[capability / 32].effective &= ~(1U << (capability % 32));
        // The raw call changes this thread only (the C library's wrappers would change all).
        ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
        work();
    });
    thread.join();
}

} // namespace orvtest
