#pragma once
// Every write of the overview's choices: a short-lived writable main-queue context of the window's
// calculation environment reads the document's settings for writing (stored settings that cannot
// be read refuse the write instead of being replaced), changes one entry of the overview's
// settings, stages the settings and commits the store attributes. Main thread.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Error.h"

#include <functional>
#include <optional>

class ORVCalculationEnvironment;
class ORVOverviewSummarySettings;

class ORVOverviewSummarySettingsWriter {
public:
    // The period choices and the entries they are stored under.
    enum class Period {
        Reminders,
        Investments,
        Tags
    };

    explicit ORVOverviewSummarySettingsWriter(ORVCalculationEnvironment* environment) : m_environment(environment) {}

    // "remindersRecurrenceRule", "investmentsRecurrenceRule" or "tagsRecurrenceRule"; none removes it.
    bool writePeriod(Period period, const std::optional<ORVFDateRecurrenceRule>& rule, orv::Error* error);
    // "selectedBudgetID"; a null id removes it.
    bool writeSelectedBudgetID(const QString& budgetID, orv::Error* error);
    // The three account configurations of `edited` (none removes an entry); the other entries stay.
    bool writeAccountConfigurations(const ORVOverviewSummarySettings& edited, orv::Error* error);

    // The change made on the overview's settings as read for writing; false (and its error) stops the write.
    bool write(const std::function<bool(ORVOverviewSummarySettings& settings, orv::Error* error)>& change, orv::Error* error);

private:
    ORVCalculationEnvironment* m_environment;
};
