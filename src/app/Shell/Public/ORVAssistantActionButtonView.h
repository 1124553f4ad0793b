#pragma once
// Re-exposed for the assistants' screens of other modules.
#include "Shell/Views/ORVAssistantActionButtonView.h"
