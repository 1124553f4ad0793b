// The "Security" handler: a mapped type. An incoming security pairs with the security the
// identifier map names; without one it adopts an unpaired local security of its CUSIP (in its
// currency), or of its symbol when that security's currency is the record's, and otherwise is
// created. The latest price travels with it; the price history keeps the precedence of sources.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

namespace {

// One name serves the row lookups, the new mappings and the outgoing references, so a pair written
// under it by one is found by the others.
const QString& securityType()
{
    return ORVCSyncAccountingSecurity::EntityTypeName;
}

// A missing list counts as empty and the cast drops objects of another class, so callers get a
// plain list of ids, possibly with nothing in it.
QStringList securityUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurity>(object))
            ids.append(security->uniqueID());
    return ids;
}

// The failure is taken by reference, so the log reads what the setter wrote, whatever order the
// caller's arguments are evaluated in. A refusal goes no further than the log, and the caller
// carries on with the next field.
void securityLogRefusal(const ORVCAccountingSecurity& security, bool stored, const orv::Error& failure)
{
    if (!stored)
        ORVFLog("%1 %2: a field of the record was not taken: %3 %4", securityType(), security.uniqueID(), failure.domain(),
                QString::number(failure.code()));
}

// Every field but the currency, the identity and the price.
void securityTakeDetails(ORVCAccountingSecurity& security, const ORVCSyncAccountingSecurity& record)
{
    orv::Error failure;
    securityLogRefusal(security, security.setNote(record.note(), &failure), failure);
    securityLogRefusal(security, security.setParValue(record.parValue(), &failure), failure);
    securityLogRefusal(security, security.setContractSize(record.contractSize(), &failure), failure);
    // The two sides number the types differently, so the wire's code has to pass through the
    // conversion: a wire 5 is the model's 6, and stored raw it would be read as another type.
    securityLogRefusal(
        security,
        security.setSecurityType(ORVCAccountingSyncDataSourceAdaptor::accountingSecurityTypeFromSyncSecurityType(record.securityType()),
                                 &failure),
        failure);
    securityLogRefusal(
        security,
        security.setSecurityRiskType(
            ORVCAccountingSyncDataSourceAdaptor::accountingSecurityRiskTypeFromSyncSecurityRiskType(record.securityRiskType()), &failure),
        failure);
    securityLogRefusal(security, security.setTradesInPence(record.tradesInPence(), &failure), failure);
    securityLogRefusal(security, security.setExcludeFromQuoteUpdates(record.excludeFromQuoteUpdates(), &failure), failure);
}

// A present value replaces, an explicitly empty field clears, an absent one leaves the stored value.
ORVCAccountingPriceValue securityPriceValue(const ORVCSyncAccountingSecurityPrice& price, const std::optional<orv::Decimal>& value,
                                            const QString& property)
{
    if (value)
        return ORVFAmount(*value);
    // An optional without a value cannot tell an emptied field from one that was not sent, so the
    // record itself is asked. The property name must belong to the same field as the value, since
    // the two arrive as separate arguments.
    return price.hasValueForProperty(property) ? ORVCAccountingPriceCleared : ORVCAccountingPriceUnchanged;
}

} // namespace

// ---- Conversions ----

quint64 ORVCAccountingSyncDataSourceAdaptor::syncSecurityTypeFromAccountingSecurityType(qint64 type)
{
    // Indexed by the model's code. 0 to 4 are the same on both sides, the model's 5 is the wire's
    // 11, and 6 to 11 move down by one, so 6 goes out as 5 and 11 as 10. A new code needs an entry
    // here, its inverse in the next table and wider bounds in both range tests.
    static constexpr quint64 table[] = {0, 1, 2, 3, 4, 11, 5, 6, 7, 8, 9, 10};
    // The range test comes before the table is read. A negative or unlisted code goes out as 11,
    // which the inverse turns into 5.
    return type >= 0 && type <= 11 ? table[type] : 11;
}

qint64 ORVCAccountingSyncDataSourceAdaptor::accountingSecurityTypeFromSyncSecurityType(quint64 type)
{
    // The exact inverse of the table above, indexed by the wire's code: 5 becomes 6, 10 becomes 11
    // and 11 becomes 5.
    static constexpr qint64 table[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5};
    // The argument is unsigned, so the upper bound is enough. A code above 11 becomes 5, the same
    // result as 11 itself.
    return type <= 11 ? table[type] : 5;
}

