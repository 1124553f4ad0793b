#pragma once
// The record-type handler contract: the shapes of the operations a handler gives for its sync
// entity type, and the registration table through which the adaptor's invocators find them. A
// handler's operations are members of the adaptor; each is registered under the name formed from
// its template with the type name ("fetchSync%@EntityIDsForSyncDocument:addedAfterDate:…"), so
// an invocator binds a type's operations by name once, and nothing is looked up at run time.

#include "Accounting/ORVAccountingExport.h"
#include "SyncServices/Engine/ORVCSyncEngineDataSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class ORVCAccountingContext;
class ORVCAccountingSyncDataSourceAdaptor;
class ORVCAccountingSyncedDocument;

// Remote id (the record's id at the service) → local id (the model object's unique id).
using ORVCAccountingSyncIDMap = QHash<QString, QString>;
using ORVCAccountingSyncDocumentRef = std::shared_ptr<ORVCAccountingSyncedDocument>;

namespace ORVCAccountingSyncHandler {

using Adaptor = ORVCAccountingSyncDataSourceAdaptor;
using Entities = ORVCSyncEngineDataSource::Entities;
using EntityMap = ORVCSyncEngineDataSource::EntityMap;
using OptionalDate = std::optional<orv::Date>;
using Document = ORVCAccountingSyncDocumentRef;

// "isSync%@EntityMapped"
using IsMapped = bool (Adaptor::*)();
// "fetchSync%@EntityIDsForSyncDocument:addedAfterDate:…" and "…modifiedAfterDate:…": local ids.
using FetchIDs = std::optional<QStringList> (Adaptor::*)(const Document&, const OptionalDate&, ORVCAccountingContext&, orv::Error*);
// "fetchSync%@EntitiesWithIDs:…" (unmapped types).
using FetchRecords = std::optional<EntityMap> (Adaptor::*)(const QStringList&, const Document&, ORVCAccountingContext&, orv::Error*);
// "fetchSync%@EntitiesWithMappedIDs:…" (mapped types).
using FetchMappedRecords = std::optional<EntityMap> (Adaptor::*)(const ORVCAccountingSyncIDMap&, const Document&, ORVCAccountingContext&,
                                                                 orv::Error*);
// "updateModelWithSync%@Entities:forSyncDocument:…": records, document, create, effective date,
// context, out updated records, out post-process ids, error.
using Update = bool (Adaptor::*)(const Entities&, const Document&, bool, const orv::Date&, ORVCAccountingContext&, Entities*, QStringList*,
                                 orv::Error*);
// "updateModelWithSync%@Entities:mappedIDs:…": the same with the map after the records.
using UpdateMapped = bool (Adaptor::*)(const Entities&, const ORVCAccountingSyncIDMap&, const Document&, bool, const orv::Date&,
                                       ORVCAccountingContext&, Entities*, QStringList*, orv::Error*);
// "needsToReprocess%@EntitiesFromVersion:…"
using NeedsReprocess = bool (Adaptor::*)(quint64, quint64, const Document&, ORVCAccountingContext&);
// "repocessModelWithSync%@Entities:fromVersion:…" and the mapped form with the map after the records.
using Reprocess = bool (Adaptor::*)(const Entities&, quint64, quint64, const Document&, const OptionalDate&, ORVCAccountingContext&,
                                    orv::Error*);
using ReprocessMapped = bool (Adaptor::*)(const Entities&, const ORVCAccountingSyncIDMap&, quint64, quint64, const Document&,
                                          const OptionalDate&, ORVCAccountingContext&, orv::Error*);
// "deleteModelForSync%@EntityIDs:…": local ids, document, date, context, out rejected ids, error.
using Delete = bool (Adaptor::*)(const QStringList&, const Document&, const orv::Date&, ORVCAccountingContext&, QStringList*, orv::Error*);

using Method = std::variant<IsMapped, FetchIDs, FetchRecords, FetchMappedRecords, Update, UpdateMapped, NeedsReprocess, Reprocess,
                            ReprocessMapped, Delete>;
// Operation name → operation.
using Table = QHash<QString, Method>;

// The names of the templates, formed with a type name.
ORV_ACCOUNTING_TESTS_EXPORT QString isMappedName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString fetchAddedName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString fetchModifiedName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString fetchRecordsName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString fetchMappedRecordsName(const QString& type);
ORV_ACCOUNTING_EXPORT QString updateName(const QString& type);
ORV_ACCOUNTING_EXPORT QString updateMappedName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString needsReprocessName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString reprocessName(const QString& type);
QString reprocessMappedName(const QString& type);
ORV_ACCOUNTING_TESTS_EXPORT QString deleteName(const QString& type);

// The operation registered under the name when it has that shape, else null.
template <typename Shape>
Shape find(const Table& table, const QString& name)
{
    const auto found = table.constFind(name);
    if (found == table.constEnd())
        return nullptr;
    const Shape* method = std::get_if<Shape>(&found.value());
    return method ? *method : nullptr;
}

} // namespace ORVCAccountingSyncHandler
