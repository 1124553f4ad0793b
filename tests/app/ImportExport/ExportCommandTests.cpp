// The document window's QIF and TXF export commands: on with the export assistant's resources,
// each starts the export assistant with its format, the document's name as the base file name,
// a context that cannot save and a queue of its own.
#include "ImportExport/Public/ORVExportAssistant.h"
#include "ImportExport/Public/ORVExportConfiguration.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

namespace {

// One open document serves both cases. The window's assistant runner is swapped for one that only
// records the session, so the checks read the state a command hands over before any assistant step
// has run.
TEST(ExportCommandTests, EachCommandStartsTheExportAssistantWithItsFormatAndTheDocumentsName)
{
    apptest::AppHarness shell;
    const QUrl url = apptest::makePackage(shell.folder.path(), QStringLiteral("Household 2024"), {QStringLiteral("Checking")});
    orv::Error error;
    ORVDocument* document = shell.controller().openDocumentWithoutAlerts(url, true, &error);
    ASSERT_TRUE(document) << error.debugDescription().toStdString();
    ORVDocumentMainWindowController* window = apptest::AppHarness::mainWindowController(document);
    ASSERT_TRUE(window);
    QList<ORVMAssistantSessionPtr> sessions;
    // The lambda holds the list by reference and ignores the completion callback, so no assistant
    // runs and nothing reports its end.
    window->setAssistantRunner([&sessions](const ORVMAssistantSessionPtr& session, std::function<void(int)>) { sessions.append(session); });

    struct ExportCommandTestsCase {
        QString action;
        quint64 format;
    };
    const ExportCommandTestsCase cases[] = {{ORVShellActions::exportToQIF, ORVExportFormatQIF},
                                            {ORVShellActions::exportToTXF, ORVExportFormatTXF}};
    for (const ExportCommandTestsCase& item : cases) {
        SCOPED_TRACE(item.action.toStdString());
        // Without this reset the second pass would count two sessions, and first() would return
        // the QIF one again.
        sessions.clear();
        EXPECT_TRUE(apptest::AppHarness::validate(document, item.action));
        // Sending and the count of one are fatal checks because first() below needs a non-empty
        // list.
        ASSERT_TRUE(apptest::AppHarness::send(document, item.action));
        ASSERT_EQ(sessions.size(), 1);
        ORVMAssistantSession& session = *sessions.first();
        // Only the end of the URL is compared, as the leading part depends on where the resources
        // lie.
        EXPECT_TRUE(session.statesURL().toString().endsWith(QStringLiteral("export-assistant.states")))
            << session.statesURL().toString().toStdString();
        const ORVExportConfigurationRef configuration = orvSessionExportConfiguration(session);
        EXPECT_EQ(configuration->exportFormat, item.format);
        EXPECT_EQ(configuration->exportFileName, QStringLiteral("Household 2024"));
        EXPECT_TRUE(configuration->accountIDs.isEmpty());
        const auto context = orvSessionAccountingContext(session);
        ASSERT_TRUE(context);
        // This compares pointers: the session must hold another context object than the
        // document's, and the next check wants that object read-only.
        EXPECT_NE(context, document->accountingContext()) << "a context of its own";
        EXPECT_TRUE(context->readonly());
        EXPECT_TRUE(session.operationQueue());
    }
}

} // namespace
