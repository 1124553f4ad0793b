#pragma once
// Re-exposed for the other modules.
#include "Shell/Controllers/ORVWebBrowserViewController.h"
