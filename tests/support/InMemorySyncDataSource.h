#pragma once
// A sync engine data source over a small in-memory model, for the engine's tests: per entity
// type, entities with creation and local-modification dates, deletion marks and stored records.
//
// Every commit of model changes and every commit of the cache folder takes a "durable" snapshot
// of the model, the stored records and the cache folder's files. A test that makes the data
// source fail at some point (a crash there) restores the snapshot and starts a new run from
// exactly what the document would hold after a relaunch. The snapshot of the model and the
// records is brought up to date with what changed since the last one, so a commit costs what
// it commits, as a document's save does (the benchmarks push and pull tens of thousands).
//
// Entities applied by the engine take no local-modification date: only the test's own edits
// count as local changes. Header-only, so the test support library needs no sync library.

#include "SyncServices/Engine/ORVCSyncEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>

#include <functional>

namespace orvtest {

class InMemorySyncDataSource : public ORVCSyncEngineDataSource {
public:
    struct Item {
        ORVCSyncEntityRef entity; // null once deleted locally
        orv::Date created;
        std::optional<orv::Date> modified; // local edits only
        bool deleted = false;
    };
    struct Snapshot {
        QMap<QString, QMap<QString, Item>> items; // type → id → item
        QMap<QString, QMap<QString, QByteArray>> records; // type → id → stored record
        QMap<QString, QByteArray> cacheFiles; // relative path → bytes
    };
    // Called at named points ("commitSyncChanges", "commitSyncCacheDirectory", "postProcess", ...)
    // before the operation takes effect; answering true makes it fail without effect. A crash is
    // an interruption that answers true from some point on.
    using Interruption = std::function<bool(const QString& point)>;

    explicit InMemorySyncDataSource(QString cacheDirectory) : m_cacheDirectory(std::move(cacheDirectory)) {}

