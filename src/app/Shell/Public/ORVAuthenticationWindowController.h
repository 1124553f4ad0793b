#pragma once
// The credentials prompt every module asks through (online-banking sign-ins, passwords).
#include "Shell/Controllers/ORVAuthenticationWindowController.h"
