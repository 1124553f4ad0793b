// The development commands of every document window that save one ready-made report of each kind
// (the "Debug" menu, shown only while the "Development" default is on).
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Presenters/ORVReportCreationCommands.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

void ORVDocumentWindowController::addReportCreationCommands()
{
    for (const ORVReportCreationCommands::Command& command : ORVReportCreationCommands::commands()) {
        const ORVReportCreationCommands::Kind kind = command.kind;
        addWindowAction(command.actionName, [this, kind](QObject*) {
            const auto engine = m_document ? m_document->accountingEngine() : nullptr;
            const auto context = engine ? engine->mainQueueContext() : nullptr;
            if (!context)
                return;
            const QString displayCurrencyID = m_document->displayCurrencyID();
            context->performBlockAndWait([&] { (void)ORVReportCreationCommands::saveReport(kind, *context, displayCurrencyID); });
        }, [this](const ORVMValidationItem&) { return m_document && !m_document->isReadOnly(); });
    }
}