    // ---- The test's side ----
    // Adds or edits an entity locally (a copy is kept), stamped with a fresh local date.
    void putLocal(const ORVCSyncEntity& entity)
    {
        QMutexLocker locker(&m_mutex);
        Item& item = changedItem(entity.entityTypeName(), entity.uniqueID());
        const orv::Date now = nextDate();
        if (!item.entity && !item.deleted)
            item.created = now;
        else
            item.modified = now;
        item.entity = std::dynamic_pointer_cast<ORVCSyncEntity>(entity.copy());
        item.deleted = false;
    }
    // Deletes an entity locally; one never synced is simply gone.
    void deleteLocal(const QString& type, const QString& entityID)
    {
        QMutexLocker locker(&m_mutex);
        if (!m_live.records.value(type).contains(entityID)) {
            removeItem(type, entityID);
            return;
        }
        Item& item = changedItem(type, entityID);
        item.entity.reset();
        item.deleted = true;
    }
    // The document is saved with the test's edits (they survive a crash of a later run).
    void saveLocalEdits()
    {
        QMutexLocker locker(&m_mutex);
        takeDurableModel();
    }
    ORVCSyncEntityRef entity(const QString& type, const QString& entityID) const
    {
        QMutexLocker locker(&m_mutex);
        const Item item = m_live.items.value(type).value(entityID);
        return item.entity;
    }
    QStringList entityIDs(const QString& type) const
    {
        QMutexLocker locker(&m_mutex);
        QStringList ids;
        const auto items = m_live.items.value(type);
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it.value().entity)
                ids.append(it.key());
        return ids;
    }
    std::optional<QByteArray> storedRecord(const QString& type, const QString& entityID) const
    {
        QMutexLocker locker(&m_mutex);
        const auto records = m_live.records.value(type);
        if (!records.contains(entityID))
            return std::nullopt;
        return records.value(entityID);
    }
    // The model's entities of a type as compact XML (id → text), for comparing two models.
    QMap<QString, QString> modelXML(const QString& type) const
    {
        QMap<QString, QString> xml;
        for (const QString& entityID : entityIDs(type))
            xml.insert(entityID, QString::fromUtf8(entity(type, entityID)->writeXMLDataPretty(false, false, nullptr)));
        return xml;
    }
    // The stored records of a type as XML (id → text).
    QMap<QString, QString> recordXML(const QString& type) const
    {
        QMutexLocker locker(&m_mutex);
        QMap<QString, QString> xml;
        const auto records = m_live.records.value(type);
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            const ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(it.value(), nullptr);
            xml.insert(it.key(),
                       entity ? QString::fromUtf8(entity->writeXMLDataPretty(false, false, nullptr)) : QStringLiteral("<unreadable>"));
        }
        return xml;
    }

    void setInterruption(Interruption interruption)
    {
        QMutexLocker locker(&m_mutex);
        m_interruption = std::move(interruption);
    }
    // Types whose applied entities the data source names for post-processing.
    void setPostProcessTypes(const QStringList& types)
    {
        QMutexLocker locker(&m_mutex);
        m_postProcessTypes = types;
    }
    // Every call made, as "operation type count" lines, for assertions.
    QStringList calls() const
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    void clearCalls()
    {
        QMutexLocker locker(&m_mutex);
        m_calls.clear();
    }
    // Sizes of the batches handed to updateModelWithSyncEntities, per call.
    QList<qsizetype> appliedBatchSizes() const
    {
        QMutexLocker locker(&m_mutex);
        return m_appliedBatchSizes;
    }
    // The ids handed to storeData, in order, since the last clear.
    QStringList storedRecordIDs() const
    {
        QMutexLocker locker(&m_mutex);
        return m_storedRecordIDs;
    }
    void clearStoredRecordIDs()
    {
        QMutexLocker locker(&m_mutex);
        m_storedRecordIDs.clear();
    }
    // The entities re-applied by reprocessing, per batch.
    QList<qsizetype> reprocessedBatchSizes() const
    {
        QMutexLocker locker(&m_mutex);
        return m_reprocessedBatchSizes;
    }
    void setReprocessTypes(const QStringList& types)
    {
        QMutexLocker locker(&m_mutex);
        m_reprocessTypes = types;
    }
    // Stores a record as is (a stored record for reprocessing, or an unreadable one).
    void putStoredRecord(const QString& type, const QString& entityID, const QByteArray& record)
    {
        QMutexLocker locker(&m_mutex);
        changedRecord(type, entityID) = record;
    }

    // The state a crash would leave: the model and records of the last commit, the cache folder
    // of the last cache commit.
    Snapshot durable() const
    {
        QMutexLocker locker(&m_mutex);
        return m_durable;
    }
    void restoreDurable()
    {
        QMutexLocker locker(&m_mutex);
        m_live = m_durable;
        m_changedItems.clear();
        m_changedRecords.clear();
        QDir(m_cacheDirectory).removeRecursively();
        QDir().mkpath(m_cacheDirectory);
        for (auto it = m_durable.cacheFiles.cbegin(); it != m_durable.cacheFiles.cend(); ++it) {
            const QString path = QDir(m_cacheDirectory).filePath(it.key());
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(it.value());
        }
    }

    // ---- The engine's side ----
    std::optional<QStringList> fetchSyncEntityIDsAddedAfterDate(ORVCSyncEngine&, const QString& type, const OptionalDate& date,
                                                                orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("fetchAdded"), error))
            return std::nullopt;
        QStringList ids;
        const auto items = m_live.items.value(type);
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it.value().entity && (!date || it.value().created > *date))
                ids.append(it.key());
        return ids;
    }
    std::optional<QStringList> fetchSyncEntityIDsModifiedAfterDate(ORVCSyncEngine&, const QString& type, const OptionalDate& date,
                                                                   orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("fetchModified"), error))
            return std::nullopt;
        QStringList ids;
        if (!date)
            return ids;
        const auto items = m_live.items.value(type);
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it.value().entity && it.value().modified && *it.value().modified > *date && !(it.value().created > *date))
                ids.append(it.key());
        return ids;
    }
    std::optional<QStringList> fetchSyncEntityIDsDeletedAfterDate(ORVCSyncEngine&, const QString& type, const OptionalDate&,
                                                                  orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("fetchDeleted"), error))
            return std::nullopt;
        QStringList ids;
        const auto items = m_live.items.value(type);
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it.value().deleted)
                ids.append(it.key());
        return ids;
    }
    std::optional<EntityMap> fetchSyncEntitiesWithIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type,
                                                      orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("fetchEntities"), error))
            return std::nullopt;
        EntityMap entities;
        const auto items = m_live.items.value(type);
        for (const QString& entityID : entityIDs)
            if (const ORVCSyncEntityRef entity = items.value(entityID).entity)
                entities.insert(entityID, std::dynamic_pointer_cast<ORVCSyncEntity>(entity->copy()));
        return entities;
    }
    bool updateModelWithSyncEntities(ORVCSyncEngine&, const Entities& entities, const QString& type, bool create, const orv::Date&,
                                     QStringList* updated, QStringList* postProcess, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("updateModel"), error))
            return false;
        m_calls.append(
            QStringLiteral("update %1 %2 %3").arg(type, create ? QStringLiteral("create") : QStringLiteral("modify")).arg(entities.size()));
        m_appliedBatchSizes.append(entities.size());
        QStringList ids;
        for (const ORVCSyncEntityRef& entity : entities) {
            Item& item = changedItem(type, entity->uniqueID());
            // Entities from the service are no local additions: they never count as created after a date.
            if (!item.entity && !item.deleted)
                item.created = orv::Date::distantPast();
            item.entity = std::dynamic_pointer_cast<ORVCSyncEntity>(entity->copy());
            item.deleted = false;
            ids.append(entity->uniqueID());
        }
        *updated = ids;
        *postProcess = m_postProcessTypes.contains(type) ? ids : QStringList();
        return true;
    }
    bool postProcessModelWithSyncEntities(ORVCSyncEngine&, const Entities& entities, const QString& type, const orv::Date&,
                                          orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("postProcess"), error))
            return false;
        m_calls.append(QStringLiteral("postProcess %1 %2").arg(type).arg(entities.size()));
        return true;
    }
    bool deleteModelForSyncEntitiesWithIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type, const orv::Date&,
                                           QStringList* rejected, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("delete"), error))
            return false;
        m_calls.append(QStringLiteral("delete %1 %2").arg(type).arg(entityIDs.size()));
        QStringList refused;
        for (const QString& entityID : entityIDs) {
            if (m_refusedDeletions.contains(entityID)) {
                refused.append(entityID);
                continue;
            }
            removeItem(type, entityID);
        }
        *rejected = refused;
        return true;
    }
    bool reprocessModelWithSyncEntities(ORVCSyncEngine&, const Entities& entities, const QString& type, const OptionalDate&,
                                        orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("reprocess"), error))
            return false;
        m_calls.append(QStringLiteral("reprocess %1 %2").arg(type).arg(entities.size()));
        m_reprocessedBatchSizes.append(entities.size());
        return true;
    }
    bool beginSyncChanges(ORVCSyncEngine&, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        m_calls.append(QStringLiteral("begin"));
        return !interrupted(QStringLiteral("beginSyncChanges"), error);
    }
    bool commitSyncChanges(ORVCSyncEngine&, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("commitSyncChanges"), error))
            return false;
        m_calls.append(QStringLiteral("commit"));
        takeDurableModel();
        return true;
    }
    // The processing's brackets do nothing here but can be interrupted (and so observed).
    bool willApplySyncChanges(ORVCSyncEngine&, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        return !interrupted(QStringLiteral("willApplySyncChanges"), error);
    }
    bool willFinishSyncChanges(ORVCSyncEngine&, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        return !interrupted(QStringLiteral("willFinishSyncChanges"), error);
    }
    bool commitSyncCacheDirectory(ORVCSyncEngine&, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("commitSyncCacheDirectory"), error))
            return false;
        // What reaches the document: the model, the records and the folder as they are now.
        takeDurableModel();
        m_durable.cacheFiles = readCacheFiles();
        return true;
    }
    bool storeData(ORVCSyncEngine&, const RecordMap& records, const QString& type, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("storeData"), error))
            return false;
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            changedRecord(type, it.key()) = it.value();
            m_storedRecordIDs.append(it.key());
        }
        return true;
    }
    bool removeDataForSyncEntityIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type, orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("removeData"), error))
            return false;
        for (const QString& entityID : entityIDs) {
            removeRecord(type, entityID);
            if (m_live.items.value(type).value(entityID).deleted)
                removeItem(type, entityID);
        }
        return true;
    }
    std::optional<RecordMap> loadDataForSyncEntityIDs(ORVCSyncEngine&, const QStringList& entityIDs, const QString& type,
                                                      orv::Error* error) override
    {
        QMutexLocker locker(&m_mutex);
        if (interrupted(QStringLiteral("loadData"), error))
            return std::nullopt;
        RecordMap records;
        const auto stored = m_live.records.value(type);
        for (const QString& entityID : entityIDs)
            if (stored.contains(entityID))
                records.insert(entityID, stored.value(entityID));
        return records;
    }
    bool shouldReprocessSyncEntitiesOfType(ORVCSyncEngine&, const QString& type) override
    {
        QMutexLocker locker(&m_mutex);
        return m_reprocessTypes.contains(type);
    }
    void loadDataInBatchSize(ORVCSyncEngine&, int batchSize, const QString& type, const RecordBatchHandler& handler) override
    {
        QMap<QString, QByteArray> stored;
        {
            QMutexLocker locker(&m_mutex);
            stored = m_live.records.value(type);
        }
        RecordMap batch;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            batch.insert(it.key(), it.value());
            if (batch.size() == batchSize) {
                handler(batch);
                batch.clear();
            }
        }
        if (!batch.isEmpty())
            handler(batch);
    }

    // IDs whose deletion the model refuses.
    void refuseDeletionOf(const QStringList& entityIDs)
    {
        QMutexLocker locker(&m_mutex);
        m_refusedDeletions = entityIDs;
    }

