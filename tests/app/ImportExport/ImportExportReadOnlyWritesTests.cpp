// A file imported into a read-only document is refused in the write path's words, once, before the
// file is read, and nothing is stored: the window's import command makes the session as in the
// program, and the assistant runs it over the document opened read-only.
#include "ImportExport/Controllers/ORVFileImportAccountSelectionStep.h"
#include "ImportExport/Public/ORVFileImportAssistant.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "support/TestPaths.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// The bank's statement among the shared samples, beside the checkout or beside the worktrees.
QString importReadOnlyStatement()
{
    QDir folder(orvtest::sharedTestDataDir());
    for (int up = 0; up < 3 && !folder.exists(QStringLiteral("ofx/checking.ofx")); ++up)
        folder.setPath(QDir::cleanPath(folder.filePath(QStringLiteral("../../shared/testdata"))));
    return folder.filePath(QStringLiteral("ofx/checking.ofx"));
}

} // namespace

TEST(ImportExportReadOnlyWrites, AFileImportedIntoAReadOnlyDocumentIsRefusedOnceInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness shell;
    apptest::ReadOnlyProgramBook book(shell, SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Read Only")));
    ASSERT_TRUE(book.opened());
    orvRegisterFileImportAssistant();
    QString checkingID;
    (void)ORVDocumentAccess(book.document()).read([&](ORVCAccountingContext& context) {
        if (const auto checking = context.primaryAccountForName(SourceListBook::checking))
            checkingID = checking->uniqueID();
    });
    ASSERT_FALSE(checkingID.isEmpty());
    ORVDocumentMainWindowController* window = AppHarness::mainWindowController(book.document());
    // The session as the application's factory makes it from the command's request: the
    // window's context and the document's input queue, the document named for the undo step.
    const ORVAssistantSessionFactory factory(shell.environment);
    ORVDocument* document = book.document();
    window->setAssistantSessionMaker([&factory, document](const ORVDocumentMainWindowController::AssistantRequest& request) {
        QList<QUrl> files;
        for (const QVariant& file : request.arguments.value(QStringLiteral("files")).toList())
            files.append(file.toUrl());
        auto made = factory.sessionForFileImport(files, request.arguments.value(QStringLiteral("preferredAccountID")).toString(),
                                                 request.context, request.queue);
        if (made)
            orvSetSessionDocument(*made, document);
        return made;
    });
    ORVMAssistantSessionPtr session;
    window->setAssistantRunner([&session](const ORVMAssistantSessionPtr& made, std::function<void(int)>) { session = made; });
    window->importFiles({QUrl::fromLocalFile(importReadOnlyStatement())}, checkingID);
    ASSERT_TRUE(session) << "the command makes the import's session";

    auto assistant = std::make_unique<ORVMAssistantWindowController>(session);
    std::optional<int> ended;
    assistant->runModal([&ended](int code) { ended = code; });
    EXPECT_TRUE(processEventsUntil([&] { return ended.has_value(); })) << "the assistant ends after the refusal";
    EXPECT_EQ(qobject_cast<ORVFileImportAccountSelectionStep*>(assistant->currentAssistantStep()), nullptr) << "no account is offered";

    const QString shown = book.shownAlerts();
    EXPECT_TRUE(book.refusedOnce()) << "shown: " << shown.toStdString();
    EXPECT_TRUE(book.untouched());
    assistant->window()->close();
}
