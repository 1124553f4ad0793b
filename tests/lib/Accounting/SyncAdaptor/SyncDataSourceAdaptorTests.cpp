/*
 * Drives a sync data source adaptor the way a sync engine would and checks what reaches the model,
 * the store and the cache folder. Each test gets its own fixture with an open book, a synced
 * document and an adaptor whose handlers record what they receive. Calls that take the engine are
 * made outside `book.perform`, some from worker threads, while direct work on the document and its
 * rows runs inside it. Two types carry most tests: Probe translates ids between remote and local
 * through the row table, and Plain passes ids through unchanged. Several error checks first put a
 * stale error in place, so that a call which clears it can be told from one that leaves it alone.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "support/LogCapture.h"
#include "support/SqlStatementTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <thread>

namespace {

using syncadaptortest::AdaptorBook;
using syncadaptortest::Plain;
using syncadaptortest::Probe;

// Used by the version test alone, both to create its adaptor and to fill the version dictionaries.
// A type added here therefore also gets a recorded version in every case built with `allAt`.
const QStringList allSyncTypes = {QStringLiteral("Currency"),
                                  QStringLiteral("ExchangeRate"),
                                  QStringLiteral("TransactionTypeV2"),
                                  QStringLiteral("Tag"),
                                  QStringLiteral("Group"),
                                  QStringLiteral("Account"),
                                  QStringLiteral("AccountConnectionInfo"),
                                  QStringLiteral("Statement"),
                                  QStringLiteral("Security"),
                                  QStringLiteral("Transaction"),
                                  QStringLiteral("TransactionTemplate"),
                                  QStringLiteral("RecurringTransaction"),
                                  QStringLiteral("TransactionTemplateImportMatchExclusionList"),
                                  QStringLiteral("ReportV2"),
                                  QStringLiteral("Budget"),
                                  QStringLiteral("BudgetItem"),
                                  QStringLiteral("BudgetCashFlowCategory"),
                                  QStringLiteral("BudgetCashFlowTransaction"),
                                  QStringLiteral("LoanInfo")};

// GoogleTest builds a new fixture for each test, so rows, recorded handler calls and flags such as
// `failUpdate` never carry over from one test to the next.
class SyncDataSourceAdaptor : public ::testing::Test {
protected:
    // Lists the rows of a type as "remote=local" strings: a row added with local L1 and remote R1
    // reads "R1=L1". Expectations compare whole lists and count on sorted order; "Q=X" is inserted
    // before "A=A" in the map test and still expected last.
    QStringList rows(const QString& type)
    {
        // Filled by reference inside the block, so the helper relies on `perform` having finished
        // its block when it returns.
        QStringList result;
        book.perform([&] { result = book.rows(type); });
        return result;
    }
    // The local id comes before the remote id here, the reverse of the text that `rows` gives
    // back. Swapping the two still compiles, because both are strings.
    void addRow(const QString& type, const QString& local, const QString& remote, const QByteArray& data = QByteArray())
    {
        book.perform([&] {
            auto row = book.document->insertNewSyncedHostedEntity(type, local, remote);
            // A failed ASSERT returns from the lambda only. The test records the failure and goes
            // on without the row.
            ASSERT_TRUE(row);
            // Tests for null rather than empty: the default argument leaves the row without any
            // data, while an empty but non-null array would still be stored. Rows without data
            // matter to the load test, which expects them to be left out.
            if (!data.isNull())
                row->setRemoteEntityData(data);
        });
    }

    // Before the book: its store's connections report their statements.
    const bool traced = orvtest::traceNewSqlConnections();
    // Members are initialised in declaration order, so moving this above `traced` would open the
    // store's connections before tracing is switched on.
    AdaptorBook book;
};

// Writes token, date and versions into the document for each case and then asks for both lists.
// The cases show that a type counts as never downloaded only with a token and a sync date present,
// and that the reprocessing list needs the token but not the date.
TEST_F(SyncDataSourceAdaptor, NeverDownloadedAndReprocessingTypesFollowTheRecordedVersions)
{
    // Builds a dictionary that gives every type the same version, the starting point from which
    // the cases remove or change single entries.
    auto allAt = [](quint64 version) {
        QVariantMap versions;
        for (const QString& type : allSyncTypes)
            versions.insert(type, qlonglong(version));
        return versions;
    };
    // The two keys are removed, not set to 0, so the case covers types with no recorded version at
    // all.
    QVariantMap withoutSecurityAndTransaction = allAt(2);
    withoutSecurityAndTransaction.remove(QStringLiteral("Security"));
    withoutSecurityAndTransaction.remove(QStringLiteral("Transaction"));
    QVariantMap oneAndThree = allAt(2);
    oneAndThree.insert(QStringLiteral("Tag"), 1);
    oneAndThree.insert(QStringLiteral("Group"), 3);

    // One row of the table: the state written into the document, then the two lists expected from
    // it. The initialisers are positional, so a new field in the middle would shift every row
    // below.
    struct Case {
        const char* what;
        bool token;
        bool lastSyncDate;
        // No value means the stored dictionary is cleared, whereas an empty map is stored as an
        // empty dictionary. The table has a case for each, and both expect the same result.
        std::optional<QVariantMap> versions;
        QStringList neverDownloaded;
        QStringList reprocessing;
    };
    // With Security and Transaction missing, both are never downloaded but only Transaction is
    // also reprocessed. With Tag at 1 and Group at 3, Tag alone is reprocessed: 1 lies below the 2
    // that counts as current, and 3 lies above it and is left alone.
    const Case cases[] = {
        {"every type at 2", true, true, allAt(2), {}, {}},
        {"no version for two types",
         true,
         true,
         withoutSecurityAndTransaction,
         {QStringLiteral("Security"), QStringLiteral("Transaction")},
         {QStringLiteral("Transaction")}},
        {"synced before versions were kept",
         true,
         true,
         std::nullopt,
         {QStringLiteral("Tag"), QStringLiteral("TransactionTypeV2"), QStringLiteral("Statement"), QStringLiteral("LoanInfo")},
         {QStringLiteral("Transaction")}},
        {"an empty dictionary counts as none",
         true,
         true,
         QVariantMap(),
         {QStringLiteral("Tag"), QStringLiteral("TransactionTypeV2"), QStringLiteral("Statement"), QStringLiteral("LoanInfo")},
         {QStringLiteral("Transaction")}},
        {"no versions and no date", true, false, std::nullopt, {}, {QStringLiteral("Transaction")}},
        {"version 1 reprocesses, 3 is in neither", true, true, oneAndThree, {}, {QStringLiteral("Tag")}},
        {"no token", false, true, withoutSecurityAndTransaction, {}, {}},
    };
    // One adaptor serves every case, so its answers have to follow the document's present state; a
    // result remembered from an earlier case would fail the next one.
    auto adaptor = ORVCAccountingSyncDataSourceAdaptor::create(allSyncTypes, book.context, book.cacheFolder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        book.perform([&] {
            // The cases share one document, so each sets or clears all three values. Anything
            // skipped here would leak in from the case before.
            book.document->setSyncToken(c.token ? std::optional<QByteArray>("token") : std::nullopt);
            book.document->setLastSyncDate(c.lastSyncDate ? std::optional<orv::Date>(book.day("2026-01-01")) : std::nullopt);
            // The setter takes a dictionary and cannot express "none", so that state is produced
            // by writing a null value under the key itself.
            if (c.versions)
                book.document->setLastSyncedVersions(*c.versions);
            else
                EXPECT_TRUE(book.document->setValueForKey(QVariant(), QStringLiteral("pLastSyncedVersions")));
        });
        // List comparison includes the order. Without versions the adaptor answers Tag before
        // TransactionTypeV2, although `allSyncTypes` has them the other way round, so that answer
        // does not follow the order of the types passed in.
        EXPECT_EQ(adaptor->syncEntityTypesNeverDownloaded(), c.neverDownloaded);
        EXPECT_EQ(adaptor->syncEntityTypesNeedingReprocessing(), c.reprocessing);
    }
}

// Covers three kinds of type: served with operations, served without them, and not served. Only
// the last gets no invocator. The second half keeps an invocator alive beyond its adaptor.
TEST_F(SyncDataSourceAdaptor, InvocatorsBindTheirTypesOperationsOnce)
{
    book.perform([&] {
        auto& adaptor = *book.adaptor;
        const auto probe = adaptor.invocatorForEntityType(Probe);
        const auto plain = adaptor.invocatorForEntityType(Plain);
        ASSERT_TRUE(probe && plain);
        EXPECT_TRUE(probe->isEntityMapped());
        EXPECT_FALSE(plain->isEntityMapped());
        // Compares the shared pointers, so this asks for the very same object and not for an equal
        // one.
        EXPECT_EQ(adaptor.invocatorForEntityType(Probe), probe) << "bound once per run";
        EXPECT_FALSE(adaptor.invocatorForEntityType(QStringLiteral("Tag"))) << "a type the adaptor does not serve";
        const auto currency = adaptor.invocatorForEntityType(QStringLiteral("Currency"));
        ASSERT_TRUE(currency) << "a served type without operations still has an invocator";
        // A missing operation shows as an empty block, which callers can test before they invoke
        // it.
        EXPECT_FALSE(currency->fetchAddedSyncEntityIDsBlock());

        // Without reprocessing operations: never reprocessed, and reprocessing does nothing.
        EXPECT_FALSE(probe->needsToReprocessModelWithSyncEntitiesFromVersion(0, 2, book.document, *book.context));
        // Having nothing to reprocess counts as success, so a type without these operations does
        // not stop a sync run.
        EXPECT_TRUE(probe->reprocessModelWithSyncEntitiesUsingMap({}, 0, 2, {}, book.document, std::nullopt, *book.context, nullptr));
        EXPECT_TRUE(plain->needsToReprocessModelWithSyncEntitiesFromVersion(0, 2, book.document, *book.context));
        // The single entry comes from Plain's handler with versions 0 and 2. Probe's two calls
        // above left no trace, which shows they were answered without a handler.
        EXPECT_EQ(adaptor.calls, QStringList{QStringLiteral("needs 0 2")});
    });

    // Once the adaptor is gone, every block answers nothing without calling a handler.
    std::shared_ptr<ORVCAccountingSyncDataSourceAdaptorInvocator> plain;
    // This copy of the shared pointer keeps the invocator alive after the adaptor is released, so
    // its blocks really are called without their owner.
    book.perform([&] { plain = book.adaptor->invocatorForEntityType(Plain); });
    book.adaptor.reset();
    book.perform([&] {
        EXPECT_FALSE(plain->fetchSyncEntityIDsAddedAfterDate(book.document, std::nullopt, *book.context, nullptr));
        EXPECT_FALSE(plain->fetchSyncEntitiesWithIDs({QStringLiteral("A")}, book.document, *book.context, nullptr));
        EXPECT_FALSE(plain->updateModelWithSyncEntities({}, book.document, true, orv::Date(), *book.context, nullptr, nullptr, nullptr));
        EXPECT_FALSE(plain->deleteModelForSyncEntityIDs({}, book.document, orv::Date(), *book.context, nullptr, nullptr));
        EXPECT_FALSE(plain->needsToReprocessModelWithSyncEntitiesFromVersion(0, 2, book.document, *book.context));
        EXPECT_FALSE(plain->reprocessModelWithSyncEntities({}, 0, 2, book.document, std::nullopt, *book.context, nullptr));
    });
}

// Uses three rows: R1=L1 and R2=Y for Probe, and Q=X for Plain. X is thus a local id of another
// type and has to be treated as unknown whenever Probe is asked.
TEST_F(SyncDataSourceAdaptor, TheIdentifierMapTranslatesBothWays)
{
    addRow(Probe, QStringLiteral("L1"), QStringLiteral("R1"));
    addRow(Probe, QStringLiteral("Y"), QStringLiteral("R2"));
    addRow(Plain, QStringLiteral("X"), QStringLiteral("Q")) /* another type never answers */;
    book.perform([&] {
        auto& adaptor = *book.adaptor;
        using Map = ORVCAccountingSyncIDMap;
        // Has to exist before the lookup, since it is the lookup that writes the expected message.
        orvtest::LogCapture log;
        // R1 translates to L1. L1 has no row as a remote id but is already the local side of R1,
        // so it gets no identity pair; otherwise two remote ids would lead to the same local
        // object.
        EXPECT_EQ(adaptor.mappingForEntityType(Probe, {QStringLiteral("R1"), QStringLiteral("L1")}, true),
                  (Map{{QStringLiteral("R1"), QStringLiteral("L1")}}));
        EXPECT_TRUE(log.contains(QStringLiteral("RemoteID is also a mapped localID (L1)")));
        // With `true`, an id without a row is paired with itself. With `false`, used further down,
        // the same X is left out.
        EXPECT_EQ(adaptor.mappingForEntityType(Probe, {QStringLiteral("X")}, true), (Map{{QStringLiteral("X"), QStringLiteral("X")}}));
        EXPECT_EQ(adaptor.mappingForEntityType(Probe, {QStringLiteral("R1"), QStringLiteral("L1")}, false),
                  (Map{{QStringLiteral("R1"), QStringLiteral("L1")}}));
        EXPECT_TRUE(adaptor.mappingForEntityType(Probe, {QStringLiteral("X")}, false).isEmpty());

        // R1 becomes L1 and the unknown X passes through. Y is dropped because it is already the
        // local id of R2, so the result can be shorter than the input.
        EXPECT_EQ(adaptor.localIDsForEntityType(Probe, {QStringLiteral("R1"), QStringLiteral("X"), QStringLiteral("Y")}),
                  (QStringList{QStringLiteral("L1"), QStringLiteral("X")}));
        // The other direction: L1 becomes R1, and Z, which has no row, goes out under its own id.
        EXPECT_EQ(adaptor.remoteIDsForEntityType(Probe, {QStringLiteral("L1"), QStringLiteral("Z")}),
                  (QStringList{QStringLiteral("R1"), QStringLiteral("Z")}));

        EXPECT_TRUE(adaptor.addEntityTypeMapping(Probe, QStringLiteral("R9"), QStringLiteral("L9")));
    });
    // Gives A a row beforehand, so that the next call meets an existing id as well as one that
    // appears twice in its own input.
    addRow(Plain, QStringLiteral("A"), QStringLiteral("A"));
    book.perform([&] {
        EXPECT_TRUE(book.adaptor->createSyncedHostedEntities(Plain, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")}));
    });
    // A keeps its one row and the repeated B makes one row, not two. The Q=X row from the start of
    // the test is untouched.
    EXPECT_EQ(rows(Plain), (QStringList{QStringLiteral("A=A"), QStringLiteral("B=B"), QStringLiteral("Q=X")}));
    EXPECT_TRUE(rows(Probe).contains(QStringLiteral("R9=L9")));
}

// The model and its handlers speak local ids, the engine remote ones. Added, modified and deleted
// ids are each fetched here to see on which side of that line they come out.
TEST_F(SyncDataSourceAdaptor, LocalChangesCrossTheProtocolAsRemoteIDs)
{
    addRow(Probe, QStringLiteral("L1"), QStringLiteral("R1"));
    addRow(Probe, QStringLiteral("D1"), QStringLiteral("RD1"));
    addRow(Probe, QStringLiteral("D2"), QStringLiteral("RD2"));
    book.perform([&] { book.sync->didDeleteTransactionWithId(QStringLiteral("none")); });
    book.perform([&] {
        // Marking is done by local id, D1 and D2; the fetch below has to report the same rows as
        // RD1 and RD2.
        ORVCAccountingSyncedHostedEntity::markSyncedHostedEntitiesForDeletion(Probe, {QStringLiteral("D1"), QStringLiteral("D2")},
                                                                              *book.moc());
    });
    auto& adaptor = *book.adaptor;
    // What the handlers will answer. L1 has a Probe row and comes out as R1; N has none and comes
    // out as itself.
    adaptor.localIDs = {QStringLiteral("L1"), QStringLiteral("N")};
    orv::Error error;
    EXPECT_EQ(adaptor.fetchSyncEntityIDsAddedAfterDate(book.engine, Probe, std::nullopt, &error),
              (QStringList{QStringLiteral("R1"), QStringLiteral("N")}));
    EXPECT_EQ(adaptor.fetchSyncEntityIDsModifiedAfterDate(book.engine, Plain, book.day("2026-01-01"), &error),
              (QStringList{QStringLiteral("L1"), QStringLiteral("N")}))
        << "an unmapped type answers the model's ids";
    // The second date lies after the moment the rows were marked, so a date filter would return
    // nothing for it. Both dates have to give the same two ids.
    for (const std::optional<orv::Date>& date :
         {std::optional<orv::Date>(), std::optional<orv::Date>(orv::Date::now().addingTimeInterval(1e6))}) {
        auto deleted = adaptor.fetchSyncEntityIDsDeletedAfterDate(book.engine, Probe, date, &error).value_or(QStringList());
        // The order of deleted ids is not part of what is checked, so it is evened out before the
        // comparison.
        deleted.sort();
        EXPECT_EQ(deleted, (QStringList{QStringLiteral("RD1"), QStringLiteral("RD2")})) << "the date is not used";
    }
    adaptor.failUpdate = true;
    EXPECT_FALSE(adaptor.fetchSyncEntityIDsModifiedAfterDate(book.engine, Probe, std::nullopt, &error));
    // "Probe" is the error's domain here and not the entity type: a failing update of Plain in a
    // later test reports the same domain and code.
    EXPECT_TRUE(error.is(QStringLiteral("Probe"), 7)) << "the handler's error is handed on";
    error = orv::Error(QStringLiteral("stale"), 1);
    EXPECT_FALSE(adaptor.fetchSyncEntityIDsAddedAfterDate(book.engine, QStringLiteral("Tag"), std::nullopt, &error));

    // Without a synced document there is nothing to report, and no error.
    book.perform([&] {
        // The fixture's own reference is dropped before the synced document is deleted, so the
        // book no longer holds on to an object that is going away.
        book.document.reset();
        book.sync->deleteSyncedDocumentError();
    });
    error = orv::Error(QStringLiteral("stale"), 1);
    EXPECT_FALSE(adaptor.fetchSyncEntityIDsDeletedAfterDate(book.engine, Probe, std::nullopt, &error));
    EXPECT_TRUE(error.isNull());
}

// Fetching and updating use the map differently. A fetch pairs unknown ids with themselves, while
// an update hands the handler existing pairs only, which lets it tell new records from known ones.
TEST_F(SyncDataSourceAdaptor, RecordsAreFetchedAndAppliedThroughTheMap)
{
    addRow(Probe, QStringLiteral("L1"), QStringLiteral("R1"));
    auto& adaptor = *book.adaptor;
    const auto records = adaptor.fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("X")}, Probe, nullptr);
    ASSERT_TRUE(records);
    // X has no row and arrives as X to X, so the handler can look up the model object under the
    // remote id.
    EXPECT_EQ(adaptor.receivedMap,
              (ORVCAccountingSyncIDMap{{QStringLiteral("R1"), QStringLiteral("L1")}, {QStringLiteral("X"), QStringLiteral("X")}}));
    EXPECT_EQ(records->size(), 2);

    // One record with a row and one without: R1 belongs to L1, NEW is unknown to the map.
    const ORVCSyncEngineDataSource::Entities incoming = {std::make_shared<ORVCSyncAccountingTag>(QStringLiteral("R1")),
                                                         std::make_shared<ORVCSyncAccountingTag>(QStringLiteral("NEW"))};
    QStringList updated;
    QStringList postProcess;
    ASSERT_TRUE(adaptor.updateModelWithSyncEntities(book.engine, incoming, Probe, true, orv::Date::now(), &updated, &postProcess, nullptr));
    EXPECT_EQ(adaptor.receivedMap, (ORVCAccountingSyncIDMap{{QStringLiteral("R1"), QStringLiteral("L1")}})) << "only existing pairs";
    // Both output lists carry remote ids: the known R1 is reported as updated and NEW is left for
    // post-processing.
    EXPECT_EQ(updated, QStringList{QStringLiteral("R1")});
    EXPECT_EQ(postProcess, QStringList{QStringLiteral("NEW")});
    EXPECT_EQ(rows(Probe), QStringList{QStringLiteral("R1=L1")}) << "a mapped type's rows are the handler's to make";

    // An unmapped update makes its rows before the handler runs, even when the handler then fails.
    adaptor.failUpdate = true;
    orv::Error error;
    EXPECT_FALSE(
        adaptor.updateModelWithSyncEntities(book.engine, incoming, Plain, false, orv::Date::now(), &updated, &postProcess, &error));
    EXPECT_TRUE(error.is(QStringLiteral("Probe"), 7));
    // The rows outlast the handler's failure. Each incoming id is paired with itself, so R1 gives
    // "R1=R1" for Plain although Probe maps the same id to L1.
    EXPECT_EQ(rows(Plain), (QStringList{QStringLiteral("NEW=NEW"), QStringLiteral("R1=R1")}));
    EXPECT_FALSE(adaptor.updateModelWithSyncEntities(book.engine, incoming, QStringLiteral("Tag"), false, orv::Date::now(), nullptr,
                                                     nullptr, nullptr));
}

