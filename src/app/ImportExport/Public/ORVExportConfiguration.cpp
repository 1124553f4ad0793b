/*
 * Keeps the export configuration in the session's data as a shared pointer, so that whoever reads
 * it works on the same record and sees earlier changes.
 */
#include "ImportExport/Public/ORVExportConfiguration.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

ORVExportConfigurationRef orvSessionExportConfiguration(ORVMAssistantSession& session)
{
    ORVExportConfigurationRef configuration =
        session.data().value(ORVAssistantSessionDataKeys::exportConfiguration).value<ORVExportConfigurationRef>();
    // A missing entry converts to a null pointer. The new record is stored before it is returned,
    // so changes made to it survive to the next read.
    if (!configuration) {
        configuration = std::make_shared<ORVExportConfiguration>();
        orvSetSessionExportConfiguration(session, configuration);
    }
    return configuration;
}

void orvSetSessionExportConfiguration(ORVMAssistantSession& session, const ORVExportConfigurationRef& configuration)
{
    if (configuration)
        session.data().insert(ORVAssistantSessionDataKeys::exportConfiguration, QVariant::fromValue(configuration));
    else
        session.data().remove(ORVAssistantSessionDataKeys::exportConfiguration);
}
