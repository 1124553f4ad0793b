#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QApplication>

namespace {
ORVMBeepHook& ORVMSystemBeepHook()
{
    static ORVMBeepHook hook;
    return hook;
}
} // namespace

void ORVMBeep()
{
    if (const ORVMBeepHook& hook = ORVMSystemBeepHook())
        hook();
    else
        QApplication::beep();
}

ORVMBeepHook ORVMSetBeepHook(ORVMBeepHook hook)
{
    ORVMBeepHook previous = std::move(ORVMSystemBeepHook());
    ORVMSystemBeepHook() = std::move(hook);
    return previous;
}
