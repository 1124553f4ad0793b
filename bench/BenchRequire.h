#pragma once
// Setup steps of a benchmark must succeed: figures measured on a half-built fixture mean nothing,
// so a failed step stops the run with the reason.

#include "platform/Error.h"

#include <cstdio>
#include <cstdlib>

inline void requireSuccess(bool succeeded, const char* step, const orv::Error& error = {})
{
    if (succeeded)
        return;
    std::fprintf(stderr, "Benchmark setup failed (%s): %s\n", step, qUtf8Printable(error.debugDescription()));
    std::abort();
}
