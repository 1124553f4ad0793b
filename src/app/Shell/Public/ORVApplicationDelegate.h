#pragma once
// Re-exposed for the other modules.
#include "Shell/Application/ORVApplicationDelegate.h"
