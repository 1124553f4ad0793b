/*
 * Builds a sync adaptor whose handler table points at stub handlers, which log calls, keep some
 * arguments and answer from public fields. A test sets those fields, drives the adaptor through
 * its base class, then reads the log and the kept arguments. Probe and Plain share the same fields
 * and several of the same handlers, so one setting affects both types. The book class at the end
 * joins such an adaptor to a cache folder, an engine and an open document, and its member order
 * matters.
 */
#pragma once
// An adaptor over a sync book with two handlers of its own: "Probe", a mapped type, and "Plain",
// an unmapped one, whose answers and calls the tests set and read. An engine object stands for
// the caller (the adaptor never uses it).

#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "lib/Accounting/SyncAdaptor/SyncStoreTestSupport.h"

#include <QTemporaryDir>

namespace syncadaptortest {

inline const QString Probe = QStringLiteral("Probe");
inline const QString Plain = QStringLiteral("Plain");

class ProbeAdaptor : public ORVCAccountingSyncDataSourceAdaptor {
public:
    using Handler = ORVCAccountingSyncHandler::Table;

    // Calls new from inside the class, where a constructor that is not public can still be
    // reached; std::make_shared constructs from outside and could not reach one.
    static std::shared_ptr<ProbeAdaptor> make(const QStringList& types, std::shared_ptr<ORVCAccountingContext> context,
                                              const QString& cache)
    {
        return std::shared_ptr<ProbeAdaptor>(new ProbeAdaptor(types, std::move(context), cache));
    }

    const ORVCAccountingSyncHandler::Table& handlerTable() const override
    {
        namespace H = ORVCAccountingSyncHandler;
        // Built once and shared by all instances, since it holds member pointers and no object
        // state. The casts turn pointers to members of this class into the base's handler types,
        // so they may only be invoked on a ProbeAdaptor, and a handler with the wrong signature
        // does not compile. Plain has no isMapped entry and Probe has no reprocess entries.
        static const H::Table table = {
            {H::isMappedName(Probe), static_cast<H::IsMapped>(&ProbeAdaptor::isProbeMapped)},
            {H::fetchAddedName(Probe), static_cast<H::FetchIDs>(&ProbeAdaptor::fetchAdded)},
            {H::fetchModifiedName(Probe), static_cast<H::FetchIDs>(&ProbeAdaptor::fetchModified)},
            {H::fetchMappedRecordsName(Probe), static_cast<H::FetchMappedRecords>(&ProbeAdaptor::fetchMapped)},
            {H::updateMappedName(Probe), static_cast<H::UpdateMapped>(&ProbeAdaptor::updateMapped)},
            {H::deleteName(Probe), static_cast<H::Delete>(&ProbeAdaptor::deleteIDs)},
            {H::fetchAddedName(Plain), static_cast<H::FetchIDs>(&ProbeAdaptor::fetchAdded)},
            {H::fetchModifiedName(Plain), static_cast<H::FetchIDs>(&ProbeAdaptor::fetchModified)},
            {H::fetchRecordsName(Plain), static_cast<H::FetchRecords>(&ProbeAdaptor::fetchPlain)},
            {H::updateName(Plain), static_cast<H::Update>(&ProbeAdaptor::updatePlain)},
            {H::needsReprocessName(Plain), static_cast<H::NeedsReprocess>(&ProbeAdaptor::needsReprocess)},
            {H::reprocessName(Plain), static_cast<H::Reprocess>(&ProbeAdaptor::reprocessPlain)},
            {H::deleteName(Plain), static_cast<H::Delete>(&ProbeAdaptor::deleteIDs)},
        };
        return table;
    }

    // What the handlers answer, and what they were given.
    QStringList localIDs;
    // Fails both update handlers and also fetchModified, while fetchAdded still answers with
    // localIDs.
    bool failUpdate = false;
    QStringList rejectLocalIDs;
    // Entries stand in call order, so tests can check the sequence as well as the set of calls.
    // isProbeMapped adds none.
    QStringList calls;
    // Overwritten by fetchPlain and deleteIDs, so it shows only the latest of those calls.
    QStringList receivedIDs;
    ORVCAccountingSyncIDMap receivedMap;

private:
    using ORVCAccountingSyncDataSourceAdaptor::ORVCAccountingSyncDataSourceAdaptor;

