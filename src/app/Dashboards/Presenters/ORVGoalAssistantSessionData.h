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
} // namespace ORVGoalAssistantSessionData
