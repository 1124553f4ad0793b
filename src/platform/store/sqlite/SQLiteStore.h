#pragma once
// The SQLite store: opens (or creates) the file, keeps its metadata, reads rows for contexts
// and writes a save as one transaction.
//
// One writer connection, used only under the coordinator's lock (saves, batch deletes, key
// allocation, metadata, moving, checkpoints), and a pool of reader connections that take no
// lock: in WAL mode (from the first write of a session until close) a read sees the last
// commit before it started and never waits for a write.
// A store at the path ":memory:" lives in memory on its one connection; its reads then need the
// coordinator's lock (readsNeedWriterLock).

#include "platform/ORVPlatformExport.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreRow.h"
#include "platform/store/sqlite/BulkCheckpointer.h"
#include "platform/store/sqlite/FetchShapeCache.h"
#include "platform/store/sqlite/ReaderPool.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/StoreFileLock.h"
#include "platform/store/sqlite/StoreSchema.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orv {
class Decimal;
struct StoredValueFetch;
struct StoredValuePlan;
} // namespace orv

namespace orv::sqlite {

class AssignedKeys; // the keys a save hands its new objects (SQLiteStore.cpp)
struct SQLiteStoreValueRead; // how a values read reads one value (SQLiteStoreValues.cpp)

// The text a decimal is stored as (Decimal::toString's), written into `out`.
ORV_PLATFORM_TESTS_EXPORT void sqliteStoreWriteDecimalText(const Decimal& value, std::string& out);
// A stored decimal read back from its text: the same value Decimal::fromString reads.
ORV_PLATFORM_TESTS_EXPORT Decimal sqliteStoreReadDecimalText(QByteArrayView bytes);

class ORV_PLATFORM_EXPORT SQLiteStore : public PersistentStore {
public:
    SQLiteStore(const QUrl& url, const QVariantMap& options);
    ~SQLiteStore() override;

    [[nodiscard]] bool open(const ManagedObjectModelRef& model, Error* error);
    // Waits for running reads, writes everything into the main file, returns it to a rollback
    // journal and closes every connection: afterwards the file stands alone.
    void close();
    bool readsNeedWriterLock() const { return m_inMemory; }

    // Copies every committed change from the write-ahead log into the main file (and empties
    // the log), so that the main file alone holds the store, e.g. to copy it while no save runs.
    // Fails with the store busy when a read that started earlier is still running.
    [[nodiscard]] bool checkpoint(Error* error);

    // Writes a copy of the store as of now to a new file at `path`: one compact file in
    // rollback-journal mode. Reads a snapshot, so saves go on meanwhile.
    [[nodiscard]] bool copyTo(const QString& path, Error* error);

    // Every read on the calling thread between pin and unpin (nested pairs allowed) sees the
    // one snapshot taken at the outermost pin.
    [[nodiscard]] bool pinReadSnapshot(Error* error);
    void unpinReadSnapshot();
    quint32 storeNumber() const { return m_storeNumber; }

    // Reads the metadata of a store file without adding it anywhere.
    [[nodiscard]] static std::optional<QVariantMap> readMetadata(const QString& path, Error* error);

    // Whether a store with this metadata can take `model` by gaining tables alone: the store
    // lacks some of the model's entities, every entity it has is in the model unchanged, and
    // every entity it lacks belongs to a hierarchy it lacks whole, so the new rows go into
    // tables of their own and no existing table, index or row changes.
    static bool canAddEntitiesOfModel(const ManagedObjectModel& model, const QVariantMap& metadata);
    // A read-only store of such a file opens with the larger model too: the entities it lacks
    // read as empty (tables of each connection's own), and nothing is written to the file.
    //
    // Gives the store file at `path` the entities of `model` it lacks (see above) in one
    // transaction: their tables, join tables and indexes, entity numbers after the highest in
    // use, and the model's version hashes and identifiers in the metadata. Rows already there
    // are not touched. The file then opens with `model` as a store made with it does. A store
    // that lacks nothing is left as it is; one that cannot take the model this way, or any
    // failed write, changes nothing and answers the error.
    [[nodiscard]] static bool addEntitiesOfModel(const ManagedObjectModelRef& model, const QString& path, Error* error);

