#include "DocumentSetup/Presenters/ORVDocumentSetupRouting.h"

#include "DocumentSetup/Public/ORVDocumentSetupTransitions.h"
#include "Shell/Public/ORVDocumentSetup.h"

QString ORVDocumentSetupRouting::transitionForSourceOrigin(quint64 sourceOrigin)
{
    switch (sourceOrigin) {
    case ORVDocumentSourceOrigin::importFile:
        return ORVDocumentSetupTransitions::importQIF;
    case ORVDocumentSourceOrigin::otherProgram:
        return ORVDocumentSetupTransitions::importQuicken;
    case ORVDocumentSourceOrigin::cloudSync:
        return ORVDocumentSetupTransitions::importCloudSync;
    case ORVDocumentSourceOrigin::previousVersion:
        return ORVDocumentSetupTransitions::importPrevious;
    default:
        return ORVDocumentSetupTransitions::continueOn;
    }
}

bool ORVDocumentSetupRouting::offersDefaultReports(quint64 sourceOrigin, bool hasActiveAccounts)
{
    return hasActiveAccounts && sourceOrigin >= ORVDocumentSourceOrigin::startFreshChosen
        && sourceOrigin <= ORVDocumentSourceOrigin::otherProgram;
}
