#pragma once
// The cost-basis assistants' start-up: the step classes their processes name (the securities
// list, the summary of the lots, the lot entry) and the two actions of the fix-up's process in
// the assistant framework's shared action table. The module's door calls it when it registers.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

// "orv-costbasis-fixup": the fix-up of an investment account; "orv-costbasis": the holdings entry
// of a new investment account.
inline const QString ORVCostBasisFixupAssistantResource = QStringLiteral("orv-costbasis-fixup");
inline const QString ORVCostBasisHoldingsAssistantResource = QStringLiteral("orv-costbasis");

// "performCheckIfCostBasisNeedsFixup:" and "performCreateAccountSecurityFixups:".
ORVMAssistantActionStep::SharedStepActions orvCostBasisAssistantActions();

// The environment's clock dates the start of a pass that books the lots.
void orvRegisterCostBasisAssistants(const ORVApplicationEnvironment& environment);
