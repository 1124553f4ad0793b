#pragma once
// The question asked before the schedule assistant closes on any step but its first ("intro"):
// "Discard Changes" lets it close, "I'm Not Done" keeps it open. Shared by the settings page's New
// and the template table's Add Schedule.
#include <functional>

class ORVMAssistantSession;
class ORVMSheetPresenter;
class QWidget;

void orvAskBeforeClosingScheduleAssistant(ORVMSheetPresenter& presenter, QWidget* fallbackWindow, ORVMAssistantSession* closing,
                                          std::function<void(bool closes)> reply);
