#pragma once
// The door of the schedules: scheduled transactions, the calendar and reminders. So far it offers
// the count of upcoming reminders (Schedules/Public/), which it lends the document window through
// the environment. Other modules include this header and the headers of Schedules/Public/ only.
class ORVApplicationEnvironment;

class ORVSchedulesModule {
public:
    // Sets the environment's maker of the upcoming reminders count: an
    // `ORVUpcomingRemindersOperation` whose "now" is the environment's clock as set when registering;
    // registers the reminders assistant's steps on the same clock.
    static void registerModule(ORVApplicationEnvironment& environment);
};