    // Read without the coordinator's lock; changed under it.
    QVariantMap metadata() const
    {
        std::lock_guard lock(m_metadataMutex);
        return m_metadata;
    }
    // Kept in memory and written with the next save.
    void setMetadata(const QVariantMap& metadata)
    {
        std::lock_guard lock(m_metadataMutex);
        m_metadata = metadata;
        m_metadataChanged = true;
    }
    // Writes the metadata in a transaction of its own.
    [[nodiscard]] bool saveMetadata(Error* error);

    // Moves the open store to another file: the connection is reopened there (the file must exist).
    [[nodiscard]] bool relocate(const QUrl& url, Error* error);

    [[nodiscard]] std::optional<StoreRow> readRow(const ManagedObjectID& id, Error* error);
    // The rows of those keys (of any tables) that exist.
    [[nodiscard]] std::optional<QList<StoreRow>> readRows(const QList<ManagedObjectID>& ids, Error* error);
    [[nodiscard]] std::optional<QList<ManagedObjectID>> readRelated(const ManagedObjectID& id, const RelationshipDescription& relationship,
                                                                    Error* error);
    // The destinations of one to-many for many owners (keys of this store), by owner, in reads
    // of a bounded number of keys each; owners without destinations are left out.
    [[nodiscard]] std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>>
    readRelatedOfMany(const QList<ManagedObjectID>& owners, const RelationshipDescription& relationship, Error* error);
    // The rows of the destinations of the owner's to-many: one read on the inverse's foreign key
    // where there is one, else the keys and then the rows in one read transaction.
    [[nodiscard]] std::optional<QList<StoreRow>> readRelatedRows(const ManagedObjectID& owner, const RelationshipDescription& relationship,
                                                                 Error* error);
    [[nodiscard]] std::optional<FetchedRows> fetchRows(const FetchPlan& plan, Error* error);
    // The same reads handing each row to a receiver as the statement yields it, its values
    // decoded straight into the vector the receiver hands out (see StoreRowReceiver). The fetch
    // answers whether the rows still need filtering; it always reads values.
    [[nodiscard]] std::optional<bool> fetchRowsInto(const FetchPlan& plan, StoreRowReceiver& receiver, Error* error);
    [[nodiscard]] bool readRowsInto(const QList<ManagedObjectID>& ids, StoreRowReceiver& receiver, Error* error);
    // `limit` (above 0): at most that many rows, where the members are a foreign key.
    [[nodiscard]] bool readRelatedRowsInto(const ManagedObjectID& owner, const RelationshipDescription& relationship,
                                           StoreRowReceiver& receiver, Error* error, qsizetype limit = 0);
    [[nodiscard]] std::optional<qint64> countRows(const FetchPlan& plan, Error* error);
    // Plain values of the plan's rows (SQLiteStoreValues.cpp); not answerable when SQL cannot
    // decide the predicate whole.
    [[nodiscard]] StoredValueFetch fetchValues(const StoredValuePlan& plan, Error* error);

