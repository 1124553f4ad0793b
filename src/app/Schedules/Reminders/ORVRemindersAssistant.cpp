/*
 * Gives the fetch step its clock, then registers a factory for each step class under its name.
 */
#include "Schedules/Reminders/ORVRemindersAssistant.h"

#include "Schedules/Reminders/ORVConfirmRemindersStep.h"
#include "Schedules/Reminders/ORVFetchRemindersActionStep.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

namespace {

template <typename Step>
void remindersAssistantRegisterStep()
{
    // A throwaway step supplies the name, so the constructors must work with empty params.
    const QString name = Step(QVariantMap()).className();
    // A name already known keeps its factory, so registering again changes nothing.
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

void orvRegisterRemindersAssistant(const ORVApplicationEnvironment& environment)
{
    // A copy for the clock, which may read the environment's own.
    ORVFetchRemindersActionStep::setClock([clockSource = environment] { return clockSource.now(); });
    remindersAssistantRegisterStep<ORVFetchRemindersActionStep>();
    remindersAssistantRegisterStep<ORVConfirmRemindersStep>();
}
