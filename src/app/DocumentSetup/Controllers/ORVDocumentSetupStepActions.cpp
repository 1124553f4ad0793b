#include "DocumentSetup/Controllers/ORVDocumentSetupStepActions.h"

#include "DocumentSetup/ORVDocumentSetupActions.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

namespace {

void documentSetupActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVDocumentSetupStepActions::actions()
{
    return {
        {ORVDocumentSetupActions::startDocumentSetupSessionForConfiguration,
         [](ORVMAssistantActionStep& step, const QVariant&) { startDocumentSetupSessionForConfiguration(step); }},
        {ORVDocumentSetupActions::configureNewDocument, [](ORVMAssistantActionStep& step, const QVariant&) { configureNewDocument(step); }},
    };
}

void ORVDocumentSetupStepActions::startDocumentSetupSessionForConfiguration(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    documentSetupActionAdvance(*session, ORVDocumentSetupSessionPresenter::firstTransition(*session));
}

void ORVDocumentSetupStepActions::configureNewDocument(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session)
        return;
    orv::Error error;
    if (ORVDocumentSetupSessionPresenter::prepareDocument(*session, &error)) {
        documentSetupActionAdvance(*session, ORVDocumentSetupTransitions::continueOn);
        return;
    }
    // Nothing of the attempt is stored: the user corrects the choice and goes forward again.
    ORVMAssistantWindowController* controller = step.windowController();
    if (controller)
        controller->attemptBack(nullptr);
    else if (session->process())
        session->process()->back();
    if (controller && !error.isNull())
        controller->displayError(error, {});
}
