#include "Schedules/ORVSchedulesModule.h"

#include "Schedules/Controllers/Calendar/ORVCalendarPagePresenterFactory.h"
#include "Schedules/Controllers/ORVScheduledTemplateEditorViewController.h"
#include "Schedules/Public/ORVUpcomingRemindersOperation.h"
#include "Schedules/Reminders/ORVRemindersAssistant.h"
#include "Schedules/ScheduleAssistant/ORVScheduleAssistantSteps.h"
#include "Schedules/Templates/ORVTransactionTemplateSettingsPresenterFactory.h"
#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"
#include "Schedules/Templates/ORVTransactionTemplateTableBuilder.h"
#include "Schedules/Templates/ORVTransactionTemplateTableSchedules.h"
#include "Schedules/Views/Calendar/ORVCalendarView.h"
#include "Schedules/Views/ORVTransactionTemplateLineItemEditorView.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

void ORVSchedulesModule::registerModule(ORVApplicationEnvironment& environment)
{
    // A copy for the clock: the maker lives in the environment it reads the time from.
    environment.setUpcomingRemindersOperationMaker([clockSource = environment] {
        auto operation = std::make_shared<ORVUpcomingRemindersOperation>();
        operation->setClock([clockSource] { return clockSource.now(); });
        return operation;
    });
    // The template lists: the table's layout element and the page of the settings item.
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("transaction-template-table"),
                                                     [] { return std::make_unique<ORVTransactionTemplateTableBuilder>(); });
    ORVTransactionTemplateSettingsViewController::setEnvironment(environment);
    ORVTransactionTemplateSettingsPresenterFactory::registerPresenterFactory();
    // The inline template editor's pictures.
    for (const QString& name : {ORVTransactionTemplateLineItemEditorView::deleteButtonImageName,
                                ORVTransactionTemplateLineItemEditorView::placeholderBackgroundImageName})
        ORVMAssets::registerImage(name, ORVTransactionTemplateLineItemEditorView::picture(name));
    orvRegisterRemindersAssistant(environment);
    // The scheduled-transaction assistant's steps, on the same clock.
    orvSetScheduleAssistantClock([clockSource = environment] { return clockSource.now(); });
    orvRegisterScheduleAssistant();
    // The schedules popover: "now" and the modifiers that ask before forcing a due date.
    ORVScheduledTemplateEditorViewController::setEnvironment(environment);
    orvLendSchedulesPopoverToTemplateTables();
    // The calendar: its pictures and its page for the calendar item.
    for (const QString& name :
         {ORVCalendarPictures::chevronRightSmall, ORVCalendarPictures::scheduled, ORVCalendarPictures::gain, ORVCalendarPictures::loss})
        ORVMAssets::registerImage(name, ORVCalendarPictures::picture(name));
    ORVCalendarPagePresenterFactory::registerPresenterFactory(environment);
}