    bool isProbeMapped() { return true; }
    std::optional<QStringList> fetchAdded(const ORVCAccountingSyncDocumentRef&, const OptionalDate&, ORVCAccountingContext&, orv::Error*)
    {
        calls.append(QStringLiteral("added"));
        return localIDs;
    }
    std::optional<QStringList> fetchModified(const ORVCAccountingSyncDocumentRef&, const OptionalDate&, ORVCAccountingContext&,
                                             orv::Error* error)
    {
        calls.append(QStringLiteral("modified"));
        // The error is written through the pointer without a null check, so a caller that sets
        // failUpdate must pass one.
        if (failUpdate) {
            *error = orv::Error(QStringLiteral("Probe"), 7);
            return std::nullopt;
        }
        return localIDs;
    }
    // Makes a tag for every ID, whatever the type, and puts the type in its name: ID R1 fetched
    // for Probe gives "Probe R1". The result is keyed by ID, so a repeated ID yields one record.
    std::optional<EntityMap> recordsFor(const QStringList& remoteIDs, const QString& type)
    {
        EntityMap records;
        for (const QString& id : remoteIDs) {
            auto tag = std::make_shared<ORVCSyncAccountingTag>(id);
            tag->setName(type + QLatin1Char(' ') + id);
            records.insert(id, tag);
        }
        return records;
    }
    std::optional<EntityMap> fetchMapped(const ORVCAccountingSyncIDMap& map, const ORVCAccountingSyncDocumentRef&, ORVCAccountingContext&,
                                         orv::Error*)
    {
        calls.append(QStringLiteral("fetchMapped"));
        receivedMap = map;
        // The keys of the map serve as the record IDs; its values are only kept in receivedMap.
        return recordsFor(map.keys(), Probe);
    }
    std::optional<EntityMap> fetchPlain(const QStringList& ids, const ORVCAccountingSyncDocumentRef&, ORVCAccountingContext&, orv::Error*)
    {
        calls.append(QStringLiteral("fetchPlain"));
        receivedIDs = ids;
        return recordsFor(ids, Plain);
    }
    bool updateMapped(const Entities& entities, const ORVCAccountingSyncIDMap& map, const ORVCAccountingSyncDocumentRef&, bool,
                      const orv::Date&, ORVCAccountingContext&, Entities* updated, QStringList* postProcess, orv::Error* error)
    {
        calls.append(QStringLiteral("updateMapped"));
        receivedMap = map;
        return answerUpdate(entities, updated, postProcess, error);
    }
    bool updatePlain(const Entities& entities, const ORVCAccountingSyncDocumentRef&, bool, const orv::Date&, ORVCAccountingContext&,
                     Entities* updated, QStringList* postProcess, orv::Error* error)
    {
        calls.append(QStringLiteral("updatePlain"));
        return answerUpdate(entities, updated, postProcess, error);
    }
    // Reports the first entity as updated and the last one's ID for post-processing, so a test can
    // tell the two lists apart. Entities E1, E2, E3 give updated E1 and post-process E3; a single
    // entity lands in both. On failure neither list is touched.
    bool answerUpdate(const Entities& entities, Entities* updated, QStringList* postProcess, orv::Error* error)
    {
        if (failUpdate) {
            *error = orv::Error(QStringLiteral("Probe"), 7);
            return false;
        }
        // constFirst and constLast need a non-empty list; an empty update succeeds and reports
        // nothing.
        if (!entities.isEmpty()) {
            updated->append(entities.constFirst());
            postProcess->append(entities.constLast()->uniqueID());
        }
        return true;
    }
    bool needsReprocess(quint64 from, quint64 to, const ORVCAccountingSyncDocumentRef&, ORVCAccountingContext&)
    {
        calls.append(QStringLiteral("needs %1 %2").arg(from).arg(to));
        // Only a rising number asks for reprocessing: 1 to 2 does, 2 to 2 and 3 to 2 do not.
        return from < to;
    }
    bool reprocessPlain(const Entities& entities, quint64 from, quint64 to, const ORVCAccountingSyncDocumentRef&, const OptionalDate&,
                        ORVCAccountingContext&, orv::Error*)
    {
        calls.append(QStringLiteral("reprocess %1 %2 %3").arg(entities.size()).arg(from).arg(to));
        return true;
    }
    bool deleteIDs(const QStringList& ids, const ORVCAccountingSyncDocumentRef&, const orv::Date&, ORVCAccountingContext&,
                   QStringList* rejected, orv::Error*)
    {
        calls.append(QStringLiteral("delete"));
        receivedIDs = ids;
        // A rejected ID is reported through the list while the call still succeeds. IDs in
        // rejectLocalIDs that were not passed in are not reported.
        for (const QString& id : ids)
            if (rejectLocalIDs.contains(id))
                rejected->append(id);
        return true;
    }
};

class AdaptorBook : public syncstoretest::SyncBook {
public:
    AdaptorBook() : engine(QStringLiteral("Tallora"), QStringLiteral("DOC"), cacheFolder.path())
    {
        // Currency is requested too but has no entry in the handler table above.
        adaptor = ProbeAdaptor::make({Probe, Plain, QStringLiteral("Currency")}, context, cacheFolder.path());
        perform([&] { document = bound(); });
    }
    ~AdaptorBook()
    {
        // Runs before any member or the base book is destroyed, so the document is released
        // through perform while the book still works.
        perform([&] { document.reset(); });
    }

    // Must stay declared before engine, whose initializer reads its path. Members are destroyed in
    // reverse order, so the folder also outlives the engine and the adaptor that were given that
    // path.
    QTemporaryDir cacheFolder;
    ORVCSyncEngine engine;
    std::shared_ptr<ProbeAdaptor> adaptor;
    ORVCAccountingSyncedDocumentRef document;
};

} // namespace syncadaptortest
