#pragma once
// The export assistant: a session from the resources "export-assistant" that writes chosen
// accounts as QIF (with a date range) or a tax year as TXF, one file per currency. The window's
// export commands make a configuration (format and base file name) and ask for a session here.
//
// `registerExportAssistant` is the start-up call of exporting: it registers the step classes the
// process names and the assistant's shared actions, with the environment's clock as the steps' now.
#include "ImportExport/Public/ORVExportConfiguration.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <memory>

class ORVCAccountingContext;
class ORVFOperationQueue;

inline const QString ORVExportAssistantResourceName = QStringLiteral("export-assistant");

// A session with the context (the steps read accounts from it, the export works in a child of
// it), the queue the export runs on, and the configuration in its data.
ORVMAssistantSessionPtr orvSessionForExport(const ORVExportConfigurationRef& configuration,
                                            const std::shared_ptr<ORVCAccountingContext>& context,
                                            const std::shared_ptr<ORVFOperationQueue>& queue);

// Safe to call again (tests do, with a clock of their own): the later registration wins.
void orvRegisterExportAssistant(const ORVApplicationEnvironment& environment);
