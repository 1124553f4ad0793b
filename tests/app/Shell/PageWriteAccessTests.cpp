// A page's write access: with a document it writes only through the document's write bracket, so
// a read-only or closed document refuses in words even when the page also has a calculation
// environment; only a page with no document writes in its environment's context.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Reports/Presenters/ORVReportPageWrites.h"
#include "Search/Presenters/ORVSearchPageAccess.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"
#include "Shell/Public/ORVViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// An environment whose writable contexts come from one engine, as a window's environment makes them.
struct PageWriteAccessTestsEnvironment : ORVCalculationEnvironment {
    // Shared with the document under test, so contexts made here work on the same accounts as that
    // document. It stays null until a test assigns it.
    std::shared_ptr<ORVCAccountingEngine> engine;
    // The operation is dropped and its completion is not called, so code that waits for a
    // calculation result gets none from this environment.
    void addCalculationOperation(const OperationPtr&, const ORVCalculationOwner&, Completion) override {}
    void cancelAllCalculationOperationsForOwner(const ORVCalculationOwner&) override {}
    // There is no queue to pause, so the block runs at once on the calling thread and has finished
    // when this returns.
    void pauseCalculationQueueWithBlock(std::function<void()> block) override { block(); }
    std::shared_ptr<ORVCAccountingContext> makeNewAccountingContext(orv::ConcurrencyType type, bool writable) override
    {
        // Without an engine the result is a null context, so the tests assert the engine or the
        // context before they dereference one.
        return engine ? engine->makeNewContextWithConcurrencyType(type, writable) : nullptr;
    }
};

// Renames the first account in `context`; answers whether it did.
bool pageWriteAccessTestsRenameFirst(ORVCAccountingContext& context, const QString& name)
{
    // Written from inside the block by reference. Reading it after the call is sound because
    // performBlockAndWait returns once the block has run.
    bool renamed = false;
    context.performBlockAndWait([&] {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context.managedObjectContext());
        // A fetch without a value is treated as an empty list, so it ends in the answer false
        // rather than in a separate failure.
        const auto list = accounts.value_or(QList<ORVCAccountingAccountBaseRef>{});
        orv::Error error;
        // The emptiness check must come first, since first() may not be called on an empty list.
        // The error is dropped and callers see just false. Nothing is saved here: the new name
        // stays in the context until the caller commits it.
        renamed = !list.isEmpty() && list.first()->setName(name, &error);
    });
    return renamed;
}

} // namespace

