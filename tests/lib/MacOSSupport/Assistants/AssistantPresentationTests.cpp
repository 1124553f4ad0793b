/*
 * Checks that a request to present an assistant travels the responder chain from a widget to
 * whoever can present it. A document window takes document-modal requests and shows a sheet, and
 * the application delegate takes application-modal ones. A window-modal request finds no taker
 * here and must leave the assistant unloaded. For each request taken, the test then cancels the
 * assistant and checks the reported result.
 */
#include "lib/MacOSSupport/Assistants/AssistantTestSupport.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"

#include <QMainWindow>
#include <gtest/gtest.h>

using namespace AssistantTest;

namespace {

// A document window: it shows assistants as sheets on its own window.
class AssistantPresentationTestsDocumentWindow : public ORVMWindowController {
public:
    AssistantPresentationTestsDocumentWindow()
    {
        // The window is asked for when a request arrives, not while the controller is being
        // constructed.
        addAction(ORVMPresentDocumentModalAssistantAction,
                  [this](const ORVMAssistantPresentationRequest& request) { request.presentAsSheetOn(window()); });
    }
};

// The application delegate: it runs assistants application-modal.
class AssistantPresentationTestsApplication : public ORVMResponder {
public:
    AssistantPresentationTestsApplication()
    {
        addAction(ORVMPresentApplicationModalAssistantAction,
                  [](const ORVMAssistantPresentationRequest& request) { request.presentModally(); });
    }
};

} // namespace

TEST(AssistantPresentation, RequestsTravelTheChainToTheResponderThatPresents)
{
    registerStepClasses();
    AssistantPresentationTestsDocumentWindow document;
    AssistantPresentationTestsApplication application;
    // Kept so that the router can be given it back at the end, because the delegate set below is a
    // local object. The checks in between are EXPECTs, which do not return early, so the restoring
    // call is reached.
    ORVMResponder* previousDelegate = ORVMActionRouter::applicationDelegate();
    ORVMActionRouter::setApplicationDelegate(&application);
    // The widget from which the requests start. As central widget it belongs to the main window,
    // which deletes it.
    QWidget* content = new QWidget;
    document.window()->setCentralWidget(content);
    document.window()->show();

    struct AssistantPresentationTestsCase {
        const char* name;
        std::function<bool(QWidget*, ORVMAssistantWindowController*, ORVMAssistantWindowController::PresentationCompletion)> send;
        bool taken;
        ORVMAssistantPresentationMode mode;
    };
    // The last entry has no handler in either responder, so sending returns false and the mode
    // stays None.
    const AssistantPresentationTestsCase cases[] = {
        {"document", orvmPresentDocumentModalAssistant, true, ORVMAssistantPresentationModeSheet},
        {"application", orvmPresentApplicationModalAssistant, true, ORVMAssistantPresentationModeApplicationModal},
        {"window", orvmPresentWindowModalAssistant, false, ORVMAssistantPresentationModeNone},
    };
    for (const AssistantPresentationTestsCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        ORVMAssistantWindowController controller(makeSession(QStringLiteral("new-account")));
        // Stays empty until the completion runs, so a completion that is never called cannot pass
        // for a result code.
        std::optional<int> result;
        EXPECT_EQ(entry.send(content, &controller, [&](int code) { result = code; }), entry.taken);
        EXPECT_EQ(controller.presentationMode(), entry.mode);
        if (!entry.taken) {
            EXPECT_FALSE(controller.isWindowLoaded()) << "a request nobody takes is dropped";
            continue;
        }
        if (entry.mode == ORVMAssistantPresentationModeSheet) {
            EXPECT_EQ(controller.window()->parentWidget(), document.window());
        }
        EXPECT_TRUE(controller.window()->isVisible());
        // Reached while the assistant is still visible, so sending must return at once, even in
        // the application-modal case. The result is read straight after the click, so the
        // completion has to run during it.
        controller.cancelButton()->click();
        EXPECT_EQ(result, std::optional<int>(ORVMAssistantSessionEndCodeCancelled));
        EXPECT_FALSE(controller.window()->isVisible());
        EXPECT_EQ(controller.presentationMode(), ORVMAssistantPresentationModeNone);
    }
    ORVMActionRouter::setApplicationDelegate(previousDelegate);
}
