/*
 * Settles whether the schedule assistant may close and passes the answer to the callback, at once
 * when there is nothing to ask about and otherwise from the alert's handler.
 */
#include "Schedules/Templates/ORVScheduleAssistantClosing.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"

#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

void orvAskBeforeClosingScheduleAssistant(ORVMSheetPresenter& presenter, QWidget* fallbackWindow, ORVMAssistantSession* closing,
                                          std::function<void(bool closes)> reply)
{
    ORVFProcess* process = closing ? closing->processIfBuilt() : nullptr;
    // A null session, a missing process and a missing current step all end up as a null step,
    // which closes without a question.
    const ORVFProcessStepRef step = process ? process->currentStep() : nullptr;
    if (!step || step->identifier() == QLatin1String("intro")) {
        reply(true);
        return;
    }
    ORVMAssistantWindowController* controller = closing->assistantWindowController();
    QWidget* window = controller && controller->isWindowLoaded() ? static_cast<QWidget*>(controller->window()) : fallbackWindow;
    // Button order matters: the first title is the one reported as NSAlertFirstButtonReturn, so
    // swapping the two would invert the answer.
    ORVMAlert alert = ORVMAlert::make(ORVSchedulesLocalizedString("Are you sure you want to stop creating this scheduled transaction?"),
                                      {ORVSchedulesLocalizedString("Discard Changes"), ORVSchedulesLocalizedString("I\u2019m Not Done")});
    alert.informativeText = ORVSchedulesLocalizedString("Your changes will be discarded.");
    // Any other return code counts as staying open.
    presenter.presentAlert(window, alert, [reply = std::move(reply)](int returnCode) { reply(returnCode == NSAlertFirstButtonReturn); });
}
