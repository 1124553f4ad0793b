#pragma once
// Re-exposed for the other modules.
#include "Shell/Controllers/ORVWebBrowserWindowController.h"
