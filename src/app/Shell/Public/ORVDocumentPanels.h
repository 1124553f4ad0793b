#pragma once
// Re-exposed for the other modules: the document save panel of the setup assistant.
#include "Shell/Controllers/ORVDocumentPanels.h"
