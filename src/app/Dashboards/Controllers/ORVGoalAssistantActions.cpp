/*
 * Gives the goal assistant's process its working parts: step classes made by name, and free
 * functions run by its action steps. Each function works only on the step it is handed, reaching
 * the session, the process and the goal's configuration through it, so nothing is shared between
 * runs. An action ends by moving the process on, moving it back, or pushing a nested session.
 */
#include "Dashboards/Controllers/ORVGoalAssistantActions.h"

#include "Dashboards/Controllers/ORVGoalAssistantDebitPayoffStep.h"
#include "Dashboards/Controllers/ORVGoalAssistantGoalTypeSelection.h"
#include "Dashboards/Controllers/ORVGoalAssistantMultipurposeConfigurationStep.h"
#include "Dashboards/Controllers/ORVGoalAssistantRetirementSteps.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QCoreApplication>

#include <mutex>

namespace {

using Step = ORVMAssistantActionStep;

// Does nothing when the step has no session or the session no process, so callers need not check
// first.
void goalActionAdvance(const Step& step, const QString& transition)
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(transition);
}

std::shared_ptr<ORVGoalAssistantConfiguration> goalActionConfiguration(const Step& step)
{
    const auto session = step.session();
    return session ? ORVGoalAssistantSessionData::goalConfiguration(*session) : nullptr;
}

// The window is asked first and the process is moved directly only when there is no window; doing
// both would go back twice.
void goalActionGoBack(Step& step)
{
    if (ORVMAssistantWindowController* window = step.windowController())
        window->attemptBack(&step);
    else if (const auto session = step.session(); session && session->process())
        session->process()->back();
}

void goalActionAdvanceToSetup(Step& step, const QVariant&)
{
    // The configuration's shared pointer is a temporary that lives until the whole statement ends,
    // so the raw pointer taken from it stays valid while the transition is chosen.
    goalActionAdvance(step, ORVGoalAssistantGoalTypes::specificGoalSetupTransition(goalActionConfiguration(step).get()));
}

void goalActionStore(Step& step, const QVariant&)
{
    const auto configuration = goalActionConfiguration(step);
    orv::Error error;
    // Without a configuration storeGoal is not called and the error stays null, so that case ends
    // in the general message below, like a refusal without a reason.
    if (configuration && ORVGoalAssistantGoalTypes::storeGoal(*configuration, &error)) {
        goalActionAdvance(step, QStringLiteral("success"));
        return;
    }
    // A refusal the model gave no reason for still reaches the user in words.
    if (error.isNull() || error.localizedDescription().isEmpty())
        error = orv::Error::make(QStringLiteral("ORVGoalAssistantErrorDomain"), 2,
                                 QCoreApplication::translate("ORVGoalAssistantActions", "The goal could not be saved."));
    if (ORVMAssistantWindowController* window = step.windowController())
        window->displayError(error, nullptr);
    // The message is shown before the process moves back, and the move is made even when there is
    // no window to show it on.
    if (const auto session = step.session(); session && session->process())
        session->process()->back();
}

// The nested benefits assistant, the chosen person first and the other second.
void goalActionRunBenefits(Step& step, bool spouse)
{
    const auto session = step.session();
    // Null without a session, which the test below treats like a person who is not there. A
    // session that cannot be pushed takes the same way back.
    const auto nested = session ? ORVGoalAssistantSessionData::makeBenefitsSession(*session, spouse) : nullptr;
    // Nobody to set up (no spouse): the assistant stays where it was.
    if (!nested || !step.pushSession(nested, QVariant()))
        goalActionGoBack(step);
}

template <typename StepClass>
void goalRegisterStep()
{
    // An instance with empty parameters is made just to ask its class name, then dropped. A step
    // class registered here must therefore be constructible from a parameter map alone, and
    // cheaply, without a session.
    const QString name = StepClass(QVariantMap()).className();
    ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<StepClass>(params); });
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVGoalAssistantActions::actions()
{
    namespace A = ORVDashboardsActions;
    // The two benefits actions differ only in the flag: false sets up the goal's person first,
    // true the spouse.
    return {
        {A::advanceToSpecificGoalSetup, goalActionAdvanceToSetup},
        {A::createOrUpdateGoalFromConfiguration, goalActionStore},
        {A::runGoalPersonBenefitsSetup, [](Step& step, const QVariant&) { goalActionRunBenefits(step, false); }},
        {A::runGoalSpouseBenefitsSetup, [](Step& step, const QVariant&) { goalActionRunBenefits(step, true); }},
    };
}

void ORVGoalAssistantActions::registerGoalAssistant()
{
    // The screens are layouts: their fields, labels and pop-ups need the layout's elements.
    static std::once_flag layoutElements;
    // Runs once in the program's life however often this function is called; the registrations
    // below run at every call.
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });
    goalRegisterStep<ORVGoalAssistantGoalTypeSelection>();
    goalRegisterStep<ORVGoalAssistantDebitPayoffStep>();
    goalRegisterStep<ORVGoalAssistantMultipurposeConfigurationStep>();
    goalRegisterStep<ORVGoalAssistantRetirementStep>();
    goalRegisterStep<ORVGoalAssistantPersonBenefitsStep>();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the goal setup assistant"), actions());
}