// Ids are translated on the way in and rejections on the way back. If L1 were returned
// untranslated, the engine would get an id it never sent.
TEST_F(SyncDataSourceAdaptor, DeletionsAndRejectionsAreTranslated)
{
    addRow(Probe, QStringLiteral("L1"), QStringLiteral("R1"));
    auto& adaptor = *book.adaptor;
    adaptor.rejectLocalIDs = {QStringLiteral("L1")};
    QStringList rejected;
    ASSERT_TRUE(adaptor.deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("X")}, Probe, orv::Date::now(),
                                                          &rejected, nullptr));
    // R1 reached the handler as L1. X has no row and was passed on as it stands, not dropped.
    EXPECT_EQ(adaptor.receivedIDs, (QStringList{QStringLiteral("L1"), QStringLiteral("X")}));
    EXPECT_EQ(rejected, QStringList{QStringLiteral("R1")});
    ASSERT_TRUE(
        adaptor.deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1")}, Plain, orv::Date::now(), &rejected, nullptr));
    EXPECT_EQ(adaptor.receivedIDs, QStringList{QStringLiteral("R1")}) << "an unmapped type passes the ids as they are";
}

// Follows stored data through its life on the row table: data for a known id lands on its row, and
// data for an unknown id creates a row pairing the id with itself.
TEST_F(SyncDataSourceAdaptor, StoredDataIsCreatedReplacedLoadedAndRemoved)
{
    auto& adaptor = *book.adaptor;
    addRow(Probe, QStringLiteral("L1"), QStringLiteral("R1"));
    ASSERT_TRUE(adaptor.storeData(book.engine, {{QStringLiteral("R1"), QByteArray("one")}, {QStringLiteral("N"), QByteArray("new")}}, Probe,
                                  nullptr));
    EXPECT_EQ(rows(Probe), (QStringList{QStringLiteral("N=N"), QStringLiteral("R1=L1")}));
    ASSERT_TRUE(adaptor.storeData(book.engine, {{QStringLiteral("N"), QByteArray("newer")}}, Probe, nullptr));
    // A row without data, to separate "known" from "has stored data" in the load that follows.
    addRow(Probe, QStringLiteral("E"), QStringLiteral("E"));

    const auto loaded = adaptor.loadDataForSyncEntityIDs(
        book.engine, {QStringLiteral("R1"), QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("unknown")}, Probe, nullptr);
    ASSERT_TRUE(loaded);
    // Of four ids asked for, two come back. E has a row but no data and "unknown" has no row; both
    // are simply absent and do not fail the call.
    EXPECT_EQ(*loaded,
              (ORVCSyncEngineDataSource::RecordMap{{QStringLiteral("R1"), QByteArray("one")}, {QStringLiteral("N"), QByteArray("newer")}}));
    // Finding nothing gives a present but empty map, which is different from the missing value
    // that signals failure.
    EXPECT_TRUE(adaptor.loadDataForSyncEntityIDs(book.engine, {QStringLiteral("unknown")}, Probe, nullptr)->isEmpty());

    orv::Error error(QStringLiteral("stale"), 1);
    ASSERT_TRUE(adaptor.removeDataForSyncEntityIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("E")}, Probe, &error));
    EXPECT_TRUE(error.isNull()) << "success writes no error";
    // The row for E goes too, although it never held data.
    EXPECT_EQ(rows(Probe), QStringList{QStringLiteral("N=N")}) << "removing data removes the pair";
}

