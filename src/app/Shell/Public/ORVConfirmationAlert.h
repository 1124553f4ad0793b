#pragma once
// Re-exposed for the other modules (their tests answer the deletion sheets through it).
#include "Shell/Views/ORVConfirmationAlert.h"
