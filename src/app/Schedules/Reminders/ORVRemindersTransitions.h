#pragma once
// The transitions the reminders assistant's steps emit, the vocabulary of confirm-reminders.states.
#include <QString>

namespace ORVRemindersTransitions {
// The fetch has filed every due reminder: on to the confirm screen.
inline const QString success = QStringLiteral("success");
// Done committed: the assistant ends.
inline const QString done = QStringLiteral("done");
} // namespace ORVRemindersTransitions