// The same call behaves in two ways: outside `beginSyncChanges` and `commitSyncChanges` it commits
// by itself, between them it leaves the records pending.
TEST_F(SyncDataSourceAdaptor, StoredDataReachesTheStoreAtOnceOutsideABatchOnly)
{
    auto& adaptor = *book.adaptor;
    // Asks the context for uncommitted changes, read inside `perform` like other access to the
    // model.
    const auto pending = [&] {
        bool changes = false;
        book.perform([&] { changes = book.moc()->hasChanges(); });
        return changes;
    };
    // The push stores what the service accepted: committed with the rows, before the engine
    // copies its state (which counts them as pushed) into the document.
    ASSERT_TRUE(adaptor.storeData(book.engine, {{QStringLiteral("P"), QByteArray("pushed")}}, Plain, nullptr));
    EXPECT_FALSE(pending()) << "outside a batch";
    EXPECT_EQ(rows(Plain), QStringList{QStringLiteral("P=P")});

    // Inside a batch the records wait for the batch's commit, with the model's changes.
    ASSERT_TRUE(adaptor.beginSyncChanges(book.engine, nullptr));
    ASSERT_TRUE(adaptor.storeData(book.engine, {{QStringLiteral("Q"), QByteArray("pulled")}}, Plain, nullptr));
    EXPECT_TRUE(pending()) << "inside a batch";
    ASSERT_TRUE(adaptor.commitSyncChanges(book.engine, nullptr));
    EXPECT_FALSE(pending());
    // Loads one record from each path to show that both end up stored alike once the batch is
    // committed.
    const auto loaded = adaptor.loadDataForSyncEntityIDs(book.engine, {QStringLiteral("P"), QStringLiteral("Q")}, Plain, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(
        *loaded,
        (ORVCSyncEngineDataSource::RecordMap{{QStringLiteral("P"), QByteArray("pushed")}, {QStringLiteral("Q"), QByteArray("pulled")}}));

    // A commit the store refuses fails the call with its reason.
    book.context->setReadonly(true);
    orv::Error error;
    EXPECT_FALSE(adaptor.storeData(book.engine, {{QStringLiteral("R"), QByteArray("refused")}}, Plain, &error));
    EXPECT_EQ(error.code(), 513);
    book.context->setReadonly(false);
}

// Compares cached memory after an ordinary commit with that after `storeData`. The first half
// proves that writing this much does fill the cache; without it, a low figure at the end would
// mean nothing.
TEST_F(SyncDataSourceAdaptor, StoredDataOfAPushGivesBackTheStoresCachedPages)
{
    auto& adaptor = *book.adaptor;
    // Two thousand records of 4 KB each way: about 8 MB of the store's pages written.
    const auto records = [](const QString& prefix) {
        // 2000 records of 4096 bytes make 8,192,000 bytes. The limits below use 4 MiB, about half
        // of that, so they do not depend on exact page counts.
        ORVCSyncEngineDataSource::RecordMap made;
        for (int i = 0; i < 2000; ++i)
            made.insert(prefix + QString::number(i), QByteArray(4096, char('a' + i % 26)));
        return made;
    };
    // Read from the coordinator, not the context, since the figure of interest is the store's page
    // memory.
    const auto coordinator = book.coordinator;
    ASSERT_TRUE(coordinator);
    const auto cached = [&] { return coordinator->cachedMemory(); };
    const qint64 before = cached();
    // Written and committed as any other change: the pages written stay in the cache.
    book.perform([&] {
        // The prefixes W and P keep the two sets of ids apart, so the second set creates new rows
        // and does not replace the data of the first.
        const auto written = records(QStringLiteral("W"));
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            book.document->insertNewSyncedHostedEntity(Plain, it.key(), it.key())->setRemoteEntityData(it.value());
        ASSERT_TRUE(book.context->commitChanges());
    });
    const qint64 afterCommit = cached();
    // An ASSERT, because the final comparison subtracts from this figure and tells nothing unless
    // the cache has grown.
    ASSERT_GT(afterCommit - before, 4 * 1024 * 1024) << "the pages written stay cached";

    // What the service accepted, stored by the push: committed, and the cached pages go with it.
    ASSERT_TRUE(adaptor.storeData(book.engine, records(QStringLiteral("P")), Plain, nullptr));
    // The call has just written another 8 MB, yet the cache has to be more than 4 MiB smaller than
    // before it. Pages kept from the first commit therefore have to go as well.
    EXPECT_LT(cached(), afterCommit - 4 * 1024 * 1024);
    // 2000 rows from each half: giving back cached pages loses no rows.
    EXPECT_EQ(rows(Plain).size(), 4000);
}

// New rows need permanent keys from the store. One call should fetch them in a single step, and
// the deferral that makes this possible must not outlast the call, whether it succeeds or fails.
TEST_F(SyncDataSourceAdaptor, StoredRowsOfOneCallTakeTheirKeysTogether)
{
    // Without tracing the statement list would be empty and the key count below would fail for an
    // unrelated reason.
    ASSERT_TRUE(traced);
    auto& adaptor = *book.adaptor;
    // Counts the statements that write to the `_sequences` table, one for each time keys are
    // taken. Thirty rows that took their keys one by one would give 30.
    const auto keyAllocations = [](const QStringList& statements) {
        return std::count_if(statements.cbegin(), statements.cend(),
                             [](const QString& sql) { return sql.contains(QLatin1String("INTO _sequences")); });
    };
    ORVCSyncEngineDataSource::RecordMap records;
    for (int i = 0; i < 30; ++i)
        records.insert(QStringLiteral("K%1").arg(i), QByteArray::number(i));
    // Outside a batch (a push's accepted records): thirty new rows, one allocation of keys.
    const QStringList statements = orvtest::sqlStatementsRun([&] { ASSERT_TRUE(adaptor.storeData(book.engine, records, Plain, nullptr)); });
    EXPECT_EQ(keyAllocations(statements), 1);
    ASSERT_EQ(rows(Plain).size(), 30);
    ASSERT_EQ(adaptor.loadDataForSyncEntityIDs(book.engine, records.keys(), Plain, nullptr), records);
    // Both flags start at the value the checks reject, so a block that never ran shows up as a
    // failure.
    bool temporary = true;
    bool deferred = true;
    book.perform([&] {
        const auto stored =
            book.document->syncedHostedEntitiesOfType(Plain, records.keys()).value_or(QList<ORVCAccountingSyncedHostedEntityRef>());
        // One row still carrying a temporary id is enough to fail, since the call has already
        // committed and its rows should have their final ids.
        temporary = std::any_of(stored.cbegin(), stored.cend(), [](const auto& row) { return row->objectID().isTemporaryID(); });
        deferred = book.context->deferObtainingPermanentIDs();
    });
    EXPECT_FALSE(temporary);
    EXPECT_FALSE(deferred) << "objects made after the call get their ids at once again";

    // A commit the store refuses leaves no deferral behind either.
    book.context->setReadonly(true);
    EXPECT_FALSE(adaptor.storeData(book.engine, {{QStringLiteral("R"), QByteArray("refused")}}, Plain, nullptr));
    book.context->setReadonly(false);
    book.perform([&] { deferred = book.context->deferObtainingPermanentIDs(); });
    EXPECT_FALSE(deferred);

    // Inside a batch the ids wait for the batch's commit, as before.
    ASSERT_TRUE(adaptor.beginSyncChanges(book.engine, nullptr));
    ASSERT_TRUE(adaptor.storeData(book.engine, {{QStringLiteral("Q"), QByteArray("pulled")}}, Plain, nullptr));
    // `beginSyncChanges` switched the deferral on, so `storeData` has to leave it on here.
    // Switching it off as it does outside a batch would end the deferral halfway through.
    book.perform([&] { deferred = book.context->deferObtainingPermanentIDs(); });
    EXPECT_TRUE(deferred);
    ASSERT_TRUE(adaptor.commitSyncChanges(book.engine, nullptr));
}

// Stores 250 records and reads them back with several batch sizes, checking how the handler is
// called as well as what it receives.
TEST_F(SyncDataSourceAdaptor, StoredDataIsLoadedInBatches)
{
    ASSERT_TRUE(orvtest::traceNewSqlConnections());
    auto& adaptor = *book.adaptor;
    ORVCSyncEngineDataSource::RecordMap records;
    for (int i = 0; i < 250; ++i)
        records.insert(QStringLiteral("R%1").arg(i), QByteArray::number(i));
    ASSERT_TRUE(adaptor.storeData(book.engine, records, Plain, nullptr));
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    // For size 0 the expected list stays empty, because 250 single batches are checked by count
    // instead.
    struct Case {
        int batchSize;
        QList<qsizetype> batches;
    };
    // 250 records at 100 per batch give 100, 100 and 50. At 300 they fit in one batch of 250, so a
    // batch may be smaller than asked.
    for (const Case& c : {Case{100, {100, 100, 50}}, Case{0, {}}, Case{300, {250}}}) {
        QList<qsizetype> sizes;
        ORVCSyncEngineDataSource::RecordMap seen;
        adaptor.loadDataInBatchSize(book.engine, c.batchSize, Plain, [&](const ORVCSyncEngineDataSource::RecordMap& batch) {
            sizes.append(batch.size());
            // Merges the batches by id. The sizes add up to 250 and the merged map also has 250
            // entries, so no record was skipped or delivered twice.
            seen.insert(batch);
            return false; // the answer is not consulted
        });
        if (c.batchSize == 0) {
            EXPECT_EQ(sizes.size(), 250) << "a batch size of 0 is taken as 1";
        } else {
            EXPECT_EQ(sizes, c.batches);
        }
        EXPECT_EQ(seen, records);
    }
    int calls = 0;
    // With no stored records the handler is not called at all, not even once with an empty batch.
    adaptor.loadDataInBatchSize(book.engine, 100, Probe, [&](const auto&) { return ++calls > 0; });
    EXPECT_EQ(calls, 0) << "a type without stored records";
    // The braces pass an empty handler. Looking at the statements shows that the call returns
    // before it queries the store, and not merely that nothing was delivered.
    const QStringList statements = orvtest::sqlStatementsRun([&] { adaptor.loadDataInBatchSize(book.engine, 100, Plain, {}); });
    EXPECT_TRUE(statements.isEmpty()) << "no handler, no fetch";
}

// Accounts put into line item editing during a sync are registered with the adaptor, and the
// commit ends that editing. Registering the same account twice, a category or a null pointer has
// to be harmless.
TEST_F(SyncDataSourceAdaptor, ACommitEndsLineItemEditingOnceAndFaultsTheObjects)
{
    auto& adaptor = *book.adaptor;
    std::shared_ptr<ORVCAccountingPrimaryAccount> checking;
    book.perform([&] {
        // The account comes back under a base type, and the cast gives access to the line item
        // editing state checked below.
        checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassChecking, "Checking"));
        ASSERT_TRUE(checking);
        adaptor.registerAccountForEditingLineItems(checking);
        adaptor.registerAccountForEditingLineItems(checking);
        adaptor.registerAccountForEditingLineItems(book.account(ORVCAccountClassExpenseCategory, "Food"));
        adaptor.registerAccountForEditingLineItems(nullptr);
        EXPECT_TRUE(checking->isEditingLineItems());
    });
    ASSERT_TRUE(adaptor.beginSyncChanges(book.engine, nullptr));
    EXPECT_TRUE(book.context->deferObtainingPermanentIDs());
    orv::Error error(QStringLiteral("stale"), 1);
    ASSERT_TRUE(adaptor.commitSyncChanges(book.engine, &error));
    EXPECT_TRUE(error.isNull()) << "success writes a nil error";
    EXPECT_FALSE(book.context->deferObtainingPermanentIDs());
    book.perform([&] {
        // Editing began once for two registrations, so the one end at commit is enough. A nested
        // count would leave the account still editing.
        EXPECT_FALSE(checking->isEditingLineItems()) << "an account registered twice is edited once";
        EXPECT_TRUE(checking->isFault()) << "refreshed to a fault";
        // The first commit used up the registration, so the account is registered again for the
        // refused commit.
        adaptor.registerAccountForEditingLineItems(checking);
        EXPECT_TRUE(book.account(ORVCAccountClassExpenseCategory, "Rent"));
    });

    // A failed commit keeps the deferral; the editing has already ended.
    ASSERT_TRUE(adaptor.beginSyncChanges(book.engine, nullptr));
    book.context->setReadonly(true);
    EXPECT_FALSE(adaptor.commitSyncChanges(book.engine, &error));
    EXPECT_EQ(error.code(), 513);
    // The batch is still open after the refusal, unlike `storeData` outside a batch, which resets
    // the deferral even when it fails.
    EXPECT_TRUE(book.context->deferObtainingPermanentIDs());
    book.perform([&] { EXPECT_FALSE(checking->isEditingLineItems()); });
    book.context->setReadonly(false);
}

