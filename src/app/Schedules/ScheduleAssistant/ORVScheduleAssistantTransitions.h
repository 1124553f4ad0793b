#pragma once
// The transitions the scheduled-transaction assistant's steps emit, the vocabulary of
// orv-budget-scheduled-transaction-detail.states.
#include <QString>

namespace ORVScheduleAssistantTransitions {
// The detail step committed the schedules: the assistant ends.
inline const QString done = QStringLiteral("done");
// "Options...": on to the schedules step.
inline const QString schedules = QStringLiteral("schedules");
// The split button: on to the line items step.
inline const QString lineItems = QStringLiteral("lineitems");
} // namespace ORVScheduleAssistantTransitions
