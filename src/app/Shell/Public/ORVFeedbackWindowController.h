#pragma once
// Re-exposed for the document status view's rating control and the application's feedback command.
#include "Shell/Controllers/ORVFeedbackWindowController.h"
