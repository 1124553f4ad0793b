#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

namespace {

bool ORVMAssistantPresentationSend(const QString& action, QWidget* from, ORVMAssistantWindowController* controller,
                                   ORVMAssistantWindowController::PresentationCompletion completion)
{
    if (!controller)
        return false;
    // The request lives only while the chain handles it; presenters keep what they need.
    ORVMAssistantPresentationRequest request(controller, std::move(completion));
    return ORVMActionRouter::sendAction(action, nullptr, &request, from);
}

} // namespace

void ORVMAssistantPresentationRequest::presentModally() const
{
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
