#pragma once
// The system beep ("this did nothing"), behind a hook so that tests can count beeps and the
// application can silence them. The default hook is QApplication::beep().

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <functional>

using ORVMBeepHook = std::function<void()>;

ORV_MACOS_SUPPORT_EXPORT void ORVMBeep();
// Installs a hook (an empty one restores the default) and answers the previous hook.
ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMBeepHook ORVMSetBeepHook(ORVMBeepHook hook);
