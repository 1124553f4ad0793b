#pragma once
// Re-exposed for the other modules and the tests' picture harness.
#include "Shell/Application/ORVLayoutFaults.h"
