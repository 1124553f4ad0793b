// The built program, headless with the review switch, on a saved package bound to a server
// document, with the sync service's address answering nothing: the window's sync-settings command
// pictures the status sheet with the binding's stored name and the start button; the documents
// command pictures the documents sheet with the alert of its failed fetch.
#include "Shell/Application/ORVApplication.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestProgramRun.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A saved package bound to the server document "SRV-1" under the stored name.
QUrl syncStatusProgramBoundPackage(const QString& folder, const QString& storedName)
{
    ORVDocument document;
    orv::Error error;
    // A failure at either step returns an empty URL, which the caller reports through its check on
    // package.isEmpty().
    if (!document.initWithType(ORVDocumentTypeName, &error) || !apptest::addAccounts(document, {QStringLiteral("Checking")}, &error))
        return {};
    const auto context = document.accountingContext();
    bool bound = false;
    // The call returns only when the block has run, so the block may capture bound and error by
    // reference and bound can be read straight after.
    context->performBlockAndWait([&] {
        const auto synced = orvcSyncContextExtension(*context)->syncedDocumentWithID(QStringLiteral("SRV-1"), true);
        if (synced)
            synced->setDocumentName(storedName);
        // A missing binding skips the commit, so bound is true only when the binding exists and
        // its commit went through.
        bound = synced && context->commitChanges(&error);
    });
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/Household Books.tallora"));
    if (!bound || !document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    // The package is closed here before its address goes out, because the program started later
    // opens the same package in its own process.
    document.close();
    return url;
}

// An https address of 127.0.0.1 at a port where nothing listens.
QString syncStatusProgramSilentAddress()
{
    // Port 0 lets the system pick a free port. Once the probe closes, a connection to that number
    // is refused at once instead of waiting for a time-out.
    QTcpServer probe;
    const bool listening = probe.listen(QHostAddress::LocalHost, 0);
    // The number has to be read before close(), since serverPort() gives 0 on a server that no
    // longer listens. Port 1 stands in when the probe could not listen.
    const quint16 port = listening ? probe.serverPort() : 1;
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/sync/").arg(port);
}

// Prepares everything the program reads at its start, in order: the bound package, the defaults
// file with both service addresses, then the command in the environment. The folder belongs to the
// caller and must outlive the run.
apptest::ProgramSnapshot syncStatusProgramRun(const QTemporaryDir& folder, const QString& command, const QString& name)
{
    const QUrl package = syncStatusProgramBoundPackage(folder.path(), QStringLiteral("Stored Household"));
    EXPECT_FALSE(package.isEmpty());
    {
        EXPECT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
        // The block ends the life of this settings object before the program starts on the same
        // folder.
        orv::UserDefaults settings(folder.filePath(QStringLiteral("config/Tallora.defaults")));
        settings.setObject(syncStatusProgramSilentAddress(), ORVSyncServicesURLEndpointDefault);
        settings.setObject(syncStatusProgramSilentAddress(), ORVAuthServicesURLEndpointDefault);
    }
    // The command travels through this process's environment, so it must be set before the run. It
    // is removed right after, or a later run in the same test process would inherit it.
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, command.toUtf8());
    apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), name, {package.toLocalFile()});
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    return run;
}

TEST(SyncStatusProgramTests, TheSyncSettingsCommandShowsTheStatusWithTheStoredName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const apptest::ProgramSnapshot run =
        syncStatusProgramRun(folder, ORVShellActions::editSyncSettings, QStringLiteral("tallora-sync-status"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    for (const char* text : {"Cloud Sync Status", "Stored Household", "Sync Now", "Stop Syncing…"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    // With the connection refused the sheet falls back to the name in the binding; "<Unknown>" is
    // what the screen shows when the service itself turns the request down.
    EXPECT_FALSE(run.text.contains(QStringLiteral("<Unknown>")));
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-sync-status")));
}

TEST(SyncStatusProgramTests, TheDocumentsCommandShowsTheDocumentsSheetAndItsFetchError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const apptest::ProgramSnapshot run =
        syncStatusProgramRun(folder, ORVShellActions::showSyncDocuments, QStringLiteral("tallora-sync-documents"));
    // Stops here on a failed start, and prints the program's own error output, because the text
    // and picture checks below would then tell nothing.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("nobody took"))) << run.standardError.toStdString();
    // The fetch's failure is the alert over the sheet.
    for (const char* text : {"Cloud Sync Documents", "Done", "Connection refused", "OK"})
        EXPECT_TRUE(run.text.contains(QString::fromUtf8(text))) << text << " in " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/DocumentSetup"), QStringLiteral("program-sync-documents")));
}

} // namespace
