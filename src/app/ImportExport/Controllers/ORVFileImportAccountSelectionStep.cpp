/*
 * Keeps the step's full list of account specs and the selected ones in the session's file-import
 * data, so the lists do not live in the step itself.
 */
#include "ImportExport/Controllers/ORVFileImportAccountSelectionStep.h"

#include "ImportExport/Public/ORVFileImportSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

ORVImportAccountSpecList ORVFileImportSpecSelectionStep::accountSpecs() const
{
    const auto session = this->session();
    // A missing session and a list never stored both read as an empty list, so callers cannot tell
    // them apart.
    return session ? ORVFileImportSessionData(*session).fileImportAccountSpecs().value_or(ORVImportAccountSpecList())
                   : ORVImportAccountSpecList();
}

void ORVFileImportSpecSelectionStep::setAccountSpecs(const ORVImportAccountSpecList& specs)
{
    // Without a session the list is dropped, and the next read is empty.
    if (const auto session = this->session())
        ORVFileImportSessionData(*session).setFileImportAccountSpecs(specs);
}

ORVImportAccountSpecList ORVFileImportSpecSelectionStep::selectedAccountSpecs() const
{
    const auto session = this->session();
    return session ? ORVFileImportSessionData(*session).selectedFileImportAccountSpecs().value_or(ORVImportAccountSpecList())
                   : ORVImportAccountSpecList();
}

void ORVFileImportSpecSelectionStep::setSelectedAccountSpecs(const ORVImportAccountSpecList& specs)
{
    if (const auto session = this->session())
        ORVFileImportSessionData(*session).setSelectedFileImportAccountSpecs(specs);
}