// Runs the cache folder through its states in turn: copied over an existing link, left alone while
// the store is read-only, and removed once the source is empty. Each step builds on the files left
// by the one before.
TEST_F(SyncDataSourceAdaptor, TheCacheFolderIsCopiedIntoTheDocumentOrRemoved)
{
    auto& adaptor = *book.adaptor;
    QString hosted;
    orv::Error error;
    // The path is handed out inside the callback only, so it is copied to a local string that the
    // rest of the test can use.
    ASSERT_TRUE(book.dataStore->accessDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, true, &error,
                                                      [&](bool, const QUrl& url) { hosted = url.toLocalFile(); }));
    // Truncating matters for the second write, which has to replace "state one" completely.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // A file that cannot be opened reads as empty, so a missing copy fails the content checks
    // below without a separate test for existence.
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // The package's copy already holds a link the document brought along.
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(QStringLiteral("victim"));
    write(outsideFile, "untouched");
    ASSERT_TRUE(QDir().mkpath(hosted));
    // The link has the same name as the file about to be copied. A copy that opened the existing
    // path for writing would follow it and change the file outside.
    ASSERT_TRUE(QFile::link(outsideFile, hosted + QStringLiteral("/state.dat")));

    write(book.cacheFolder.filePath(QStringLiteral("state.dat")), "state one");
    // Every operation may come from an engine worker thread.
    bool ok = false;
    // Joined at once, so `ok` and `error` are complete before they are read and the captured
    // references stay valid for the thread.
    std::thread([&] { ok = adaptor.commitSyncCacheDirectory(book.engine, &error); }).join();
    ASSERT_TRUE(ok) << error.debugDescription().toStdString();
    EXPECT_EQ(read(hosted + QStringLiteral("/state.dat")), QByteArray("state one"));
    // The link itself was replaced by a regular file. The content check alone could not show this,
    // since reading through the link would give the same bytes.
    EXPECT_FALSE(QFileInfo(hosted + QStringLiteral("/state.dat")).isSymLink());
    EXPECT_EQ(read(outsideFile), QByteArray("untouched")) << "never written through a link";

    // A read-only store copies nothing.
    write(book.cacheFolder.filePath(QStringLiteral("state.dat")), "state two");
    // Here the data store is made read-only, not the context as in the tests of refused commits.
    // Copying nothing counts as success, and the earlier copy stays.
    book.dataStore->setReadonly(true);
    EXPECT_TRUE(adaptor.commitSyncCacheDirectory(book.engine, &error));
    book.dataStore->setReadonly(false);
    EXPECT_EQ(read(hosted + QStringLiteral("/state.dat")), QByteArray("state one"));

    // An empty cache folder removes the copy.
    ASSERT_TRUE(QFile::remove(book.cacheFolder.filePath(QStringLiteral("state.dat"))));
    EXPECT_TRUE(adaptor.commitSyncCacheDirectory(book.engine, &error));
    // The directory itself has to be gone, not just emptied.
    EXPECT_FALSE(QFileInfo::exists(hosted));
}

