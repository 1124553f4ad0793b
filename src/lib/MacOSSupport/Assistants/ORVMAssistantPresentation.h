#pragma once
// Asking for an assistant to be shown: any view or controller sends one of three requests along
// the action chain (the focus widget's controllers, the window controller, its document, the
// application delegate). A responder that presents assistants handles the request's action and
// presents the request's controller; responders that do not simply pass it on, and a request
// nobody handles is dropped. The application delegate answers the application-modal request and
// document window controllers the two sheet requests.

#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QMetaType>
#include <QPointer>
#include <QString>

class QWidget;

inline const QString ORVMPresentApplicationModalAssistantAction = QStringLiteral("presentApplicationModalAssistant:completion:");
inline const QString ORVMPresentDocumentModalAssistantAction = QStringLiteral("presentDocumentModalAssistant:completion:");
inline const QString ORVMPresentWindowModalAssistantAction = QStringLiteral("presentWindowModalAssistant:completion:");

// The request the actions' commands carry.
class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMAssistantPresentationRequest {
public:
    ORVMAssistantPresentationRequest() = default;
    ORVMAssistantPresentationRequest(ORVMAssistantWindowController* controller,
                                     ORVMAssistantWindowController::PresentationCompletion completion)
        : m_controller(controller), m_completion(std::move(completion))
    {
    }

    ORVMAssistantWindowController* controller() const { return m_controller; }
    const ORVMAssistantWindowController::PresentationCompletion& completion() const { return m_completion; }

    // What a presenting responder does: the controller runs application-modal, or as a sheet on
    // `window`, and its result reaches the request's completion.
    void presentModally() const;
    void presentAsSheetOn(QWidget* window) const;

private:
    QPointer<ORVMAssistantWindowController> m_controller;
    ORVMAssistantWindowController::PresentationCompletion m_completion;
};

Q_DECLARE_METATYPE(ORVMAssistantPresentationRequest)

// Sends the request up the chain from `from` (the focus widget when null); false when no responder
// took it.
ORV_MACOS_SUPPORT_TESTS_EXPORT bool orvmPresentApplicationModalAssistant(QWidget* from, ORVMAssistantWindowController* controller,
                                                                         ORVMAssistantWindowController::PresentationCompletion completion);
ORV_MACOS_SUPPORT_EXPORT bool orvmPresentDocumentModalAssistant(QWidget* from, ORVMAssistantWindowController* controller,
                                                                ORVMAssistantWindowController::PresentationCompletion completion);
ORV_MACOS_SUPPORT_EXPORT bool orvmPresentWindowModalAssistant(QWidget* from, ORVMAssistantWindowController* controller,
                                                              ORVMAssistantWindowController::PresentationCompletion completion);
