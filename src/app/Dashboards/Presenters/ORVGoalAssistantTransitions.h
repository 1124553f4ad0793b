#pragma once
// The transitions the goal setup assistant's steps advance with.
#include <QString>

namespace ORVGoalAssistantTransitions {
// A type's setup step has written its plan and accounts.
inline const QString next = QStringLiteral("next");
} // namespace ORVGoalAssistantTransitions