TEST(PageWriteAccessTests, AReadOnlyOrClosedDocumentRefusesAlthoughThePageHasAnEnvironment)
{
    AppHarness app;
    const QUrl url = makePackage(app.folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")});
    ASSERT_FALSE(url.isEmpty());
    // Write permission is taken away before the document is read, so the document meets an
    // unwritable file from the moment it opens.
    ASSERT_TRUE(QFile::setPermissions(url.toLocalFile(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        ORVDocument readOnly;
        orv::Error error;
        ASSERT_TRUE(readOnly.readFromURL(url, ORVDocumentTypeName, &error));
        ASSERT_TRUE(readOnly.isReadOnly());
        PageWriteAccessTestsEnvironment environment;
        // The environment gets a working engine, so it could supply a writable context. The
        // refusals below therefore come from the document and not from an environment that had
        // nothing to offer.
        environment.engine = readOnly.accountingEngine();
        ASSERT_TRUE(environment.engine);

        const ORVPageWriteAccess access(&readOnly, &environment);
        EXPECT_TRUE(access.writesThroughDocument());
        EXPECT_FALSE(access.canWrite());
        orv::Error refused;
        EXPECT_FALSE(access.makeWritingContext(&refused)) << "never the environment's context past the read-only document";
        EXPECT_EQ(refused.code(), orv::NSFileWriteNoPermissionError);
        EXPECT_TRUE(refused.localizedDescription().contains(QStringLiteral("read-only"))) << refused.localizedDescription().toStdString();

        // The report pages and the search page write through the same access.
        EXPECT_FALSE(ORVReportPageWrites(&readOnly, &environment).canWrite());
        // No error is passed here, so the refusal has to show in the null result alone.
        EXPECT_FALSE(ORVReportPageWrites(&readOnly, &environment).makeWritingContext());
        EXPECT_FALSE(ORVSearchPageAccess(&readOnly, &environment).makeWritingContext());

        // A context made elsewhere is refused by the bracket as well.
        const auto outside = environment.makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true);
        // Shows that the environment does hand out a writable context when asked directly, which
        // is the way round the document that the access must not take.
        ASSERT_TRUE(outside);
        // The rename has to succeed in memory first. With no pending change, the commit below
        // would have nothing to refuse.
        ASSERT_TRUE(pageWriteAccessTestsRenameFirst(*outside, QStringLiteral("Renamed")));
        // A null error means success, so the refusal is an error that is not null.
        EXPECT_FALSE(access.commit(outside, QStringLiteral("Rename")).isNull());

        // The same access object is used before and after closing, so its answers must hold for
        // the document's present state too.
        readOnly.close();
        EXPECT_FALSE(access.canWrite());
        orv::Error closed;
        EXPECT_FALSE(access.makeWritingContext(&closed)) << "a closed document does not fall back to the environment";
        EXPECT_FALSE(closed.localizedDescription().isEmpty());
    }
    // The inner scope has ended, so the read-only document and the context holding "Renamed" are
    // gone. The reopened document reads the file afresh instead of sharing their engine.
    ASSERT_TRUE(QFile::setPermissions(url.toLocalFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    ORVDocument reopened;
    orv::Error error;
    ASSERT_TRUE(reopened.readFromURL(url, ORVDocumentTypeName, &error));
    // The whole list is compared, so a changed name, an extra account or a lost one would each
    // fail.
    EXPECT_EQ(accountNames(reopened), QStringList{QStringLiteral("Checking")}) << "nothing reached the file";
}

TEST(PageWriteAccessTests, APageWithNoDocumentWritesInItsEnvironment)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    ASSERT_TRUE(addAccounts(document, {QStringLiteral("Checking")}, &error));
    PageWriteAccessTestsEnvironment environment;
    // The document serves here just as the source of an engine. The access below is not told about
    // it, yet a rename made through the environment can be read back from it.
    environment.engine = document.accountingEngine();

    const ORVPageWriteAccess access(nullptr, &environment);
    EXPECT_FALSE(access.writesThroughDocument());
    EXPECT_TRUE(access.canWrite());
    const auto context = access.makeWritingContext();
    ASSERT_TRUE(context);
    ASSERT_TRUE(pageWriteAccessTestsRenameFirst(*context, QStringLiteral("Everyday")));
    const orv::Error committed = access.commit(context, QStringLiteral("Rename"));
    // The error text is streamed so that a failed commit explains itself in the test output.
    EXPECT_TRUE(committed.isNull()) << committed.localizedDescription().toStdString();
    // Read through the document and not through the writing context, so "Checking" turned into
    // "Everyday" proves that the commit reached the shared engine.
    EXPECT_EQ(accountNames(document), QStringList{QStringLiteral("Everyday")});

    // With neither a document nor an environment there is nowhere to write, and the access must
    // answer with a reason instead of following a null pointer.
    const ORVPageWriteAccess nowhere(nullptr, nullptr);
    EXPECT_FALSE(nowhere.canWrite());
    orv::Error refused;
    EXPECT_FALSE(nowhere.makeWritingContext(&refused));
    EXPECT_FALSE(refused.localizedDescription().isEmpty());
}

// A page shown in a read-only document's window writes through that document alone, also once it
// is out of the window (as when the window closes): never in its environment.
TEST(PageWriteAccessTests, APageOnceShownInADocumentsWindowKeepsWritingThroughItsDocument)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    auto* window = new ORVDocumentMainWindowController(&book.document(), &book.document());
    auto* page = new ORVViewController;
    window->setDocumentViewController(page);
    window->showWindow();
    // Showing a window takes effect through the event loop, so events are processed until the page
    // is visible.
    ASSERT_TRUE(processEventsUntil([&] { return page->view()->isVisible(); }));
    // Fixes the starting point: the page has its document while it is in the window, which makes
    // the null after the removal below meaningful.
    ASSERT_EQ(page->document(), &book.document());

    EXPECT_TRUE(page->writeAccess().writesThroughDocument());
    orv::Error refused;
    EXPECT_FALSE(page->writeAccess().makeWritingContext(&refused));
    EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(page->writeAccess().makeReadingContext()) << "the page still reads its document";

    // Taking the view out of the window's widget tree leaves the page without a document, as the
    // next line asserts. From here the access can't rely on page->document() and must still name
    // the same document and give the same refusal.
    page->view()->setParent(nullptr);
    ASSERT_EQ(page->document(), nullptr);
    EXPECT_TRUE(page->writeAccess().writesThroughDocument());
    orv::Error gone;
    EXPECT_FALSE(page->writeAccess().makeWritingContext(&gone));
    EXPECT_EQ(gone.localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched());
}
