// The sync settings' writes of a read-only document (the binding's sync type, its server name) are
// refused in the write path's words before anything is staged, although the assistant's session
// holds a writable context of the engine as the window's command makes it, and nothing is stored.
// The sample book is bound to a server document before it is opened read-only.
#include "DocumentSetup/Presenters/ORVSyncBinding.h"
#include "DocumentSetup/Presenters/ORVSyncStatusActions.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>

using namespace apptest;

namespace {

const QString documentSetupReadOnlyServerID = QStringLiteral("server-document-1");

bool documentSetupReadOnlyBind(ORVDocument& document, orv::Error* error)
{
    const orv::Error written = ORVDocumentAccess(&document).write([](ORVCAccountingContext& context, orv::Error* failure) {
        const auto sync = orvcSyncContextExtension(context);
        const auto synced = sync ? sync->syncedDocumentWithID(documentSetupReadOnlyServerID, true, failure) : nullptr;
        if (synced)
            synced->setSyncType(0);
        return synced != nullptr;
    });
    if (error)
        *error = written;
    return written.isNull();
}

} // namespace

TEST(DocumentSetupReadOnlyWrites, TheSyncSettingsWritesAreRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path(), documentSetupReadOnlyBind);
    ASSERT_TRUE(book.opened());
    const auto session = std::make_shared<ORVMAssistantSession>(QUrl(), QUrl());
    orvSetSessionAccountingContext(*session, book.environment().makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true));
    orvSetSessionDocument(*session, &book.document());
    const auto bound = ORVSyncBinding::binding(*session);
    ASSERT_TRUE(bound) << "the book is bound";

    const struct {
        const char* write;
        std::function<orv::Error()> run;
    } cases[] = {
        {"the sync type",
         [&] {
             orv::Error error;
             EXPECT_EQ(ORVSyncStatusActions::commitSyncType(*session, 2, &error), ORVSyncStatusActions::SyncTypeChange::Failed);
             return error;
         }},
        {"the server document's name", [&] { return ORVSyncBinding::setBindingName(*session, QStringLiteral("Renamed")); }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        EXPECT_EQ(entry.run().localizedDescription(), ReadOnlySampleBook::refusalText());
        EXPECT_TRUE(book.untouched());
        const auto after = ORVSyncBinding::binding(*session);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->syncType, bound->syncType) << "nothing staged in the session's context";
    }
}
