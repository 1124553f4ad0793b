#include "Schedules/ORVSchedulesModule.h"

#include "Schedules/Public/ORVUpcomingRemindersOperation.h"
#include "Schedules/Reminders/ORVRemindersAssistant.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

void ORVSchedulesModule::registerModule(ORVApplicationEnvironment& environment)
{
    // A copy for the clock: the maker lives in the environment it reads the time from.
    environment.setUpcomingRemindersOperationMaker([clockSource = environment] {
        auto operation = std::make_shared<ORVUpcomingRemindersOperation>();
        operation->setClock([clockSource] { return clockSource.now(); });
        return operation;
    });
    orvRegisterRemindersAssistant(environment);
}
