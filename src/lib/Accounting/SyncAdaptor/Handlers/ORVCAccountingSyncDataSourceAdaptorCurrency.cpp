// The "Currency" handler: a mapped type. An incoming currency pairs with the currency the
// identifier map names; without one it adopts an unpaired local currency of its code, and
// otherwise is created (its code numbered "EUR1", "EUR2", … while the code is taken).

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

namespace {

const QString& currencyType()
{
    return ORVCSyncAccountingCurrency::EntityTypeName;
}

// An absent result counts as an empty list, and an object that is not a currency is dropped by the
// cast, so callers get local ids only for real currencies.
QStringList currencyUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto currency = std::dynamic_pointer_cast<ORVCAccountingCurrency>(object))
            ids.append(currency->uniqueID());
    return ids;
}

// The model's errors mean the record cannot apply here; anything else is the store's failure.
bool currencyRecordCannotApply(const orv::Error& error)
{
    return error.domain() == kORVAccountModelErrorsDomain;
}

// Inserts the currency, numbering the code while another currency holds it.
std::shared_ptr<ORVCAccountingCurrency> currencyInsertNumbered(ORVCAccountingContext& context, const ORVCSyncAccountingCurrency& record,
                                                               const QString& uniqueID, orv::Error* error)
{
    // The first attempt uses the record's code unchanged. Later attempts append the counter to the
    // record's own code, not to the last attempt, so "EUR" is followed by "EUR1" and then "EUR2",
    // never "EUR12".
    QString code = record.code();
    for (int counter = 1;; ++counter) {
        orv::Error failure;
        auto currency = context.insertNewCurrency(code, record.name(), true, record.symbol(), uniqueID, &failure);
        // Only a code already in use leads to another attempt; success or any other error ends the
        // loop at once. Attempt n tries suffix n - 1, so with every code taken the last attempt is
        // "EUR10000" at counter 10001, and its failure is the one handed back.
        if (currency || !failure.is(kORVAccountModelErrorsDomain, ORVAccountModelErrorCurrencyCodeInUse) || counter > 10000) {
            if (!currency && error)
                *error = failure;
            return currency;
        }
        code = QStringLiteral("%1%2").arg(record.code()).arg(counter);
    }
}

} // namespace

// Gives the local ids of currencies created after the date. With no document the answer is an
// empty list rather than nullopt, so it reads as "nothing added" and not as a failure.
std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncCurrencyEntityIDsAddedAfterDate(const Document& document,
                                                                                                         const OptionalDate& date,
                                                                                                         ORVCAccountingContext&,
                                                                                                         orv::Error*)
{
    return document ? currencyUniqueIDs(document->createdAfter(ORVCAccountingCurrency::EntityName, date)) : QStringList();
}

// Same contract as the added fetch, but built on modification dates; an object without a document
// again yields an empty list.
std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncCurrencyEntityIDsModifiedAfterDate(const Document& document,
                                                                                                            const OptionalDate& date,
                                                                                                            ORVCAccountingContext&,
                                                                                                            orv::Error*)
{
    return document ? currencyUniqueIDs(document->modifiedAfter(ORVCAccountingCurrency::EntityName, date)) : QStringList();
}

// The map runs from record id (key) to local id (value). The currency is looked up by the value,
// and one that no longer exists here is left out of the result without an error.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncCurrencyEntitiesWithMappedIDs(const IDMap& map, const Document&,
                                                                            ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto currency = context.currencyForId(it.value());
        if (!currency)
            continue;
        // The record takes the map's key, so the result is keyed by record ids and local ids do
        // not leak into it.
        auto record = std::make_shared<ORVCSyncAccountingCurrency>(it.key());
        record->setName(currency->name());
        record->setCode(currency->code());
        record->setSymbol(currency->symbol());
        records.insert(record->uniqueID(), record);
    }
    return records;
}

