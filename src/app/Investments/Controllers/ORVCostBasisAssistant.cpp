/*
 * Makes the cost-basis assistants' steps and actions known to the assistant framework by name.
 * Steps with a screen are registered as factories that build a new step from its parameters, while
 * those that only run a check or prepare data are functions in a shared action table.
 */
#include "Investments/Controllers/ORVCostBasisAssistant.h"

#include "Investments/Controllers/ORVCostBasisAddLotStep.h"
#include "Investments/Controllers/ORVCostBasisAddedLotsSummaryStep.h"
#include "Investments/Controllers/ORVCostBasisSecuritiesToFixStep.h"
#include "Investments/ORVInvestmentsActions.h"
#include "Investments/Presenters/ORVCostBasisFixupActions.h"

#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <mutex>

ORVMAssistantActionStep::SharedStepActions orvCostBasisAssistantActions()
{
    namespace Names = ORVInvestmentsActions;
    return {
        {Names::performCheckIfCostBasisNeedsFixup,
         [](ORVMAssistantActionStep& step, const QVariant&) {
             // The action's result decides how the step advances; without a session it does not
             // advance at all.
             if (const auto session = step.session())
                 orvAdvanceAssistantStep(step, ORVCostBasisFixupActions::checkIfCostBasisNeedsFixup(*session));
         }},
        {Names::performCreateAccountSecurityFixups,
         [](ORVMAssistantActionStep& step, const QVariant&) {
             if (const auto session = step.session())
                 orvAdvanceAssistantStep(step, ORVCostBasisFixupActions::createAccountSecurityFixups(*session));
         }},
    };
}

void orvRegisterCostBasisAssistants(const ORVApplicationEnvironment& environment)
{
    // The end screen's texts are layout labels.
    static std::once_flag layoutElements;
    // The flag is static, so registering again does not initialise the layout elements a second
    // time.
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });
    // The environment is captured by copy, because the factory keeps this clock and may use it
    // long after the reference passed in has ended.
    const ORVCostBasisSecuritiesToFixStep::Clock clock = [environment] { return environment.now(); };
    ORVMAssistantStep::registerStepClass(QStringLiteral("ORVCostBasisSecuritiesToFixStep"), [clock](const QVariantMap& params) {
        return std::make_shared<ORVCostBasisSecuritiesToFixStep>(params, clock);
    });
    ORVMAssistantStep::registerStepClass(QStringLiteral("ORVCostBasisAddedLotsSummaryStep"), [](const QVariantMap& params) {
        return std::make_shared<ORVCostBasisAddedLotsSummaryStep>(params);
    });
    // The registered name is the same text that the step's className() returns; change both
    // together.
    ORVMAssistantStep::registerStepClass(QStringLiteral("ORVCostBasisAddLotStep"),
                                         [](const QVariantMap& params) { return std::make_shared<ORVCostBasisAddLotStep>(params); });
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the cost-basis assistants"), orvCostBasisAssistantActions());
}