    // Reserves `count` keys of the entity's table; returns the first.
    [[nodiscard]] std::optional<qint64> allocateKeys(const EntityDescription* entity, qint64 count, Error* error);
    // Writes the changes in one transaction. Temporary ids in the changes are given permanent
    // ones (handed out in `assigned`); on failure nothing is written and nothing assigned.
    [[nodiscard]] bool save(const ChangeSet& changes, TemporaryIDRenaming* assigned, Error* error);
    // Gives back the clean pages the writer and the idle readers keep cached. The writer's cache
    // may grow large for one big save; a long run of small saves (a sync's batches) would
    // otherwise keep every page it ever touched.
    void releaseCachedMemory();
    // The bytes the writer's and the idle readers' page caches hold.
    [[nodiscard]] qint64 cachedMemory() const;
    // Keeps `count` reader connections open and idle with the schema read (see
    // PersistentStoreCoordinator::prepareReaders).
    void prepareReaders(size_t count);
    // A run of many small saves in a row (see PersistentStoreCoordinator::beginBulkWriting): the
    // log is checkpointed on a thread of the store's own every bulkCheckpointPages pages, and by
    // the writer only once the log reaches bulkLogLimitPages (so that it starts again from its
    // beginning); SQLite's automatic checkpoint makes the writer copy and sync after every 1,000
    // pages. The end stops
    // the thread, gives the writer its automatic checkpoint back and checkpoints what is left.
    void setBulkWriting(bool bulk);
    bool isBulkWriting() const { return m_bulkWriting; }
    // Copies what the log holds into the file as far as no reader needs it; never waits.
    void checkpointPassively();
    static constexpr int bulkCheckpointPages = 8000; // 32 MB of 4 KB pages, half the log's size limit
    static constexpr int bulkLogLimitPages = 32000; // 128 MB
    // The two halves of a save, for saving into several stores at once: writeChanges leaves its
    // transaction open (rolled back already when it fails); then exactly one of commitChanges
    // (rolls back when the commit fails) or rollbackChanges.
    [[nodiscard]] bool writeChanges(const ChangeSet& changes, TemporaryIDRenaming* assigned, Error* error);
    [[nodiscard]] bool commitChanges(Error* error);
    void rollbackChanges();
    // Deletes rows directly (keys of the entity's table); delete rules are applied in SQL.
    [[nodiscard]] std::optional<QList<ManagedObjectID>> deleteRows(const QList<ManagedObjectID>& ids, Error* error);

    // How many fetch statements stores have written in this process (fetches the cache of fetch
    // shapes did not answer): tests check that repeated fetches of one shape write none.
    static quint64 predicatesCompiled();
    // How many inserted objects make a first save of a new store one written in place
    // (10,000); tests lower it.
    static void setObjectsOfAFirstSaveWrittenInPlaceForTesting(qsizetype objects);

