#pragma once
// Re-exposed for the other modules.
#include "Shell/Document/ORVDocument.h"
