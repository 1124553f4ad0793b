#pragma once
// The goal assistant's steps turn their navigation buttons off while the button's action cannot
// run (Continue while a figure is missing, the spouse's benefits without a spouse); the
// framework's own refresh turns every button on, so the steps apply this after it.
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPushButton>

namespace ORVGoalAssistantStepButtons {

inline void enableButtonsOfAction(ORVMAssistantStep& step, const QString& action, bool enabled)
{
    if (!step.hasScreen())
        return;
    for (QPushButton* button : step.screen()->buttons())
        if (button->property("orvmButtonAction").toString() == action)
            button->setEnabled(enabled);
}

} // namespace ORVGoalAssistantStepButtons
