#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"

#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

std::shared_ptr<ORVGoalAssistantConfiguration> ORVGoalAssistantSessionData::goalConfiguration(const ORVMAssistantSession& session)
{
    // The session answers its data only through a writable reference; nothing is changed here.
    const QVariant value = const_cast<ORVMAssistantSession&>(session).data().value(ORVAssistantSessionDataKeys::goalConfiguration);
    return value.value<std::shared_ptr<ORVGoalAssistantConfiguration>>();
}

void ORVGoalAssistantSessionData::setGoalConfiguration(ORVMAssistantSession& session,
                                                       const std::shared_ptr<ORVGoalAssistantConfiguration>& configuration)
{
    if (configuration)
        session.data().insert(ORVAssistantSessionDataKeys::goalConfiguration, QVariant::fromValue(configuration));
    else
        session.data().remove(ORVAssistantSessionDataKeys::goalConfiguration);
}