private:
    using Key = QPair<QString, QString>; // type, id

    // Every change of the live model and records goes through these, which note what the next
    // durable snapshot has to take.
    Item& changedItem(const QString& type, const QString& entityID)
    {
        m_changedItems.insert(Key(type, entityID));
        return m_live.items[type][entityID];
    }
    void removeItem(const QString& type, const QString& entityID)
    {
        m_changedItems.insert(Key(type, entityID));
        m_live.items[type].remove(entityID);
    }
    QByteArray& changedRecord(const QString& type, const QString& entityID)
    {
        m_changedRecords.insert(Key(type, entityID));
        return m_live.records[type][entityID];
    }
    void removeRecord(const QString& type, const QString& entityID)
    {
        m_changedRecords.insert(Key(type, entityID));
        m_live.records[type].remove(entityID);
    }
    // The durable model and records become the live ones: only the entries changed since the
    // last snapshot are copied over (or removed).
    template <typename Value>
    static void takeChanged(QMap<QString, QMap<QString, Value>>& durable, const QMap<QString, QMap<QString, Value>>& live,
                            QSet<Key>& changed)
    {
        for (const Key& key : std::as_const(changed)) {
            bool present = false;
            if (const auto type = live.constFind(key.first); type != live.cend()) {
                if (const auto entry = type->constFind(key.second); entry != type->cend()) {
                    durable[key.first][key.second] = *entry;
                    present = true;
                }
            }
            const auto kept = present ? durable.end() : durable.find(key.first);
            if (kept != durable.end())
                kept->remove(key.second);
        }
        changed.clear();
    }
    void takeDurableModel()
    {
        takeChanged(m_durable.items, m_live.items, m_changedItems);
        takeChanged(m_durable.records, m_live.records, m_changedRecords);
    }

    bool interrupted(const QString& point, orv::Error* error)
    {
        if (!m_interruption || !m_interruption(point))
            return false;
        orv::setError(error, orv::Error::make(QStringLiteral("InMemorySyncDataSource"), 1, QStringLiteral("Interrupted at %1").arg(point)));
        return true;
    }
    // A local date later than every earlier one, so that edits right after a sync count as after it.
    orv::Date nextDate()
    {
        orv::Date now = orvcSyncEngineCurrentDate();
        if (!(now > m_lastDate))
            now = m_lastDate.addingTimeInterval(1e-6);
        m_lastDate = now;
        return now;
    }
    QMap<QString, QByteArray> readCacheFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(m_cacheDirectory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(QDir(m_cacheDirectory).relativeFilePath(path), file.readAll());
        }
        return files;
    }

    const QString m_cacheDirectory;
    mutable QMutex m_mutex;
    Snapshot m_live;
    Snapshot m_durable;
    QSet<Key> m_changedItems;
    QSet<Key> m_changedRecords;
    Interruption m_interruption;
    QStringList m_postProcessTypes;
    QStringList m_reprocessTypes;
    QStringList m_refusedDeletions;
    QStringList m_calls;
    QList<qsizetype> m_appliedBatchSizes;
    QStringList m_storedRecordIDs;
    QList<qsizetype> m_reprocessedBatchSizes;
    orv::Date m_lastDate;
};

} // namespace orvtest
