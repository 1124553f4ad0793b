// The harness's setup runner: a test of another module that opens an untitled document gets a
// ready document (the locale's display currency, no setup sheet), and a test that asks for the
// real setup assistant gets its sheet.
#include "app/Support/AppTestHarness.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <gtest/gtest.h>

namespace {

TEST(HarnessSetupRunnerTests, AnUntitledDocumentIsReadyWithoutTheAssistantUnlessTheTestAsks)
{
    apptest::AppHarness shell;
    ASSERT_TRUE(ORVDocumentController::hasSetupAssistant()) << "the program ships its setup assistant";
    ORVDocument* ready = shell.controller().openUntitledDocumentAndDisplay(true);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->isReady());
    EXPECT_FALSE(ready->displayCurrencyID().isEmpty());
    EXPECT_FALSE(apptest::AppHarness::mainWindowController(ready)->findChild<ORVMAssistantWindowController*>());

    shell.useRealSetupAssistant();
    ORVDocument* setUp = shell.controller().openUntitledDocumentAndDisplay(true);
    ASSERT_TRUE(setUp);
    EXPECT_TRUE(apptest::AppHarness::mainWindowController(setUp)->findChild<ORVMAssistantWindowController*>());
    for (ORVDocument* document : shell.controller().documents())
        for (ORVDocumentWindowController* controller : document->windowControllers())
            controller->closeWindowAgreed();
}

} // namespace
