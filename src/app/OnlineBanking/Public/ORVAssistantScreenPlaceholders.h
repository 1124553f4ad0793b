#pragma once
// Hands a step's screen placeholder to the step to fill. A placeholder is no configurable
// primitive, so the layout never asks the screen's owner for its widget by itself: the steps that
// supply a widget call this once their screen is loaded.
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

inline void orvConfigureScreenPlaceholder(ORVMAssistantStep& step, const QString& identifier)
{
    ORVMAssistantScreen* screen = step.hasScreen() ? step.screen() : nullptr;
    const ORVCLayoutPrimitivePtr body = screen ? screen->bodyPrimitive() : nullptr;
    if (ORVCLayoutPrimitive* placeholder = body ? body->primitiveWithIdentifier(identifier) : nullptr)
        step.configurePrimitive(placeholder, 0);
}
