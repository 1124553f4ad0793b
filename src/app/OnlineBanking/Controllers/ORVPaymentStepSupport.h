#pragma once
// What the bill-payment steps share: advancing the session's process (orvAdvanceAssistantStep), the
// translated texts, the assistant's window, and placing a step's widget in its screen's placeholder.
#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QCoreApplication>
#include <QPointer>

inline QString paymentStepText(const char* text)
{
    return QCoreApplication::translate("", text);
}

inline QWidget* paymentStepWindow(const ORVMAssistantStep& step)
{
    ORVMAssistantWindowController* controller = step.windowController();
    return controller ? controller->window() : nullptr;
}

// Puts the step's view (made on first need) into the placeholder of that identifier.
template <typename View>
void paymentStepPlace(ORVCLayoutPrimitive* primitive, const QString& identifier, QPointer<View>& view)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != identifier)
        return;
    if (!view)
        view = new View;
    placeholder->setView(view);
}

template <typename View>
void paymentStepForget(ORVCLayoutPrimitive* primitive, const QString& identifier, QPointer<View>& view)
{
    if (primitive && primitive->identifier() == identifier)
        view = nullptr;
}
