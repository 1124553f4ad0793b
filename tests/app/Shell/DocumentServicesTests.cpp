// The document's services while it is open: the key store beside the sign-in (and a document that
// opens without one), the refresh timers of a locked package once it unlocks, the services it tells
// the status board, the undo and redo commit, inserted securities and currencies asking for prices
// and rates, the display currency, and revert and migration while an operation waits on the input
// queue.
#include "RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"

#include "Shell/Application/ORVApplicationTimers.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "BankServices/Status/ORVCStatusBoard.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Quotes/ORVSHistoricalPriceUpdateBehavior.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/migration/MappingModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace apptest;

namespace {

// Fixture for the tests below. A document gets the address of the timers held here and a share in
// the factory, and the test bodies own their documents as locals, so a document is gone before the
// members it points to. Keep it that way: a document that outlived the fixture would hold a
// dangling timers pointer.
class DocumentServicesTests : public ::testing::Test {
protected:
    // A new untitled document on the test's timers and factory.
    std::unique_ptr<ORVDocument> makeDocument()
    {
        // prepare comes before initWithType, so the refresher already has the test's timers and
        // factory when the document is set up.
        auto document = std::make_unique<ORVDocument>();
        prepare(*document);
        orv::Error error;
        // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns
        // a value. After a failure the caller still gets the document, so the first message in the
        // log is the one to read.
        EXPECT_TRUE(document->initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        return document;
    }
    // Needed for a document made directly in a test too, and before it reads a package. The
    // factory is taken from the member at the time of the call, so replacing the member later
    // changes nothing for documents already prepared.
    void prepare(ORVDocument& document)
    {
        document.refresher().setApplicationTimers(&timers.timers);
        document.refresher().setRefreshOperationFactory(factory);
    }
    // Runs the edit in the document's context and commits it.
    static void edit(ORVDocument& document, const std::function<void(ORVCAccountingContext&)>& change)
    {
        const auto context = document.accountingContext();
        // A fatal failure here leaves edit alone and not the test that called it, so the test runs
        // on and may report further failures that follow from this one.
        ASSERT_TRUE(context);
        orv::Error error;
        bool committed = false;
        // The block writes to locals of this function by reference, which holds only because the
        // call waits for the block to end.
        context->performBlockAndWait([&] {
            change(*context);
            committed = context->commitChanges(&error);
        });
        // Checked outside the block, since an ASSERT inside the lambda would return from the
        // lambda only and the function would go on.
        ASSERT_TRUE(committed) << error.debugDescription().toStdString();
    }
    static QString keysPath(ORVDocument& document)
    {
        const auto store = document.accountingDataStore();
        // While the store has a working copy the key store is looked for there; with an empty
        // working URL the path falls back to the document's own package.
        const QUrl package = store->workingDocumentURL().isEmpty() ? store->documentURL() : store->workingDocumentURL();
        return QDir(package.toLocalFile()).filePath(QStringLiteral("Keys"));
    }

    AppHarness shell;
    refreshtest::Keychain keychain;
    refreshtest::Timers timers;
    // Shared, because prepare hands it to the refresher while the test goes on reading the
    // requests recorded in it.
    std::shared_ptr<refreshtest::Factory> factory = std::make_shared<refreshtest::Factory>();
    QTemporaryDir folder;
};

} // namespace

// A locked package reads but stays locked: no key store, no timers. With the automatic refresh
// already on, the passcode opens it, its key store and its timers.
TEST_F(DocumentServicesTests, ALockedPackageStartsItsTimersAndKeyStoreOnceUnlocked)
{
    const QUrl url =
        makeLockedPackage(folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")}, QStringLiteral("open sesame"));
    ORVDocument document;
    prepare(document);
    orv::Error error;
    // Reading succeeds although the package is locked: a missing passcode is no read error.
    // Callers have to ask requiresPasscode to learn that the contents are not open yet.
    ASSERT_TRUE(document.readFromURL(url, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    ASSERT_TRUE(document.requiresPasscode());
    // The wish to refresh is set while the document is still locked and is not set again before
    // the checks after the unlocking. What runs then was started by openWithPasscode from the
    // remembered setting.
    document.setAutorefresh(true);
    EXPECT_FALSE(document.refresher().refreshing()) << "a locked document does not refresh";
    EXPECT_TRUE(timers.timers.intervals().isEmpty());
    EXPECT_FALSE(document.keyStore());

    ASSERT_TRUE(document.openWithPasscode(QStringLiteral("open sesame"), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(document.refresher().refreshing());
    // Lists compare in order, so this asks for exactly two intervals, with 900 ahead of 14400.
    EXPECT_EQ(timers.timers.intervals(), (QList<qint64>{900, 14400}));
    // The observer is known by the document's address. A list of one also shows that the unlocking
    // did not register the document twice.
    EXPECT_EQ(timers.timers.observers(900), QList<const void*>{&document});
    ASSERT_TRUE(document.keyStore());
    EXPECT_EQ(document.authenticationController()->credentialStore(), document.keyStore()) << "the sign-in keeps its passwords there";
    EXPECT_TRUE(QFileInfo(keysPath(document)).isFile()) << "the key store is made in the working copy";

    document.setAutorefresh(false);
    EXPECT_FALSE(document.refresher().refreshing());
    EXPECT_TRUE(timers.timers.intervals().isEmpty());
    // Switched on again so that close has handlers to take down. Without this line the list would
    // be empty already and the check after close would prove nothing.
    document.setAutorefresh(true);
    document.close();
    EXPECT_TRUE(timers.timers.intervals().isEmpty()) << "closing takes the handlers down";
    // After close neither side keeps the store: the document lets go of it, and so does the
    // sign-in that was given it.
    EXPECT_FALSE(document.keyStore());
    EXPECT_FALSE(document.authenticationController()->credentialStore());
}

// A key store written with another password cannot be read: the document opens all the same.
TEST_F(DocumentServicesTests, AKeyStoreThatCannotBeOpenedLeavesTheDocumentOpenWithoutOne)
{
    const QUrl url = makePackage(folder.path(), QStringLiteral("Foreign Keys"), {QStringLiteral("Checking")});
    // The file is a well-formed encrypted property list with an empty password map, so the
    // password is the one thing wrong with it. It has to be in the package before the document
    // reads it.
    ASSERT_TRUE(ORVFEncryptedStore::writeEncryptedPropertyList(
        QVariantMap{{QStringLiteral("passwords"), QVariantMap()}},
        QUrl::fromLocalFile(QDir(url.toLocalFile()).filePath(QStringLiteral("Keys"))), QStringLiteral("not the documents' password")));
    ORVDocument document;
    prepare(document);
    orv::Error error;
    ASSERT_TRUE(document.readFromURL(url, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    // An engine without a key store tells this state from a locked package, where the passcode is
    // still to come.
    EXPECT_TRUE(document.accountingEngine());
    EXPECT_FALSE(document.keyStore());
    EXPECT_FALSE(document.authenticationController()->credentialStore());

    // Asked again, the engine is there already: the answer is still true, with the key store's error.
    orv::Error again;
    // Success is told by the return value and not by the error: here the answer is true while the
    // error is set. A separate error object is used, so anything left from the first read cannot
    // satisfy the check.
    EXPECT_TRUE(document.openWithPasscode(std::nullopt, &again));
    EXPECT_FALSE(again.isNull());
    EXPECT_FALSE(document.keyStore());
}

// The key store reports its changes by notification, and the document must take them as edits of
// its own, or a password added there could be lost when the document closes without asking to
// save.
TEST_F(DocumentServicesTests, AChangeOfTheKeyStoreMarksTheDocumentEdited)
{
    auto document = makeDocument();
    ASSERT_TRUE(document->keyStore());
    // Making the document may already have marked it edited, so the mark is cleared and checked
    // first. The mark seen at the end can then be put down to the notification.
    document->updateChangeCount(ORVDocument::ChangeKind::Cleared);
    ASSERT_FALSE(document->isDocumentEdited());
    // Posted with the document's own key store as the object, as the store itself would be named
    // when it changes.
    orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVFEncryptedStoreDidChangeNotification, document->keyStore()));
    EXPECT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
}

// Undo and redo in the main-queue context reach the store at once.
TEST_F(DocumentServicesTests, UndoAndRedoAreCommitted)
{
    auto document = makeDocument();
    ASSERT_TRUE(addAccounts(*document, {QStringLiteral("Checking")}, nullptr));
    const auto main = document->accountingEngine()->mainQueueContext();
    main->performBlockAndWait(
        [&] { ASSERT_TRUE(main->primaryAccountForName(QStringLiteral("Checking"))->setName(QStringLiteral("Renamed"))); });
    ASSERT_TRUE(main->commitChanges());
    // Waited for and not read once, as the undo step may be closed only when the event loop turns.
    ASSERT_TRUE(processEventsUntil([&] { return document->undoManager()->canUndo(); }));
    // Reads through a new context at each call, so the names come from what was committed and not
    // from objects the main context or an earlier reader still holds. Both names are looked up: a
    // rename that reached the store gives one name, a half-done one would give two or none.
    const auto storedNames = [&] {
        QStringList names;
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            for (const QString& name : {QStringLiteral("Checking"), QStringLiteral("Renamed")})
                if (reader->primaryAccountForName(name))
                    names << name;
        });
        return names;
    };
    // The starting point: the rename is in the store before anything is undone, so Checking in the
    // next check can only have come back through the undo.
    ASSERT_EQ(storedNames(), QStringList{QStringLiteral("Renamed")});
    document->undoManager()->undo();
    // No events are processed between the undo and this read. The commit must therefore happen
    // inside the undo call, and moving it to a later turn of the event loop would fail here.
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Checking")});
    EXPECT_FALSE(main->managedObjectContext()->hasChanges());
    document->undoManager()->redo();
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Renamed")});
}

// In a document opened read-only nothing can be committed: an undo whose commit fails drops the
// context's unsaved state and the whole undo history.
TEST_F(DocumentServicesTests, AnUndoWhoseCommitFailsEmptiesTheUndoHistory)
{
    const QUrl url = makePackage(folder.path(), QStringLiteral("Read Only"), {QStringLiteral("Checking")});
    const QString path = url.toLocalFile();
    // Taking the write permission from the package directory has to come after the package is made
    // and before the document reads it, since the document is expected to be read-only as soon as
    // it has opened.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0555), 0);
    ORVDocument document;
    prepare(document);
    orv::Error error;
    ASSERT_TRUE(document.readFromURL(url, ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    // Stops the test where the permission bits did not make the document read-only. The undo's
    // commit could succeed there, and the checks below would be about another case.
    ASSERT_TRUE(document.isReadOnly());
    const auto main = document.accountingEngine()->mainQueueContext();
    // Expects an undo group already opened by the caller and closes it. The pending changes are
    // processed first, so that the rename is registered inside the group and not after its end.
    // Nothing is committed here.
    const auto rename = [&](const QString& from, const QString& to) {
        main->performBlockAndWait([&] { ASSERT_TRUE(main->primaryAccountForName(from)->setName(to)); });
        main->managedObjectContext()->processPendingChanges();
        document.undoManager()->endUndoGrouping();
    };
    // With grouping by event both renames could fall into one group, as no events run between
    // them. Opening the groups by hand gives two steps: Checking to First, then First to Second.
    document.undoManager()->setGroupsByEvent(false);
    document.undoManager()->beginUndoGrouping();
    rename(QStringLiteral("Checking"), QStringLiteral("First"));
    document.undoManager()->beginUndoGrouping();
    rename(QStringLiteral("First"), QStringLiteral("Second"));
    ASSERT_TRUE(document.undoManager()->canUndo());
    document.undoManager()->undo();
    // Two groups were on the stack and one undo was made, so the step from Checking to First would
    // still be there in an ordinary undo. False here means the whole history was dropped.
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_FALSE(document.undoManager()->canRedo());
    EXPECT_FALSE(main->managedObjectContext()->hasChanges()) << "the unsaved state is gone";
    // The undo alone would have led from Second back to First. Finding Checking, the stored name,
    // shows that the unsaved renames were thrown away as well.
    main->performBlockAndWait([&] { EXPECT_TRUE(main->primaryAccountForName(QStringLiteral("Checking"))); });
    // Closed while the package is still read-only. Write permission comes back last, as the
    // temporary folder cannot remove the contents of a directory it may not write to.
    document.close();
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

// The services the status board hears of, from what the document holds.
TEST_F(DocumentServicesTests, TheRelevantServicesFollowWhatTheDocumentHolds)
{
    const struct {
        const char* name;
        std::function<void(ORVCAccountingContext&)> fill;
        // A set of bits compared as a whole, so one kind too many fails as surely as one missing:
        // 1 | 2 is expected as 3, and 1 | 16 as 17.
        qint64 kinds;
    } cases[] = {
        {"one currency", [](ORVCAccountingContext&) {}, 0},
        {"two currencies", [](ORVCAccountingContext& context) { context.currencyForCurrencyCode(QStringLiteral("EUR"), true); }, 64},
        {"a direct-access connection",
         [](ORVCAccountingContext& context) {
             (void)importContextExtension(context)->insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("A1"), 7, 70, 1,
                                                                                                       QString());
         },
         1 | 2},
        {"an OFX connection",
         [](ORVCAccountingContext& context) {
             (void)importContextExtension(context)->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                 QStringLiteral("A1"), 1, QStringLiteral("1234"), QStringLiteral("021000021"), 1, {}, {}, {}, QStringLiteral("bank"),
                 QString());
         },
         4},
        {"a synced document",
         [](ORVCAccountingContext& context) { (void)orvcSyncContextExtension(context)->syncedDocumentWithID(QStringLiteral("S1"), true); },
         1 | 16},
        {"a security",
         [](ORVCAccountingContext& context) {
             (void)insertNewSecurity(context, QStringLiteral("Acme"), QStringLiteral("ACME"), {},
                                     context.currencyForCurrencyCode(QStringLiteral("USD"), true), false, QString());
         },
         32},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A new document for each case, since the bits of one filling would otherwise still count
        // in the next.
        auto document = makeDocument();
        // USD is in the document before the case fills it. So EUR makes the second currency and
        // gives 64, while the security, which finds USD already there, gives 32 without 64.
        edit(*document, [](ORVCAccountingContext& context) { context.currencyForCurrencyCode(QStringLiteral("USD"), true); });
        edit(*document, each.fill);
        // The board is told after the commit and not necessarily within it, so the value is waited
        // for. The number streamed on failure is the set of bits it had in the end.
        EXPECT_TRUE(processEventsUntil([&] { return document->statusBoard()->relevantServiceKinds() == each.kinds; }))
            << document->statusBoard()->relevantServiceKinds();
    }
}

// Securities (not those excluded from quotes) and currencies a save inserts ask for prices and rates,
// only while the automatic refresh is on.
TEST_F(DocumentServicesTests, InsertedSecuritiesAndCurrenciesAskForPricesAndRatesWithAutorefreshOn)
{
    for (const bool autorefresh : {false, true}) {
        SCOPED_TRACE(autorefresh ? "automatic refresh on" : "off");
        // Replaced before makeDocument, whose prepare hands it on. Requests are thus counted from
        // nothing in each pass, and none from the pass before can be mistaken for new ones.
        factory = std::make_shared<refreshtest::Factory>();
        auto document = makeDocument();
        // USD is committed before the automatic refresh is switched on, which leaves EUR as the
        // one currency new to the save under test.
        edit(*document, [](ORVCAccountingContext& context) { context.currencyForCurrencyCode(QStringLiteral("USD"), true); });
        document->setAutorefresh(autorefresh);
        QString quoted;
        edit(*document, [&](ORVCAccountingContext& context) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
            quoted = insertNewSecurity(context, QStringLiteral("Acme"), QStringLiteral("ACME"), {}, usd, false, QString())->uniqueID();
            const auto excluded =
                insertNewSecurity(context, QStringLiteral("Private Fund"), QStringLiteral("PRIV"), {}, usd, false, QString());
            // Set in the same block that inserts the security, so the save already sees it as
            // excluded. Set in a later commit, the insertion could have asked for its price first.
            ASSERT_TRUE(excluded->setExcludeFromQuoteUpdates(true));
            context.currencyForCurrencyCode(QStringLiteral("EUR"), true);
        });
        if (!autorefresh) {
            // That nothing is asked for cannot be waited for directly. A timer of zero delay gives
            // the events already queued a turn first, and only then are the empty lists looked at.
            bool flushed = false;
            QTimer::singleShot(0, [&flushed] { flushed = true; });
            ASSERT_TRUE(processEventsUntil([&] { return flushed; }));
            EXPECT_TRUE(factory->priceRequests.isEmpty());
            EXPECT_TRUE(factory->rateRequests.isEmpty());
            continue;
        }
        // Both lists are waited for together, as the prices and the rates are separate requests
        // and one may come before the other.
        ASSERT_TRUE(processEventsUntil([&] { return !factory->priceRequests.isEmpty() && !factory->rateRequests.isEmpty(); }));
        const ORVSecurityPriceUpdateRequest prices = factory->priceRequests.first();
        // The set is compared whole, so the excluded Private Fund would show as a second id, in
        // the market prices here or in the historical ones next.
        EXPECT_EQ(prices.marketPriceSecurityIDs, QSet<QString>{quoted});
        EXPECT_EQ(prices.historicalPriceSecurityIDs, QSet<QString>{quoted});
        EXPECT_EQ(prices.historicalPriceUpdateBehavior, ORVSHistoricalPriceUpdateLastYear);
        EXPECT_EQ(factory->rateRequests.first().currencyIDs.size(), 2) << "every active currency, not only the new one";
        document->setAutorefresh(false);
    }
}

// Setting the id that is already there must neither save nor mark the document edited; setting
// another one must commit. Both halves use the same observer, so the second also proves that the
// first would have seen a save.
TEST_F(DocumentServicesTests, SettingTheDisplayCurrencyToItsCurrentIdCommitsNothing)
{
    auto document = makeDocument();
    document->giveNewDocumentLocaleDisplayCurrency();
    QString euro;
    edit(*document,
         [&](ORVCAccountingContext& context) { euro = context.currencyForCurrencyCode(QStringLiteral("EUR"), true)->uniqueId(); });
    // The edit mark of the EUR insertion is waited for before it is cleared. Cleared too early, it
    // could arrive afterwards and look like the work of setDisplayCurrencyID.
    ASSERT_TRUE(processEventsUntil([&] { return document->isDocumentEdited(); }));
    document->updateChangeCount(ORVDocument::ChangeKind::Cleared);
    const QString current = document->displayCurrencyID();
    ASSERT_FALSE(current.isEmpty());
    // The two ids have to differ, or the last step would set the current currency again and there
    // would be no commit to see.
    ASSERT_NE(current, euro);
    int saves = 0;
    // The block refers to a local counter, so the observer has to be removed before the test
    // returns. It is tied to this document's data store, which keeps saves of other stores out of
    // the count.
    orv::NotificationCenter::defaultCenter().addObserver(
        ORVCAccountingDataStoreDidChangeNotification, document->accountingDataStore().get(),
        [&saves](const orv::Notification&) { ++saves; }, this);
    document->setDisplayCurrencyID(current);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(document->isDocumentEdited());
    document->setDisplayCurrencyID(euro);
    EXPECT_EQ(document->displayCurrencyID(), euro);
    // More than none is enough: how many change notifications one commit posts is left open.
    EXPECT_GT(saves, 0) << "a new display currency is committed";
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// An operation waiting on the input queue for an answer (a password sheet, say) is cancelled when
// the engine closes from the main thread, so revert does not wait for it for ever.
TEST_F(DocumentServicesTests, RevertWhileAnOperationWaitsOnTheInputQueueReturns)
{
    const QUrl url = makePackage(folder.path(), QStringLiteral("Waiting"), {QStringLiteral("Checking")});
    ORVDocument document;
    prepare(document);
    ASSERT_TRUE(document.readFromURL(url, ORVDocumentTypeName));
    auto log = std::make_shared<refreshtest::Log>();
    auto waiting = std::make_shared<refreshtest::Operation>(QStringLiteral("waiting"), log);
    // Set before the operation is queued, since the queue may start it at once and it would then
    // run through without waiting.
    waiting->gated = true;
    document.accountingInputQueue()->addOperation(waiting);
    // The operation must really be running when revert begins. One still queued could be dropped
    // without anyone having to release it, and the deadlock this test guards against would not be
    // tried.
    ASSERT_TRUE(processEventsUntil([&] { return waiting->started.load(); }));
    QElapsedTimer elapsed;
    elapsed.start();
    orv::Error error;
    ASSERT_TRUE(document.revertToContentsOfURL(url, &error)) << error.debugDescription().toStdString();
    // A revert that had to sit out the operation's wait would take about that limit, so the time
    // and the seen cancellation are checked together.
    EXPECT_LT(elapsed.elapsed(), orvtest::kEventWaitMs);
    EXPECT_TRUE(waiting->sawCancel.load()) << "released by the cancellation, not by the wait running out";
    EXPECT_TRUE(document.accountingEngine());
    EXPECT_TRUE(document.keyStore()) << "the reverted document has its key store again";
}

// The migrator's entry point: the store of an older document comes into an untitled document,
// which proposes "<older name> (migrated)"; an operation waiting on its input queue is cancelled first.
TEST_F(DocumentServicesTests, MigratingIntoAnUntitledDocumentProposesTheOlderNameMigrated)
{
    // An older document: a store of the core model alone.
    const auto core = std::make_shared<ORVCAccountingCoreExtension>();
    // A model of the core extension alone differs from the one the new document's store is made
    // with, so the migration has a real step to make between two models.
    const orv::ManagedObjectModelRef oldModel = core->managedObjectModel();
    ASSERT_TRUE(oldModel);
    // The proposed name is derived from this folder: the extension goes and the suffix is added,
    // so "Household 2019.olddoc" becomes "Household 2019 (migrated)".
    const QString oldFolder = folder.filePath(QStringLiteral("Household 2019.olddoc"));
    ASSERT_TRUE(QDir().mkpath(oldFolder));
    const QUrl oldStore = QUrl::fromLocalFile(QDir(oldFolder).filePath(QStringLiteral("core.sql")));
    {
        // Adding the store creates the file on disk, and removing it from the coordinator lets go
        // of it while the file stays. The migration then opens a file that nobody else in the test
        // holds.
        auto coordinator = orv::PersistentStoreCoordinator::create(oldModel);
        ASSERT_TRUE(coordinator->addPersistentStore(QStringLiteral("SQLite"), {}, oldStore, {}));
        ASSERT_EQ(coordinator->persistentStores().size(), 1);
        ASSERT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().first()));
    }

    auto document = makeDocument();
    auto log = std::make_shared<refreshtest::Log>();
    auto waiting = std::make_shared<refreshtest::Operation>(QStringLiteral("waiting"), log);
    waiting->gated = true;
    document->accountingInputQueue()->addOperation(waiting);
    ASSERT_TRUE(processEventsUntil([&] { return waiting->started.load(); }));
    // Taken before the migration because the mapping block below asks it for the destination's
    // model while the migration runs.
    const auto store = document->accountingDataStore();
    QElapsedTimer elapsed;
    elapsed.start();
    QList<ORVCAccountingMigrationIssue> warnings;
    orv::Error error;
    const bool migrated = document->migrationDestination().migrateFromURL(
        QUrl::fromLocalFile(oldFolder), oldStore, oldModel, {}, nullptr, &warnings, &error,
        [&](orv::MigrationManager&, const QList<ORVCAccountingDataStoreExtensionRef>&, int pass, bool*, bool*,
            orv::Error*) -> orv::MappingModelRef {
            // One mapping is enough here: pass 0 goes from the core model to the current one, and
            // for a pass after it the block has none to offer.
            if (pass > 0)
                return nullptr;
            // The mapping is inferred from the two models, which works only while the differences
            // between them are ones that need no hand-written mapping.
            return orv::MappingModel::inferredMappingModel(*oldModel, *store->managedObjectModel());
        });
    ASSERT_TRUE(migrated) << error.debugDescription().toStdString();
    EXPECT_LT(elapsed.elapsed(), orvtest::kEventWaitMs);
    EXPECT_TRUE(waiting->sawCancel.load());
    EXPECT_FALSE(document->accountingEngine()) << "the migrator opens the document afterwards";
    EXPECT_FALSE(document->keyStore());
    // The name is waited for, as it need not be there when migrateFromURL returns.
    ASSERT_TRUE(processEventsUntil([&] { return document->defaultDraftName() == QStringLiteral("Household 2019 (migrated)"); }))
        << document->defaultDraftName().toStdString();
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->openWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(document->keyStore());

    // Its save panel proposes that name.
    struct Watch : ScriptedPresenter {
        QString proposed;
        void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
        {
            // Read before the sheet is passed on, since the scripted presenter may answer and end
            // it. A sheet without such a field, such as an alert, leaves the name found earlier
            // untouched.
            if (auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                proposed = field->text();
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
        }
    };
    const auto watch = std::make_shared<Watch>();
    // The environment is changed before the save starts, so that the save panel goes to the
    // watching presenter and not to the one the document had.
    document->setEnvironment(testEnvironment(watch));
    bool answered = false;
    document->saveDocumentAs([&answered](bool) { answered = true; });
    ASSERT_TRUE(processEventsUntil([&] { return answered; }));
    // Compared from the start only, which leaves room for a file extension after the proposed
    // name.
    EXPECT_TRUE(watch->proposed.startsWith(QStringLiteral("Household 2019 (migrated)"))) << watch->proposed.toStdString();
}
