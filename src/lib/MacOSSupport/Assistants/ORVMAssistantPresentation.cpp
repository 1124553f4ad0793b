/*
 * Packs an assistant's controller and its completion into a request, sends that along the action
 * chain under one of three action names, and lets the responder that takes it run the controller
 * modally or as a sheet. The completion travels inside the request and is only handed on to the
 * controller, never called here.
 */
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

namespace {

bool ORVMAssistantPresentationSend(const QString& action, QWidget* from, ORVMAssistantWindowController* controller,
                                   ORVMAssistantWindowController::PresentationCompletion completion)
{
    // Without a controller nothing is sent, and the completion is dropped uncalled.
    if (!controller)
        return false;
    return ORVMActionRouter::sendAction(action, nullptr,
                                        ORVMCommand::carrying(ORVMAssistantPresentationRequest(controller, std::move(completion))), from);
}

} // namespace

void ORVMAssistantPresentationRequest::presentModally() const
{
    // The request does not keep its controller alive; if it was destroyed meanwhile, nothing is
    // shown and the completion does not run.
    if (m_controller)
        m_controller->runModal(m_completion);
}

void ORVMAssistantPresentationRequest::presentAsSheetOn(QWidget* window) const
{
    if (m_controller)
        m_controller->beginSheetForWindow(window, m_completion);
}

bool orvmPresentApplicationModalAssistant(QWidget* from, ORVMAssistantWindowController* controller,
                                          ORVMAssistantWindowController::PresentationCompletion completion)
{
    return ORVMAssistantPresentationSend(ORVMPresentApplicationModalAssistantAction, from, controller, std::move(completion));
}

bool orvmPresentDocumentModalAssistant(QWidget* from, ORVMAssistantWindowController* controller,
                                       ORVMAssistantWindowController::PresentationCompletion completion)
{
    return ORVMAssistantPresentationSend(ORVMPresentDocumentModalAssistantAction, from, controller, std::move(completion));
}

bool orvmPresentWindowModalAssistant(QWidget* from, ORVMAssistantWindowController* controller,
                                     ORVMAssistantWindowController::PresentationCompletion completion)
{
    return ORVMAssistantPresentationSend(ORVMPresentWindowModalAssistantAction, from, controller, std::move(completion));
}
