#pragma once
// The five periods a summary's period pickers offer (the account page's summary and the overview
// alike): their titles in the order a picker lists them, and the rule each one stands for.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/CalendarUnit.h"

#include <QStringList>

#include <optional>

namespace ORVReportPeriodChoices {

// "1 Week", "2 Weeks", "Month", "Quarter", "Year" (localised).
QStringList titles();
// A week of interval 1 or 2, a month, a quarter, a year; none for any other index (a cleared
// selection).
std::optional<ORVFDateRecurrenceRule> ruleForIndex(qint64 index);

} // namespace ORVReportPeriodChoices