quint64 ORVCAccountingSyncDataSourceAdaptor::syncSecurityRiskTypeFromAccountingSecurityRiskType(qint64 type)
{
    // 0 and 3 keep their number; 1 becomes 4, 2 becomes 1 and 4 becomes 2.
    static constexpr quint64 table[] = {0, 4, 1, 3, 2};
    // A code outside the table goes out as 5, which the inverse does not list and turns into 0.
    return type >= 0 && type <= 4 ? table[type] : 5;
}

qint64 ORVCAccountingSyncDataSourceAdaptor::accountingSecurityRiskTypeFromSyncSecurityRiskType(quint64 type)
{
    // Undoes the table above: the wire's 1 becomes 2, 2 becomes 4 and 4 becomes 1.
    static constexpr qint64 table[] = {0, 2, 4, 3, 1};
    return type <= 4 ? table[type] : 0;
}

qint64 ORVCAccountingSyncDataSourceAdaptor::syncSecurityPriceDataSourceFromAccountingSecurityPriceDataSource(qint64 source)
{
    // 0 to 3 go out as 1 to 4, which leaves the wire's 0 for a source outside that range.
    return source >= 0 && source <= 3 ? source + 1 : 0;
}

qint64 ORVCAccountingSyncDataSourceAdaptor::accountingSecurityPriceDataSourceFromSyncSecurityPriceDataSource(qint64 source)
{
    // 2 to 4 come back as 1 to 3, and everything else gives 0. A model source of 2 goes out as 3
    // and returns as 2; an unlisted 9 goes out as 0 and stays 0.
    return source >= 2 && source <= 4 ? source - 1 : 0;
}

// ---- Identifiers and records ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncSecurityEntityIDsAddedAfterDate(const Document& document,
                                                                                                         const OptionalDate& date,
                                                                                                         ORVCAccountingContext&,
                                                                                                         orv::Error*)
{
    // Without a document the answer is an empty list, not nullopt, so the caller sees no added
    // securities rather than no result.
    return document ? securityUniqueIDs(document->createdAfter(ORVCAccountingSecurity::EntityName, date)) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncSecurityEntityIDsModifiedAfterDate(const Document& document,
                                                                                                            const OptionalDate& date,
                                                                                                            ORVCAccountingContext&,
                                                                                                            orv::Error*)
{
    return document ? securityUniqueIDs(document->modifiedAfter(ORVCAccountingSecurity::EntityName, date)) : QStringList();
}

// The map runs from the record's id to the local id: the key names the record and the value finds
// the security. With the pair R1 and L7, security L7 goes out as record R1. A pair whose security
// is no longer found adds no record, so the result can be smaller than the map.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncSecurityEntitiesWithMappedIDs(const IDMap& map, const Document& document,
                                                                            ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    // Taken once, before the loop, so that every security of this fetch is priced against the same
    // moment.
    const orv::Date now = orv::Date::now();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto security = securityForId(context, it.value());
        if (!security)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingSecurity>(it.key());
        // The currency travels as a reference built from its local id; for a security without one
        // the field is not set.
        if (const auto currency = security->currency())
            record->setCurrency(currencyEntityReferenceForCurrencyID(currency->uniqueID(), document));
        record->setSymbol(security->symbol());
        record->setCusip(security->cusip());
        record->setName(security->name());
        record->setNote(security->note());
        record->setParValue(security->parValue());
        record->setContractSize(security->contractSize());
        record->setSecurityType(syncSecurityTypeFromAccountingSecurityType(security->securityType()));
        record->setSecurityRiskType(syncSecurityRiskTypeFromAccountingSecurityRiskType(security->securityRiskType()));
        record->setTradesInPence(security->tradesInPence());
        record->setExcludeFromQuoteUpdates(security->excludeFromQuoteUpdates());
        const auto history = securities ? securities->findSecurityPriceItemForId(security->uniqueID(), false) : nullptr;
        const auto price = history ? history->securityPriceForDate(now, false) : nullptr;
        // A price needs its date: the applying side files it under that date and passes over a
        // price that has none. Without a history or a dated price the record still goes out, with
        // no latest price set.
        if (price && price->date()) {
            auto latest = std::make_shared<ORVCSyncAccountingSecurityPrice>();
            latest->setDate(price->date());
            latest->setDataSource(syncSecurityPriceDataSourceFromAccountingSecurityPriceDataSource(price->dataSource()));
            latest->setOpenPrice(price->openPrice());
            latest->setClosePrice(price->closePrice());
            latest->setPreviousClosePrice(price->previousClosePrice());
            latest->setAdjustedClosePrice(price->adjustedClosePrice());
            latest->setHighPrice(price->highPrice());
            latest->setLowPrice(price->lowPrice());
            latest->setVolume(price->volume());
            record->setLatestSecurityPrice(latest);
        }
        records.insert(record->uniqueID(), record);
    }
    return records;
}

