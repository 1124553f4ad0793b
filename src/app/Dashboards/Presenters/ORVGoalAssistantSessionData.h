#pragma once
// The goal setup assistant's shared configuration as the session holds it, under the shell's
// "goalConfiguration" key, for any step or action with the session at hand.
#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"

#include <QMetaType>

#include <memory>

class ORVMAssistantSession;

Q_DECLARE_METATYPE(std::shared_ptr<ORVGoalAssistantConfiguration>)

namespace ORVGoalAssistantSessionData {
// None when the session holds no configuration.
std::shared_ptr<ORVGoalAssistantConfiguration> goalConfiguration(const ORVMAssistantSession& session);
// None removes the key.
void setGoalConfiguration(ORVMAssistantSession& session, const std::shared_ptr<ORVGoalAssistantConfiguration>& configuration);
// The person whose benefits a nested benefits session sets up ("goalPersonConfiguration"), and
// the other person ("goalSpouseConfiguration"), as object values; none when absent.
QVariant goalPersonConfiguration(const ORVMAssistantSession& session);
QVariant goalSpouseConfiguration(const ORVMAssistantSession& session);
// The shared factory's benefits session for the retirement goal's person (or, with `spouse`, the
// spouse) first and the other second, in the session's context; null when that person is missing.
std::shared_ptr<ORVMAssistantSession> makeBenefitsSession(const ORVMAssistantSession& session, bool spouse);

// The name the goal is saved under, as the setup screens' "goalName" field shows and edits it.
inline const QString goalNameKey = QStringLiteral("goalName");
QString goalName(const ORVMAssistantSession* session);
// A name of spaces only keeps the one before (a goal always has a name); false without a configuration.
bool setGoalName(ORVMAssistantSession* session, const QVariant& value);
} // namespace ORVGoalAssistantSessionData
