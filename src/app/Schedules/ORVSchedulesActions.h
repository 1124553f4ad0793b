#pragma once
// The action names of the schedules: the actions their steps answer (named by the buttons of the
// assistants' screens and the "action" of their states files). Steps and tests name them through
// these constants.
#include <QString>

namespace ORVSchedulesActions {
// ---- The reminders assistant (confirm-reminders.states, confirm-reminders.screens) ----
inline const QString runFetchScheduledTransactions = QStringLiteral("runFetchScheduledTransactions:");
inline const QString postTransaction = QStringLiteral("postTransaction:");
inline const QString skipTransaction = QStringLiteral("skipTransaction:");
inline const QString printCheckForTranscation = QStringLiteral("printCheckForTranscation:");
inline const QString billPayTransaction = QStringLiteral("billPayTransaction:");
inline const QString performDone = QStringLiteral("performDone:");
} // namespace ORVSchedulesActions
