#pragma once

#include "MacOSSupport/ORVMacOSSupportExport.h"

// What layout tables tell assistive tools: a table is a list whose rows are its items, selectable
// and marked when selected; a row is named by what it shows. Registered when the library loads;
// calling `registerProviders` again does nothing.

namespace ORVMLayoutTableAccessibility {
ORV_MACOS_SUPPORT_TESTS_EXPORT void registerProviders();
} // namespace ORVMLayoutTableAccessibility
