#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"

#include "DocumentSetup/Presenters/ORVDocumentPreparation.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupRouting.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"

QString ORVDocumentSetupSessionPresenter::firstTransition(ORVMAssistantSession& session)
{
    return ORVDocumentSetupRouting::transitionForSourceOrigin(ORVDocumentSetupSessionData(session).documentConfiguration()->sourceOrigin);
}

bool ORVDocumentSetupSessionPresenter::prepareDocument(ORVMAssistantSession& session, orv::Error* error)
{
    ORVDocument* document = orvSessionDocument(session);
    return document
        && ORVDocumentPreparation().prepareDocument(*document, *ORVDocumentSetupSessionData(session).documentConfiguration(), error);
}
