#pragma once
// Re-exposed for the other modules.
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentDeletions.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Document/ORVDocumentWindowState.h"
