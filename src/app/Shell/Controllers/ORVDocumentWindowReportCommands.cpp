// The development commands of every document window that save one ready-made report of each kind
// (the "Debug" menu, shown only while the "Development" default is on).
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Presenters/ORVReportCreationCommands.h"

void ORVDocumentWindowController::addReportCreationCommands()
{
    for (const ORVReportCreationCommands::Command& command : ORVReportCreationCommands::commands()) {
        const ORVReportCreationCommands::Kind kind = command.kind;
        addWindowAction(
            command.actionName,
            [this, kind](QObject*) {
                if (const orv::Error error = ORVReportCreationCommands::saveReport(kind, m_document); !error.isNull())
                    presentCommitError(error);
            },
            [this](const ORVMValidationItem&) { return m_document && !m_document->isReadOnly(); });
    }
}
