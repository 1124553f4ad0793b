#pragma once
// Moves an assistant on from one of its steps: the step's session's process takes the transition
// (a name of the states resource). Nothing happens when the step has no session any more (its
// assistant closed) or its session has no process. Main thread only.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QString>

inline void orvAdvanceAssistantStep(ORVMAssistantStep& step, const QString& transition)
{
    if (const auto session = step.session(); session && session->process())
        session->process()->advanceWithTransition(transition);
}
