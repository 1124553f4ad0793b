// Stopping cloud sync: the confirmation, the synced records going in one commit, the sync cache
// folder going after them, the sync command switched off, and a declined or never-synced document.
#include "DeletionTestSupport.h"

#include "Shell/ORVShellActions.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>

using namespace apptest;
using namespace deletiontest;

namespace {

class SyncDeletionTests : public DeletionFixture {
protected:
    // The document's sync cache folder, with a file in it; its path.
    QString makeCache()
    {
        QString folder;
        orv::Error error;
        // The folder is handed over inside the callback, so its path is copied out there and the
        // file written there. The file makes the folder non-empty, so deleting it has to cope with
        // contents.
        EXPECT_TRUE(document.accountingDataStore()->accessDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, true, &error,
                                                                          [&](bool, const QUrl& directory) {
                                                                              folder = directory.toLocalFile();
                                                                              QFile file(QDir(folder).filePath(QStringLiteral("records")));
                                                                              EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                                                                              file.write("cached");
                                                                          }))
            << error.localizedDescription().toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("records"))));
        return folder;
    }
    // The identifier is arbitrary, since no test compares it; what counts is that a synced
    // document record exists afterwards. A fatal assertion in the lambda leaves just the lambda,
    // so the test goes on with the failure recorded.
    void bindToSync()
    {
        edit([](ORVCAccountingContext& context) {
            const auto sync = orvcSyncContextExtension(context);
            ASSERT_TRUE(sync);
            orv::Error error;
            ASSERT_TRUE(sync->syncedDocumentWithID(QStringLiteral("synced-document-1"), true, &error))
                << error.localizedDescription().toStdString();
        });
    }
    bool savedSynced()
    {
        return saved([](ORVCAccountingContext& context) {
            const auto sync = orvcSyncContextExtension(context);
            return sync && sync->syncedDocument() != nullptr;
        });
    }
    // Asks the document the way a menu would. The command is on after bindToSync and off for a
    // document that was never bound, even if it has a cache folder.
    bool syncCommandOn()
    {
        ORVMValidationItem item;
        return document.validateAction(ORVShellActions::performSyncDocument, item);
    }
    // Counted through the signal connected in SetUp. The stop-syncing test expects it to stay at
    // 0, so the connection has to exist before the deletion starts.
    int progressSheets = 0;
    void SetUp() override
    {
        DeletionFixture::SetUp();
        QObject::connect(&document, &ORVDocument::progressSheetShown, &document, [this] { ++progressSheets; });
    }
};

// Confirmed with "Stop Syncing": the synced records and the cache folder go, the undo history is
// emptied and the sync command is off; no progress sheet is shown.
TEST_F(SyncDeletionTests, StopSyncingRemovesTheRecordsAndTheCache)
{
    bindToSync();
    const QString cache = makeCache();
    EXPECT_TRUE(syncCommandOn());
    const auto undo = document.accountingEngine()->mainQueueContext()->managedObjectContext()->undoManager();
    ASSERT_TRUE(undo);
    // An empty step gives the history something to lose. Without it canUndo would be false from
    // the start and the check after the deletion would prove nothing.
    undo->registerUndo(this, [] {});
    ASSERT_TRUE(undo->canUndo());

    // The answer is queued before the call, because the scripted presenter has to have it when the
    // question comes up.
    presenter->responses = {NSAlertFirstButtonReturn};
    Outcome outcome;
    document.deletions().deleteSyncSettings(true, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    ASSERT_EQ(presenter->asked.size(), 1);
    EXPECT_EQ(presenter->asked.first().message, QStringLiteral("Are you sure you want to stop syncing this document?"));
    EXPECT_EQ(presenter->asked.first().informative,
              QStringLiteral("Your data on the Cloud Sync server will remain untouched, but this document will no longer be able to sync "
                             "with it. This operation cannot be undone."));
    EXPECT_EQ(presenter->asked.first().buttons, (QStringList{QStringLiteral("Stop Syncing"), QStringLiteral("Cancel")}));
    EXPECT_FALSE(savedSynced());
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(progressSheets, 0);
    // The stored records are already gone at this point, but the command can lag behind them until
    // events have been processed, so its state is polled rather than read once.
    EXPECT_TRUE(processEventsUntil([this] { return !syncCommandOn(); })) << "the main context hears of the commit";
}

// Any answer but the first button is the user-cancelled error and changes nothing; Return presses
// nothing.
TEST_F(SyncDeletionTests, DeclinedChangesNothing)
{
    bindToSync();
    const QString cache = makeCache();
    QMainWindow window;
    window.resize(600, 400);
    window.show();
    bool returnPressedNothing = false;
    // Runs with the real alert instead of a scripted answer. It is shown first, because isVisible
    // is the test for whether a key closed it.
    presenter->inspect = [&](ORVConfirmationAlert* alert) {
        alert->show();
        // The focus is put on the destructive button, the case where Return would do harm. If
        // Return pressed it the alert would close and returnPressedNothing would be false. Escape
        // then does close it, and that must count as cancelling.
        alert->button(0)->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(alert->button(0), &press);
        returnPressedNothing = alert->isVisible();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(alert, &escape);
    };
    Outcome escaped;
    document.deletions().deleteSyncSettings(true, &window, escaped.completion());
    ASSERT_TRUE(escaped.wait());
    EXPECT_TRUE(returnPressedNothing);
    EXPECT_TRUE(escaped.cancelled());
    // The handler refers to variables of this test and would send its keys again, so it is taken
    // out before the scripted answers below are used.
    presenter->inspect = {};
    // The second value belongs to neither button. It shows that the code must look for the first
    // button to go ahead, rather than for the Cancel button to stop.
    for (const int response : {NSAlertSecondButtonReturn, -1000}) {
        presenter->responses = {response};
        Outcome outcome;
        document.deletions().deleteSyncSettings(true, &window, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.cancelled()) << response;
    }
    EXPECT_TRUE(savedSynced());
    EXPECT_TRUE(QFileInfo::exists(QDir(cache).filePath(QStringLiteral("records"))));
    EXPECT_TRUE(syncCommandOn());
}

// A document never set up for sync: only the cache folder goes, and the answer is no error.
TEST_F(SyncDeletionTests, ANeverSyncedDocumentLosesItsCacheFolder)
{
    const QString cache = makeCache();
    // A cache folder alone doesn't make a document synced, so this is the starting state the test
    // needs.
    EXPECT_FALSE(syncCommandOn());
    Outcome outcome;
    // With false as the first argument no question is put, which the empty list of asked alerts
    // confirms below. The missing synced record must not stop the folder's removal or turn into an
    // error.
    document.deletions().deleteSyncSettings(false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_TRUE(presenter->asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_FALSE(savedSynced());
}

} // namespace
