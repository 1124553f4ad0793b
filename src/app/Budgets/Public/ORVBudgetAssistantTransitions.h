#pragma once
// The transitions the budget assistant's steps and actions send, the vocabulary of its states
// file. Kept apart from the action names because words such as "next" are every assistant's.
#include <QString>

namespace ORVBudgetAssistantTransitions {
// The plain way on; an existing budget skips the introduction with it.
inline const QString next = QStringLiteral("next");
// A new budget starts at the introduction.
inline const QString intro = QStringLiteral("intro");
// An existing budget with envelopes goes on to their cash.
inline const QString editCashFlow = QStringLiteral("edit-cash-flow");
// A side of expected income or expenses adds an item: at once when it has nothing, or by Add.
inline const QString addItem = QStringLiteral("add-item");
// The envelope introduction goes on to the envelopes' starting cash.
inline const QString envelopes = QStringLiteral("envelopes");
// The envelope cash step ends the assistant once the cash is written.
inline const QString save = QStringLiteral("save");
// The unscheduled detail ends once its item is written; the envelope introduction's Done ends too.
inline const QString done = QStringLiteral("done");
} // namespace ORVBudgetAssistantTransitions
