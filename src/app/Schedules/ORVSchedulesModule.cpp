#include "Schedules/ORVSchedulesModule.h"

#include "Schedules/Controllers/Calendar/ORVCalendarPagePresenterFactory.h"
#include "Schedules/Public/ORVUpcomingRemindersOperation.h"
#include "Schedules/Views/Calendar/ORVCalendarView.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

void ORVSchedulesModule::registerModule(ORVApplicationEnvironment& environment)
{
    // A copy for the clock: the maker lives in the environment it reads the time from.
    environment.setUpcomingRemindersOperationMaker([clockSource = environment] {
        auto operation = std::make_shared<ORVUpcomingRemindersOperation>();
        operation->setClock([clockSource] { return clockSource.now(); });
        return operation;
    });
    // The calendar: its pictures and its page for the calendar item.
    for (const QString& name :
         {ORVCalendarPictures::chevronRightSmall, ORVCalendarPictures::scheduled, ORVCalendarPictures::gain, ORVCalendarPictures::loss})
        ORVMAssets::registerImage(name, ORVCalendarPictures::picture(name));
    ORVCalendarPagePresenterFactory::registerPresenterFactory(environment);
}
