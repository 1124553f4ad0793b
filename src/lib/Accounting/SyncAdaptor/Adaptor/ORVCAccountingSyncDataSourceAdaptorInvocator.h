#pragma once
// The dispatcher of one sync entity type: made once per adaptor and type, it binds the type's
// handler operations, found in the adaptor's registration table under the names their templates
// form with the type, and tells whether the type is mapped (its records' ids and the model's
// unique ids may differ, related by the identifier map). For a mapped type the record fetch,
// the update and the reprocessing bind the mapped forms, else the plain ones.
//
// The blocks hold the adaptor weakly: once it is gone, fetches answer null and the rest false,
// without calling anything. A type without the optional reprocessing operations is never
// reprocessed: needs-reprocess answers false, reprocess answers true and does nothing.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncHandlerMethods.h"

#include <functional>

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingSyncDataSourceAdaptorInvocator {
public:
    using Entities = ORVCAccountingSyncHandler::Entities;
    using EntityMap = ORVCAccountingSyncHandler::EntityMap;
    using OptionalDate = ORVCAccountingSyncHandler::OptionalDate;
    using Document = ORVCAccountingSyncDocumentRef;

    using FetchIDsBlock =
        std::function<std::optional<QStringList>(const Document&, const OptionalDate&, ORVCAccountingContext&, orv::Error*)>;
    using FetchRecordsBlock = std::function<std::optional<EntityMap>(const QStringList*, const ORVCAccountingSyncIDMap*, const Document&,
                                                                     ORVCAccountingContext&, orv::Error*)>;
    using UpdateBlock = std::function<bool(const Entities&, const ORVCAccountingSyncIDMap*, const Document&, bool, const orv::Date&,
                                           ORVCAccountingContext&, Entities*, QStringList*, orv::Error*)>;
    using NeedsReprocessBlock = std::function<bool(quint64, quint64, const Document&, ORVCAccountingContext&)>;
    using ReprocessBlock = std::function<bool(const Entities&, const ORVCAccountingSyncIDMap*, quint64, quint64, const Document&,
                                              const OptionalDate&, ORVCAccountingContext&, orv::Error*)>;
    using DeleteBlock =
        std::function<bool(const QStringList&, const Document&, const orv::Date&, ORVCAccountingContext&, QStringList*, orv::Error*)>;

    // Binds the type's operations from the table (the adaptor's own, see handlerTable()).
    ORVCAccountingSyncDataSourceAdaptorInvocator(const QString& entityType,
                                                 const std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>& target,
                                                 const ORVCAccountingSyncHandler::Table& table);

    const QString& entityType() const { return m_entityType; }
    bool isEntityMapped() const { return m_mapped; }

    std::optional<QStringList> fetchSyncEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                ORVCAccountingContext& context, orv::Error* error) const;
    std::optional<QStringList> fetchSyncEntityIDsModifiedAfterDate(const Document& document, const OptionalDate& date,
                                                                   ORVCAccountingContext& context, orv::Error* error) const;
    std::optional<EntityMap> fetchSyncEntitiesWithIDs(const QStringList& entityIDs, const Document& document,
                                                      ORVCAccountingContext& context, orv::Error* error) const;
    std::optional<EntityMap> fetchSyncEntitiesWithMappedIDs(const ORVCAccountingSyncIDMap& map, const Document& document,
                                                            ORVCAccountingContext& context, orv::Error* error) const;
    bool updateModelWithSyncEntities(const Entities& entities, const Document& document, bool create, const orv::Date& effectiveSyncDate,
                                     ORVCAccountingContext& context, Entities* updated, QStringList* postProcessIDs,
                                     orv::Error* error) const;
    bool updateModelWithSyncEntitiesUsingMap(const Entities& entities, const ORVCAccountingSyncIDMap& map, const Document& document,
                                             bool create, const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                             Entities* updated, QStringList* postProcessIDs, orv::Error* error) const;
    bool needsToReprocessModelWithSyncEntitiesFromVersion(quint64 fromVersion, quint64 toVersion, const Document& document,
                                                          ORVCAccountingContext& context) const;
    bool reprocessModelWithSyncEntities(const Entities& entities, quint64 fromVersion, quint64 toVersion, const Document& document,
                                        const OptionalDate& effectiveSyncDate, ORVCAccountingContext& context, orv::Error* error) const;
    bool reprocessModelWithSyncEntitiesUsingMap(const Entities& entities, quint64 fromVersion, quint64 toVersion,
                                                const ORVCAccountingSyncIDMap& map, const Document& document,
                                                const OptionalDate& effectiveSyncDate, ORVCAccountingContext& context,
                                                orv::Error* error) const;
    bool deleteModelForSyncEntityIDs(const QStringList& entityIDs, const Document& document, const orv::Date& effectiveSyncDate,
                                     ORVCAccountingContext& context, QStringList* rejectedIDs, orv::Error* error) const;

    // The bound blocks (empty where the handler has no such operation).
    const FetchIDsBlock& fetchAddedSyncEntityIDsBlock() const { return m_fetchAdded; }
    const FetchIDsBlock& fetchModifiedSyncEntityIDsBlock() const { return m_fetchModified; }
    const FetchRecordsBlock& fetchSyncEntitiesFromModelWithIDsBlock() const { return m_fetchRecords; }
    const UpdateBlock& updateModelWithSyncEntitiesBlock() const { return m_update; }
    const NeedsReprocessBlock& needsToReprocessModelBlock() const { return m_needsReprocess; }
    const ReprocessBlock& reprocessModelWithSyncEntitiesBlock() const { return m_reprocess; }
    const DeleteBlock& deleteModelForSyncEntitiesWithIDsBlock() const { return m_delete; }

private:
    const QString m_entityType;
    bool m_mapped = false;
    FetchIDsBlock m_fetchAdded;
    FetchIDsBlock m_fetchModified;
    FetchRecordsBlock m_fetchRecords;
    UpdateBlock m_update;
    NeedsReprocessBlock m_needsReprocess;
    ReprocessBlock m_reprocess;
    DeleteBlock m_delete;
};

using ORVCAccountingSyncDataSourceAdaptorInvocatorRef = std::shared_ptr<ORVCAccountingSyncDataSourceAdaptorInvocator>;
