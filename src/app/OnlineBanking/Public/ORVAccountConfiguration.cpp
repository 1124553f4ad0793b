#include "OnlineBanking/Public/ORVAccountConfiguration.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

ORVAccountConfigurationRef orvSessionAccountConfiguration(ORVMAssistantSession& session)
{
    ORVAccountConfigurationRef configuration = session.data().value(ORVAccountConfigurationSessionKey).value<ORVAccountConfigurationRef>();
    if (!configuration) {
        configuration = std::make_shared<ORVAccountConfiguration>();
        session.data().insert(ORVAccountConfigurationSessionKey, QVariant::fromValue(configuration));
    }
    return configuration;
}

void orvSetSessionAccountConfiguration(ORVMAssistantSession& session, const ORVAccountConfigurationRef& configuration)
{
    if (configuration)
        session.data().insert(ORVAccountConfigurationSessionKey, QVariant::fromValue(configuration));
    else
        session.data().remove(ORVAccountConfigurationSessionKey);
}
