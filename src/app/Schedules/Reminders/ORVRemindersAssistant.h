#pragma once
// The reminders assistant ("confirm-reminders"): registers its step classes by name, on the
// environment's clock. Its resources (Schedules/Layouts/Reminders.qrc) put the assistant's states and
// screens in the application's assistant folder, which turns the window's Post command on.
class ORVApplicationEnvironment;

void orvRegisterRemindersAssistant(const ORVApplicationEnvironment& environment);
