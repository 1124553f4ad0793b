// The window's own commands that write, on a document opened read-only: each is refused in the write
// path's words before its assistant asks anything, and nothing is stored.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"

#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::SourceListBook;

TEST(ShellReadOnlyCommands, NewAccountOnAReadOnlyDocumentIsRefusedInWordsBeforeItsAssistant)
{
    AppHarness shell;
    apptest::ReadOnlyProgramBook book(shell, SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Read Only")));
    ASSERT_TRUE(book.opened());
    ORVDocumentMainWindowController* window = AppHarness::mainWindowController(book.document());
    ASSERT_TRUE(window);
    bool started = false;
    window->setAssistantRunner([&started](const ORVMAssistantSessionPtr&, std::function<void(int)>) { started = true; });
    ASSERT_TRUE(AppHarness::send(book.document(), ORVShellActions::createNewAccount));
    EXPECT_TRUE(apptest::processEventsUntil([&] { return book.shownAlerts() != QStringLiteral("(none)"); })) << "the refusal is shown";
    EXPECT_TRUE(book.refusedOnce()) << book.shownAlerts().toStdString();
    EXPECT_FALSE(started) << "no assistant asks for an account that cannot be stored";
    EXPECT_TRUE(book.untouched());
}

} // namespace