// Unlike the test before, the folder itself is the link and not a file inside it, so any file
// copied by name would land in the link's target.
TEST_F(SyncDataSourceAdaptor, ALinkInPlaceOfTheCacheFolderIsNeverWrittenThrough)
{
    QString hosted;
    orv::Error error;
    ASSERT_TRUE(book.dataStore->accessDirectoryAtPath(kORVCSyncDataSourceCacheDirectoryPath, true, &error,
                                                      [&](bool, const QUrl& url) { hosted = url.toLocalFile(); }));
    // The real folder has to go first, because a link cannot be created at a path that already
    // exists.
    ASSERT_TRUE(QDir(hosted).removeRecursively());
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), hosted));
    {
        // The surrounding braces close the file, and so flush it, before the adaptor copies the
        // folder.
        QFile state(book.cacheFolder.filePath(QStringLiteral("state.dat")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write("state");
    }
    // The data store refuses a folder name that leads out of the document; the copy fails with its
    // reason and nothing reaches the link's target.
    EXPECT_FALSE(book.adaptor->commitSyncCacheDirectory(book.engine, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "nothing was written into the link's target";
}

// The worker runs three calls in sequence, and the load depends on the store before it. Results go
// into locals that are checked after the join, which keeps the assertions on the test's own
// thread.
TEST_F(SyncDataSourceAdaptor, OperationsRunFromWorkerThreads)
{
    auto& adaptor = *book.adaptor;
    adaptor.localIDs = {QStringLiteral("A")};
    std::optional<QStringList> added;
    bool stored = false;
    std::optional<ORVCSyncEngineDataSource::RecordMap> loaded;
    std::thread([&] {
        added = adaptor.fetchSyncEntityIDsAddedAfterDate(book.engine, Plain, std::nullopt, nullptr);
        stored = adaptor.storeData(book.engine, {{QStringLiteral("A"), QByteArray("a")}}, Plain, nullptr);
        loaded = adaptor.loadDataForSyncEntityIDs(book.engine, {QStringLiteral("A")}, Plain, nullptr);
    }).join();
    EXPECT_EQ(added, QStringList{QStringLiteral("A")});
    EXPECT_TRUE(stored);
    EXPECT_EQ(loaded->value(QStringLiteral("A")), QByteArray("a"));
}

// Records version 1 for Plain and expects its handlers to be given that version together with 2,
// the version the types count as current.
TEST_F(SyncDataSourceAdaptor, ReprocessingPassesTheVersions)
{
    auto& adaptor = *book.adaptor;
    book.perform([&] { book.document->setLastSyncedVersionForEntityTypes(1, {Plain}); });
    EXPECT_TRUE(adaptor.shouldReprocessSyncEntitiesOfType(book.engine, Plain));
    // Probe has no reprocessing operations and Tag is not served. Both answer no, and neither adds
    // an entry to the recorded calls.
    EXPECT_FALSE(adaptor.shouldReprocessSyncEntitiesOfType(book.engine, Probe));
    EXPECT_FALSE(adaptor.shouldReprocessSyncEntitiesOfType(book.engine, QStringLiteral("Tag")));
    ASSERT_TRUE(adaptor.reprocessModelWithSyncEntities(book.engine, {std::make_shared<ORVCSyncAccountingTag>(QStringLiteral("A"))}, Plain,
                                                       std::nullopt, nullptr));
    // Both entries end in "1 2", so the question and the reprocessing see the same versions. There
    // is one "needs" entry only: reprocessing does not ask again.
    EXPECT_EQ(adaptor.calls, (QStringList{QStringLiteral("needs 1 2"), QStringLiteral("reprocess 1 1 2")}));
    // A type that is not served fails here even with no records to process, while post-processing
    // an empty list for Plain succeeds.
    EXPECT_FALSE(adaptor.reprocessModelWithSyncEntities(book.engine, {}, QStringLiteral("Tag"), std::nullopt, nullptr));
    EXPECT_TRUE(adaptor.postProcessModelWithSyncEntities(book.engine, {}, Plain, orv::Date(), nullptr));
}

} // namespace
