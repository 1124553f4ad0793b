#pragma once
// The system beep ("this did nothing"), behind a hook so that tests can count beeps and the
// application can silence them. The default hook is QApplication::beep().

#include <functional>

using ORVMBeepHook = std::function<void()>;

void ORVMBeep();
// Installs a hook (an empty one restores the default) and answers the previous hook.
ORVMBeepHook ORVMSetBeepHook(ORVMBeepHook hook);