// ---- Applying records ----

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncSecurityEntities(const Entities& entities, const IDMap& map,
                                                                              const Document& document, bool,
                                                                              const orv::Date& effectiveSyncDate,
                                                                              ORVCAccountingContext& context, Entities* updated,
                                                                              QStringList*, orv::Error* error)
{
    // Once this turns false the remaining records are passed over, the function returns false and
    // the caller's list of corrected records is left untouched.
    bool ok = true;
    Entities corrected;
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    // Paired means that a row of the document already ties this local security to a record.
    // Adopting it for another record would put two remote ids on one security. With no document,
    // nothing counts as paired.
    auto isPaired = [&](const ORVCAccountingSecurityRef& security) {
        return document && document->syncedHostedEntityOfTypeWithLocalID(securityType(), security->uniqueID());
    };
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingSecurity>(entity);
        if (!record || !ok)
            continue;
        // Can be null. That rules out the CUSIP lookup below and makes a failed insert a skipped
        // record instead of a failed run.
        const auto currency = currencyForEntityReference(record->currency(), document);
        const QString mappedID = map.value(record->uniqueID());
        ORVCAccountingSecurityRef security = mappedID.isEmpty() ? nullptr : securityForId(context, mappedID);
        bool isNew = false;
        // Filled when a new security is created, with the sync date, and otherwise by the update
        // block further down. A value here therefore also tells that block that the record's
        // fields are already in the security.
        std::optional<orv::Date> floor;
        if (!security) {
            // The id for a security that has to be created: the mapped id if the map names one
            // that is gone, so the existing pair fits again, or else the record's own id. If a
            // local security already holds the record's id, a null id is passed on instead.
            QString uniqueID = mappedID.isEmpty() ? record->uniqueID() : mappedID;
            if (uniqueID == record->uniqueID() && securityForId(context, uniqueID))
                uniqueID = QString();
            // The CUSIP is tried first, and needs both a currency and a CUSIP that is not empty.
            ORVCAccountingSecurityRef candidate =
                currency && !record->cusip().isEmpty() ? securityWithCUSIP(context, record->cusip(), currency) : nullptr;
            // The symbol is tried when the CUSIP found nothing. A CUSIP match that turns out to be
            // paired does not lead back here; that record goes on to the insert.
            if (!candidate) {
                candidate = securityWithSymbol(context, record->symbol());
                if (candidate) {
                    const auto own = candidate->currency();
                    const auto ownReference = own ? currencyEntityReferenceForCurrencyID(own->uniqueID(), document) : std::nullopt;
                    // References are compared, not currency objects, so the test works even if the
                    // record's currency could not be resolved. Two missing references are equal: a
                    // candidate without a currency suits a record without one.
                    if (ownReference != record->currency())
                        candidate = nullptr;
                }
            }
            if (candidate && !isPaired(candidate)) {
                security = candidate;
            } else {
                orv::Error failure;
                security =
                    insertNewSecurity(context, record->name(), record->symbol(), record->cusip(), currency, true, uniqueID, &failure);
                if (!security) {
                    // A refusal by the model's own rules, or a record whose currency is unknown,
                    // costs just this record and the run stays successful. Any other failure is
                    // handed to the caller and ends the run.
                    if (failure.domain() == kORVAccountModelErrorsDomain || !currency) {
                        ORVFLog("Skipped %1 record %2: %3 %4", securityType(), record->uniqueID(), failure.domain(),
                                QString::number(failure.code()));
                        continue;
                    }
                    if (error)
                        *error = failure;
                    ok = false;
                    continue;
                }
                securityTakeDetails(*security, *record);
                // Marks the security as filled in, so the block below does not set the same fields
                // again.
                floor = effectiveSyncDate;
            }
            isNew = true;
        }
        if (!floor) {
            // Read before the setters run, so that the date passed to floorModifiedDateTo at the
            // end is the one from before this record's edits.
            floor = security->modificationDate();
            orv::Error failure;
            securityLogRefusal(*security, security->setSymbol(record->symbol(), &failure), failure);
            securityLogRefusal(*security, security->setName(record->name(), &failure), failure);
            securityLogRefusal(*security, security->setCusip(record->cusip(), &failure), failure);
            securityTakeDetails(*security, *record);
        }
        // Reached for mapped, adopted and new securities alike. Each value is passed as a number,
        // as cleared or as unchanged, so a partial price from the wire does not wipe fields it
        // left out.
        if (const auto price = record->latestSecurityPrice(); price && price->date() && securities) {
            if (const auto history = securities->findSecurityPriceItemForId(security->uniqueID(), true))
                history->setSecurityPrice(accountingSecurityPriceDataSourceFromSyncSecurityPriceDataSource(price->dataSource()),
                                          securityPriceValue(*price, price->openPrice(), QStringLiteral("openPrice")),
                                          securityPriceValue(*price, price->closePrice(), QStringLiteral("closePrice")),
                                          securityPriceValue(*price, price->previousClosePrice(), QStringLiteral("previousClosePrice")),
                                          securityPriceValue(*price, price->adjustedClosePrice(), QStringLiteral("adjustedClosePrice")),
                                          securityPriceValue(*price, price->highPrice(), QStringLiteral("highPrice")),
                                          securityPriceValue(*price, price->lowPrice(), QStringLiteral("lowPrice")),
                                          securityPriceValue(*price, price->volume(), QStringLiteral("volume")), *price->date());
        }
        // A record the map did not know gets its pair written now, when the local id is settled.
        // If that fails, the remaining records are passed over.
        if (isNew && mappedID.isEmpty()) {
            ok = addEntityTypeMapping(securityType(), record->uniqueID(), security->uniqueID(), error);
            if (!ok)
                continue;
        } else if (isNew) {
            if (const auto row = document ? document->syncedHostedEntityOfTypeWithRemoteID(securityType(), record->uniqueID()) : nullptr)
                row->setSyncedStateModificationDate(ORVCAccountingSyncedStateInStep, orv::Date::now());
        }
        bool changed = false;
        // The update does not touch the currency of an existing security, so where the two differ
        // the record is changed to match it. The same goes for a symbol or CUSIP the model did not
        // take: if the security keeps "ABC" against the record's "XYZ", the record leaves with
        // "ABC" and joins the corrected list.
        if (security->currency() != currency) {
            const auto own = security->currency();
            record->setCurrency(own ? currencyEntityReferenceForCurrencyID(own->uniqueID(), document) : std::nullopt);
            changed = true;
        }
        if (record->symbol() != security->symbol()) {
            record->setSymbol(security->symbol());
            changed = true;
        }
        if (record->cusip() != security->cusip()) {
            record->setCusip(security->cusip());
            changed = true;
        }
        // Comes after the last edit to the security; a floor set earlier would be followed by
        // further changes.
        security->floorModifiedDateTo(floor);
        if (changed)
            corrected.append(record);
    }
    // The caller's list is replaced, not extended, and just on success.
    if (ok && updated)
        *updated = corrected;
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncSecurityEntityIDs(const QStringList& localIDs, const Document&,
                                                                              const orv::Date&, ORVCAccountingContext& context,
                                                                              QStringList* rejectedIDs, orv::Error*)
{
    // An id with no security counts as done, since there is nothing left to delete. A refused
    // deletion is reported through rejectedIDs and does not make the call fail.
    for (const QString& localID : localIDs) {
        const auto security = securityForId(context, localID);
        if (security && !deleteSecurity(context, security) && rejectedIDs)
            rejectedIDs->append(localID);
    }
    return true;
}

// ---- References ----

std::optional<ORVCSyncEntityReference>
ORVCAccountingSyncDataSourceAdaptor::securityEntityReferenceForSecurityID(const QString& localID, const Document& document) const
{
    // Tests for a null string, not an empty one: in Qt an empty string that is not null passes and
    // still produces a reference.
    if (localID.isNull())
        return std::nullopt;
    const auto row = document ? document->syncedHostedEntityOfTypeWithLocalID(securityType(), localID) : nullptr;
    // With a row pairing L7 and R1, the id L7 goes out as R1. With no row, or a row without a
    // remote id, it goes out as L7.
    return ORVCSyncEntityReference(securityType(), row && !row->remoteID().isNull() ? row->remoteID() : localID);
}

QString ORVCAccountingSyncDataSourceAdaptor::securityIDForSecurityEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                                  const Document& document) const
{
    if (!reference)
        return QString();
    const auto row = document ? document->syncedHostedEntityOfTypeWithRemoteID(securityType(), reference->uniqueID()) : nullptr;
    // The way back: R1 gives L7 through its row, and an id without a row is taken to be the local
    // id itself. The result is not checked against the context, so it may name a security that
    // does not exist.
    return row ? row->localID() : reference->uniqueID();
}
