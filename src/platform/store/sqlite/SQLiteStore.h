#pragma once
// The SQLite store: opens (or creates) the file, keeps its metadata, reads rows for contexts
// and writes a save as one transaction. Used only under the coordinator's lock.

#include "platform/store/PersistentStore.h"
#include "platform/store/StoreRow.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/StoreFileLock.h"
#include "platform/store/sqlite/StoreSchema.h"

#include <QHash>

namespace orv::sqlite {

class SQLiteStore : public PersistentStore {
public:
    SQLiteStore(const QUrl& url, const QVariantMap& options);
    ~SQLiteStore() override;

    bool open(const ManagedObjectModelRef& model, Error* error);
    void close();
    quint32 storeNumber() const { return m_storeNumber; }

    // Reads the metadata of a store file without adding it anywhere.
    static std::optional<QVariantMap> readMetadata(const QString& path, Error* error);

    const QVariantMap& metadata() const { return m_metadata; }
    // Kept in memory and written with the next save.
    void setMetadata(const QVariantMap& metadata) { m_metadata = metadata; m_metadataChanged = true; }
    // Writes the metadata in a transaction of its own.
    bool saveMetadata(Error* error);

    // Moves the open store to another file: the connection is reopened there (the file must exist).
    bool relocate(const QUrl& url, Error* error);

    std::optional<StoreRow> readRow(const ManagedObjectID& id, Error* error);
    // The rows of those keys (of any tables) that exist.
    std::optional<QList<StoreRow>> readRows(const QList<ManagedObjectID>& ids, Error* error);
    std::optional<QList<ManagedObjectID>> readRelated(const ManagedObjectID& id, const RelationshipDescription& relationship, Error* error);
    // The destinations of one to-many for many owners (keys of this store), by owner, in reads
    // of a bounded number of keys each; owners without destinations are left out.
    std::optional<QHash<ManagedObjectID, QList<ManagedObjectID>>> readRelatedOfMany(const QList<ManagedObjectID>& owners,
                                                                                    const RelationshipDescription& relationship,
                                                                                    Error* error);
    std::optional<FetchedRows> fetchRows(const FetchPlan& plan, Error* error);
    std::optional<qint64> countRows(const FetchPlan& plan, Error* error);

    // Reserves `count` keys of the entity's table; returns the first.
    std::optional<qint64> allocateKeys(const EntityDescription* entity, qint64 count, Error* error);
    // Writes the changes in one transaction. Temporary ids in the changes are given permanent
    // ones (handed out in `assigned`); on failure nothing is written and nothing assigned.
    bool save(const ChangeSet& changes, QHash<ManagedObjectID, ManagedObjectID>* assigned, Error* error);
    // The two halves of a save, for saving into several stores at once: writeChanges leaves its
    // transaction open (rolled back already when it fails); then exactly one of commitChanges
    // (rolls back when the commit fails) or rollbackChanges.
    bool writeChanges(const ChangeSet& changes, QHash<ManagedObjectID, ManagedObjectID>* assigned, Error* error);
    bool commitChanges(Error* error);
    void rollbackChanges();
    // Deletes rows directly (keys of the entity's table); delete rules are applied in SQL.
    std::optional<QList<ManagedObjectID>> deleteRows(const QList<ManagedObjectID>& ids, Error* error);

    ManagedObjectID permanentID(const EntityDescription* entity, qint64 key) const
    {
        return ManagedObjectID::makePermanent(entity, m_storeNumber, key);
    }

private:
    bool applyPragmas(Error* error);
    bool createSchema(Error* error);
    bool loadSchema(Error* error);
    bool writeMetadata(Error* error);
    QString selectColumns(const Table& table, const QString& alias = {}) const;
    // LEFT JOINs for sort keys through to-one relationships, and the ORDER BY terms of the plan.
    QString sortJoins(const FetchPlan& plan, QStringList* order) const;
    StoreRow rowFromStatement(Statement& statement, const Table& table, const EntityDescription* entity) const;
    QVariant valueFromColumn(Statement& statement, int column, const Column& info) const;
    bool bindValue(Statement& statement, int parameter, const AttributeDescription& attribute, const QVariant& value, Error* error) const;
    bool writeObject(const ObjectChange& change, bool insert, bool overwrite,
                     const QHash<ManagedObjectID, ManagedObjectID>& assigned, Error* error);
    bool writeJoinRows(const ObjectChange& change, const QHash<ManagedObjectID, ManagedObjectID>& assigned, Error* error);
    bool deleteRow(const ManagedObjectID& id, Error* error);
    qint64 keyOf(const ManagedObjectID& id, const QHash<ManagedObjectID, ManagedObjectID>& assigned) const;

    Connection m_connection;
    StoreFileLock m_lock;
    StoreSchema m_schema;
    QVariantMap m_metadata;
    bool m_metadataChanged = false;
    quint32 m_storeNumber = 0;
    QHash<QPair<QString, int>, QString> m_writeStatements; // (table, insert/overwrite/checked update) → SQL
};

} // namespace orv::sqlite
