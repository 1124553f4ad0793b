#pragma once
// Re-exposed for the other modules.
#include "Shell/Controllers/ORVDocumentWindowController.h"