    ManagedObjectID permanentID(const EntityDescription* entity, qint64 key) const
    {
        return ManagedObjectID::makePermanent(entity, m_storeNumber, key);
    }

private:
    // The count of a plan that counts its rows (StoredValuePlan::countsRows), over the predicate's
    // tables and conditions (SQLiteStoreValues.cpp).
    [[nodiscard]] StoredValueFetch countValues(const StoredValuePlan& plan, const QString& from, const QStringList& conditions,
                                               const QVariantList& bindings, Error* error);
    // The count of a plan asking the members of one owner through a to-one whose inverse the
    // store counts, read from the kept count; nullopt where the general count must answer (no
    // count kept for it, or none in the file yet) (SQLiteStoreValues.cpp).
    [[nodiscard]] std::optional<StoredValueFetch> countKeptMembers(const StoredValuePlan& plan, Error* error);
    // Which of the schema's count tables the file holds (read at open).
    void findKeptCounts();
    // Before the first write of a session: adds the count tables the file lacks (made before they
    // were kept), filled from the rows, in a transaction of their own. Failing leaves them out:
    // counts are then made from the rows, as before.
    void keepMissingCounts();
    // The plan's last row of each owner (SQLiteStoreValues.cpp).
    [[nodiscard]] StoredValueFetch fetchLastValuesOfOwners(const StoredValuePlan& plan, Error* error);
    // Runs `body` on a reader connection (the thread's pinned one if any), inside one read
    // transaction when `transaction` is set.
    [[nodiscard]] bool read(Error* error, bool transaction, const std::function<bool(Connection&)>& body);
    // What `body` answers, read as above; empty when the read itself could not be made.
    template <typename Body>
    [[nodiscard]] auto readResult(Error* error, bool transaction, Body&& body) -> decltype(body(std::declval<Connection&>()))
    {
        decltype(body(std::declval<Connection&>())) result;
        if (!read(error, transaction, [&](Connection& connection) {
                result = body(connection);
                return true;
            }))
            return std::nullopt;
        return result;
    }
    [[nodiscard]] std::unique_ptr<Connection> openReader(Error* error);
    [[nodiscard]] std::optional<StoreRow> readRowWith(Connection& connection, const ManagedObjectID& id, Error* error);
    [[nodiscard]] std::optional<QList<StoreRow>> readRowsWith(Connection& connection, const QList<ManagedObjectID>& ids, Error* error);
    [[nodiscard]] std::optional<FetchedRows> fetchRowsWith(Connection& connection, const FetchPlan& plan, Error* error);
    // A fetch plan's statement, bound and ready to step, with how to read its rows.
    struct PreparedFetch {
        Statement* statement = nullptr;
        const Table* table = nullptr;
        bool keysOnly = false;
        bool singleEntityTable = false;
        bool needsFiltering = false;
    };
    // The plan's statement from the cache of fetch shapes, or written (and taught to the cache).
    [[nodiscard]] std::optional<PreparedFetch> prepareFetch(Connection& connection, const FetchPlan& plan, Error* error);
    // Compiles the plan's predicate and writes its statement; `bindings` gets its parameters.
    [[nodiscard]] bool writeFetchStatement(const FetchPlan& plan, FetchStatement* statement, QVariantList* bindings, Error* error) const;
    using RowStep = std::function<void(Statement&, const Table&, const EntityDescription*)>;
    // Steps through the rows of the keys (in reads of a bounded number of keys), calling
    // `onRow` with each row's statement, table and concrete entity.
    [[nodiscard]] bool stepRowsOfKeys(Connection& connection, const QList<ManagedObjectID>& ids, Error* error, const RowStep& onRow);
    [[nodiscard]] bool stepRelatedRows(const ManagedObjectID& owner, const RelationshipDescription& relationship, Error* error,
                                       const RowStep& onRow, qsizetype limit = 0);
    bool readsRowsInOneStatement(const QList<ManagedObjectID>& ids) const;
    [[nodiscard]] std::optional<QList<ManagedObjectID>> readRelatedWith(Connection& connection, const ManagedObjectID& id,
                                                                        const RelationshipDescription& relationship, Error* error);
    bool callerChoseJournalMode() const;
    bool currentJournalModeIsWal();
    bool switchToWriteAheadLog();
    [[nodiscard]] bool beginWrite(Error* error);
    // Whether a save is written with the rollback journal instead of switching to the
    // write-ahead log first (see the .cpp).
    bool writesInPlace(const ChangeSet& changes);
    [[nodiscard]] bool reopenConnection(const QString& path, Error* error);
    [[nodiscard]] bool applyPragmas(Connection& connection, bool reader, Error* error);
    [[nodiscard]] bool showMissingEntitiesAsEmpty(Error* error);
    [[nodiscard]] bool createEmptyTables(Connection& connection, Error* error);
    [[nodiscard]] bool createSchema(Error* error);
    [[nodiscard]] bool loadSchema(Error* error);
    [[nodiscard]] bool writeMetadata(Error* error);
    QString selectColumns(const Table& table, const QString& alias = {}) const;
    QString relatedRowsSql(const RelationshipDescription& relationship, qsizetype limit) const;
    // LEFT JOINs for sort keys through to-one relationships, and the ORDER BY terms of the plan.
    QString sortJoins(const FetchPlan& plan, QStringList* order) const;
    StoreRow rowFromStatement(Statement& statement, const Table& table, const EntityDescription* entity) const;
    // The entity's values from the statement's row (nil where the column is NULL), replacing
    // what `values` held.
    void decodeValues(Statement& statement, const Table& table, const EntityDescription* entity, std::vector<QVariant>& values) const;
    // Hands the statement's row to the receiver; false when it passed the row by.
    bool handRow(Statement& statement, const Table& table, const EntityDescription* entity, StoreRowReceiver& receiver) const;
    QVariant valueFromColumn(Statement& statement, int column, const Column& info) const;
    // A value of a values read from its column (and the entity number after it), as `read` says
    // (SQLiteStoreValues.cpp).
    QVariant storedValue(Statement& statement, int column, const SQLiteStoreValueRead& read) const;
    // A column known not to be NULL, as the attribute's value.
    QVariant valueFromColumn(Statement& statement, int column, const AttributeDescription& attribute) const;
    // Binds an attribute's value for a write (the writer's statements only: text is bound in place).
    [[nodiscard]] bool bindValue(Statement& statement, int parameter, const AttributeDescription& attribute, const QVariant& value,
                                 Error* error);
    void bindWrittenText(Statement& statement, int parameter, QStringView text);
    std::string& writtenTextBuffer(int parameter);
    std::vector<bool> columnsToWrite(const ObjectChange& change, bool everyValue) const;
    const QString& writeStatement(const Table& table, int kind, const std::vector<bool>& written);
    [[nodiscard]] Statement* insertStatementFor(const Table& table, Error* error);
    [[nodiscard]] bool writeObject(const ObjectChange& change, bool insert, bool overwrite, const AssignedKeys& assigned, Error* error);
    [[nodiscard]] bool writeJoinRows(const ObjectChange& change, bool insert, const AssignedKeys& assigned, Error* error);
    [[nodiscard]] bool deleteRow(const ManagedObjectID& id, Error* error);
    const QStringList& referenceCleanupsFor(const EntityDescription* entity);
    [[nodiscard]] bool clearReferencesTo(const ManagedObjectID& id, Error* error);

