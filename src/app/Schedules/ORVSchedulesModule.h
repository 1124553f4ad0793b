#pragma once
// The door of the schedules: scheduled transactions, the calendar and reminders. It offers the count
// of upcoming reminders (Schedules/Public/), which it lends the document window through the
// environment, the template display texts and cash-flow type (Schedules/Public/), and the page of
// payees, import rules and scheduled transactions for the source list's settings item. Other
// modules include this header and the headers of Schedules/Public/ only.
class ORVApplicationEnvironment;

class ORVSchedulesModule {
public:
    // Sets the environment's maker of the upcoming reminders count: an
    // `ORVUpcomingRemindersOperation` whose "now" is the environment's clock as set when registering.
    // Registers the layout element "transaction-template-table" and the template settings page for
    // the settings item's type (the page's "now" on the environment's clock).
    // Registers the reminders assistant's steps and the scheduled-transaction assistant's steps on
    // the same clock.
    static void registerModule(ORVApplicationEnvironment& environment);
};