// Each record goes through the same steps: find its currency by mapping, else adopt or insert one,
// then take over name and symbol, then store the pairing, and last write the model's final values
// back into the record. A store failure does not end the loop, but it stops further inserts and
// pairings and makes the result false.
bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncCurrencyEntities(const Entities& entities, const IDMap& map,
                                                                              const Document& document, bool,
                                                                              const orv::Date& effectiveSyncDate,
                                                                              ORVCAccountingContext& context, Entities* updated,
                                                                              QStringList*, orv::Error* error)
{
    bool ok = true;
    Entities corrected;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingCurrency>(entity);
        if (!record)
            continue;
        const QString mappedID = map.value(record->uniqueID());
        std::shared_ptr<ORVCAccountingCurrency> currency = mappedID.isEmpty() ? nullptr : context.currencyForId(mappedID);
        bool isNew = false;
        std::optional<orv::Date> floor;
        if (!currency) {
            // A mapping whose currency is gone keeps its local id, so the recreated currency still
            // matches the stored pair. An unmapped record proposes its own id as the local one.
            QString uniqueID = mappedID.isEmpty() ? record->uniqueID() : mappedID;
            // A proposed id that another currency already holds is dropped, and the insert gets a
            // null id. This matters only for unmapped records, since the lookup of a mapped id has
            // already failed above.
            if (uniqueID == record->uniqueID() && context.currencyForId(uniqueID))
                uniqueID = QString();
            const auto byCode = context.currencyForCurrencyCode(record->code(), false);
            // A currency that is already paired must not be adopted, or two records would share
            // one local currency. Without a document no pairing can be found, so a match by code
            // is enough.
            if (byCode && !(document && document->syncedHostedEntityOfTypeWithLocalID(currencyType(), byCode->uniqueID()))) {
                currency = byCode;
            } else if (ok) {
                orv::Error failure;
                currency = currencyInsertNumbered(context, *record, uniqueID, &failure);
                if (!currency) {
                    // A model error concerns this record alone: it is logged and skipped before
                    // any pairing is written, and the batch can still succeed. An error of any
                    // other domain fails the whole update.
                    if (currencyRecordCannotApply(failure)) {
                        ORVFLog("Skipped %1 record %2: %3 %4", currencyType(), record->uniqueID(), failure.domain(),
                                QString::number(failure.code()));
                        continue;
                    }
                    if (error)
                        *error = failure;
                    ok = false;
                    continue;
                }
                // Set here only for a fresh insert, which already received the name and symbol, so
                // this also makes the block below skip the setters. An adopted currency leaves it
                // empty and goes through them.
                floor = effectiveSyncDate;
            } else {
                continue;
            }
            // True for adopted and inserted currencies alike, as neither was reached through the
            // mapping.
            isNew = true;
        }
        if (!floor) {
            // Read before the setters run, so it is the date the currency had before this record
            // touched it.
            floor = currency->modificationDate();
            orv::Error failure;
            // A refused name also means the symbol is not tried. Refusal is only logged; the
            // comparison further down then puts the model's values into the record.
            if (!currency->setName(record->name(), &failure) || !currency->setSymbol(record->symbol(), &failure))
                ORVFLog("%1 %2: the record's name or symbol was not taken: %3 %4", currencyType(), currency->uniqueID(), failure.domain(),
                        QString::number(failure.code()));
        }
        // The mapping stores the currency's actual id, which can differ from the record's after an
        // adoption or when the proposed id was taken.
        if (ok && isNew && mappedID.isEmpty()) {
            ok = addEntityTypeMapping(currencyType(), record->uniqueID(), currency->uniqueID(), error);
        } else if (ok && isNew) {
            // Recreated under its pair's local id: the pair stands, and its pending deletion is void.
            if (const auto row = document ? document->syncedHostedEntityOfTypeWithRemoteID(currencyType(), record->uniqueID()) : nullptr)
                row->setSyncedStateModificationDate(ORVCAccountingSyncedStateInStep, orv::Date::now());
        }
        if (!ok)
            continue;
        bool changed = false;
        // The code of an existing currency is never changed by a record. If the record says "EUR"
        // and the currency was inserted as "EUR1", the record is rewritten to "EUR1" and reported
        // as corrected.
        if (record->code() != currency->code()) {
            record->setCode(currency->code());
            changed = true;
        }
        if (record->name() != currency->name()) {
            record->setName(currency->name());
            changed = true;
        }
        if (record->symbol() != currency->symbol()) {
            record->setSymbol(currency->symbol());
            changed = true;
        }
        // Comes after the setters, so that it acts on the date they may have left behind.
        currency->floorModifiedDateTo(floor);
        if (changed)
            corrected.append(record);
    }
    // The corrected records are handed over only when the whole batch succeeded; on failure the
    // caller's list stays as it was.
    if (ok && updated)
        *updated = corrected;
    return ok;
}

// A currency that is already gone counts as deleted. One that the model refuses to delete is
// appended to the rejected ids, and the method still returns true. The deletion is tried before
// the list pointer is tested, so a null list loses only the report.
bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncCurrencyEntityIDs(const QStringList& localIDs, const Document&,
                                                                              const orv::Date&, ORVCAccountingContext& context,
                                                                              QStringList* rejectedIDs, orv::Error*)
{
    for (const QString& localID : localIDs) {
        const auto currency = context.currencyForId(localID);
        if (currency && !orvcDeleteCurrency(context, currency) && rejectedIDs)
            rejectedIDs->append(localID);
    }
    return true;
}

// ---- References ----

std::optional<ORVCSyncEntityReference>
ORVCAccountingSyncDataSourceAdaptor::currencyEntityReferenceForCurrencyID(const QString& localID, const Document& document) const
{
    // Only a null id means "no currency"; an empty but non-null string goes on to the pairing
    // lookup.
    if (localID.isNull())
        return std::nullopt;
    return pairedEntityReference(currencyType(), localID, document);
}

QString ORVCAccountingSyncDataSourceAdaptor::currencyIDForCurrencyEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                                  const Document& document) const
{
    if (!reference || reference->entityTypeName() != currencyType())
        return QString();
    const auto row = document ? document->syncedHostedEntityOfTypeWithRemoteID(currencyType(), reference->uniqueID()) : nullptr;
    // Without a row the reference's own id stands in as the local id. This fits the update above,
    // which offers an unmapped record's id as the id of the new currency.
    return row ? row->localID() : reference->uniqueID();
}

std::shared_ptr<ORVCAccountingCurrency>
ORVCAccountingSyncDataSourceAdaptor::currencyForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                const Document& document)
{
    if (!reference || reference->entityTypeName() != currencyType())
        return nullptr;
    // The cache is asked first. On a miss the reference is resolved to a local id and looked up in
    // m_accountingContext, which must be set by then.
    const auto cached = cachedManagedObject(*reference);
    if (auto currency = std::dynamic_pointer_cast<ORVCAccountingCurrency>(cached))
        return currency;
    const orv::ManagedObject* object = cached.get();
    ORVFSoftAssert(object == nullptr, "We shoudl never get a non currency object here");
    auto currency = m_accountingContext->currencyForId(currencyIDForCurrencyEntityReference(reference, document));
    // Only a found currency is cached, so a reference that fails now is looked up again next time
    // and can succeed once the currency has arrived.
    if (currency)
        setCachedManagedObject(currency, *reference);
    return currency;
}