    Connection m_connection; // the writer (for a read-only store: the connection that loaded the schema)
    ReaderPool m_readers;
    StoreFileLock m_lock;
    bool m_inMemory = false;
    bool m_usesWriteAheadLog = false;
    bool m_bulkWriting = false;
    std::unique_ptr<BulkCheckpointer> m_bulkCheckpointer; // while bulk writing a log
    void startBulkCheckpointer();
    bool m_writingInPlace = false; // the save under way is written with the rollback journal
    StoreSchema m_schema;
    // By the schema's count tables: the file holds it. Readers on any thread read it; it only
    // ever turns true, after the commit that adds the table.
    std::unique_ptr<std::atomic<bool>[]> m_countKept;
    bool m_missingCountsChecked = false; // the writer's
    // Read-only: empty tables of the model's entities the file lacks, made on every connection.
    QStringList m_emptyTableStatements;
    mutable std::mutex m_metadataMutex;
    QVariantMap m_metadata;
    bool m_metadataChanged = false;
    quint32 m_storeNumber = 0;
    QHash<const EntityDescription*, QStringList> m_referenceCleanups;
    QHash<QByteArray, QString> m_writeStatements; // see writeStatement
    struct CachedInsert {
        QString sql;
        Statement* statement = nullptr;
        quint64 evictions = 0; // the connection's evictions when it was prepared
    };
    QHash<const Table*, CachedInsert> m_insertStatements; // for the save under way (see insertStatementFor)
    std::vector<std::unique_ptr<std::string>> m_writtenText; // per parameter, each where it was made (see bindWrittenText)
    FetchShapeCache m_fetchShapes;
    // The text of the read of a to-many's member rows on their foreign key, by relationship and
    // limit (see relatedRowsSql): a fault of a few members spent a sixth of its time writing it.
    mutable std::mutex m_relatedRowsSqlMutex;
    mutable QHash<QPair<const RelationshipDescription*, qsizetype>, QString> m_relatedRowsSql;
    // By table: keys reserved in the file and not handed out yet (see allocateKeys).
    struct ReservedKeys {
        qint64 next = 0;
        qint64 end = 0;
    };
    QHash<QString, ReservedKeys> m_reservedKeys;
};

} // namespace orv::sqlite
