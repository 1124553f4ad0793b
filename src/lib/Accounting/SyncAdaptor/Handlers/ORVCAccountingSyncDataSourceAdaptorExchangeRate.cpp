// The "ExchangeRate" handler: an unmapped type whose ids are "source:destination" of the two
// currency ids. Only rates the user entered travel; a quote-service rate that arrives is stored
// as such and leaves sync (its row is marked), and a remote deletion only takes the rates out of
// sync, leaving their values here.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

namespace {

// The model's data sources: 0 a quote-service rate, 1 a rate the user entered.
constexpr qint64 exchangeRateModelQuote = 0;
// The two numberings overlap: 1 means user-entered in the model but intraday in the record. Values
// must therefore be translated in both directions and never copied across.
constexpr qint64 exchangeRateModelUserEntered = 1;
// The record's: 0 "unknown", 1 "intraday", 2 "user-entered".
constexpr qint64 exchangeRateRecordIntraday = 1;
constexpr qint64 exchangeRateRecordUserEntered = 2;

const QString& exchangeRateType()
{
    return ORVCSyncAccountingExchangeRate::EntityTypeName;
}

// The two currency ids of an id, or nothing unless it splits into exactly two parts.
std::optional<std::pair<QString, QString>> exchangeRatePair(const QString& id)
{
    // "USD:EUR" gives the pair USD and EUR, while "USD" (one part) and "A:B:C" (three parts) give
    // nothing. Empty parts are kept by the split, so ":EUR" passes with an empty source.
    const QStringList parts = id.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    return std::make_pair(parts.at(0), parts.at(1));
}

// Both change fetches end here, which is what keeps quote-service rates from being reported as
// local changes.
QStringList exchangeRateUserEnteredIDs(const QList<std::shared_ptr<ORVCAccountingExchangeRate>>& rates)
{
    QStringList ids;
    for (const auto& rate : rates)
        if (rate->dataSource() == exchangeRateModelUserEntered)
            ids.append(rate->uniqueID());
    return ids;
}

// Works by type and id on the sync rows, not on the rate object, so the stored rate keeps its
// value. The context must have a managed object context, as it is dereferenced directly.
void exchangeRateMarkForDeletion(ORVCAccountingContext& context, const QString& uniqueID)
{
    ORVCAccountingSyncedHostedEntity::markSyncedHostedEntitiesForDeletion(exchangeRateType(), {uniqueID}, *context.managedObjectContext());
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncExchangeRateEntityIDsAddedAfterDate(const Document& document,
                                                                                                             const OptionalDate& date,
                                                                                                             ORVCAccountingContext&,
                                                                                                             orv::Error*)
{
    // No document means nothing to report, which is an empty list and not a failure.
    if (!document)
        return QStringList();
    return exchangeRateUserEnteredIDs(
        document->exchangeRatesCreatedAfter(date, true).value_or(QList<std::shared_ptr<ORVCAccountingExchangeRate>>()));
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncExchangeRateEntityIDsModifiedAfterDate(const Document& document,
                                                                                                                const OptionalDate& date,
                                                                                                                ORVCAccountingContext&,
                                                                                                                orv::Error*)
{
    // Stays empty without a document, and the filter below then returns an empty list. Objects of
    // another class are dropped by the cast.
    QList<std::shared_ptr<ORVCAccountingExchangeRate>> rates;
    if (document)
        for (const auto& object :
             document->modifiedAfter(ORVCAccountingExchangeRate::EntityName, date).value_or(QList<orv::ManagedObjectRef>()))
            if (auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(object))
                rates.append(std::move(rate));
    return exchangeRateUserEnteredIDs(rates);
}

// Each id is split into its currency pair and the rate is looked up by that pair. A malformed id
// or an unknown pair is left out of the result without an error.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncExchangeRateEntitiesWithIDs(const QStringList& ids, const Document&,
                                                                          ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    const auto rates = orvcExchangeRateContextExtension(context);
    // Without the rates extension the result is an empty map, not nullopt.
    if (!rates)
        return records;
    for (const QString& id : ids) {
        const auto pair = exchangeRatePair(id);
        const auto rate = pair ? rates->exchangeRateForSourceCurrency(pair->first, pair->second) : nullptr;
        if (!rate)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingExchangeRate>(id);
        record->setSourceCurrencyID(pair->first);
        record->setDestinationCurrencyID(pair->second);
        record->setExchangeRate(rate->exchangeRate());
        record->setEffectiveDate(rate->effectiveDate());
        // Translates model 0 to record 1 and model 1 to record 2. For another value the record's
        // data source is not set here. There is no filter on user-entered rates at this point;
        // that happens in the change fetches.
        if (rate->dataSource() == exchangeRateModelQuote)
            record->setDataSource(exchangeRateRecordIntraday);
        else if (rate->dataSource() == exchangeRateModelUserEntered)
            record->setDataSource(exchangeRateRecordUserEntered);
        // Keyed by the id as it was requested, which is also the id the record was built with.
        records.insert(id, record);
    }
    return records;
}

// Applies the records as a work queue, joining a rate with its opposite direction when both are in
// the batch. The result is true in every case, because a refused rate is not treated as a failure
// of the sync.
bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncExchangeRateEntities(const Entities& entities, const Document&, bool,
                                                                                  const orv::Date& effectiveSyncDate,
                                                                                  ORVCAccountingContext& context, Entities* updated,
                                                                                  QStringList*, orv::Error*)
{
    const auto rates = orvcExchangeRateContextExtension(context);
    if (updated)
        updated->clear();
    // The corrected list is cleared before this exit, so the caller sees an empty list here too.
    if (!rates)
        return true;
    // A separate list is needed because the loop below removes entries, including ones from the
    // middle.
    QList<std::shared_ptr<ORVCSyncAccountingExchangeRate>> work;
    for (const auto& entity : entities)
        if (auto record = std::dynamic_pointer_cast<ORVCSyncAccountingExchangeRate>(entity))
            work.append(std::move(record));
    while (!work.isEmpty()) {
        const auto record = work.takeFirst();
        const QString source = record->sourceCurrencyID();
        const QString destination = record->destinationCurrencyID();
        std::optional<orv::Decimal> inverse;
        // Looks for the opposite direction among the records still waiting. With USD:EUR at 0.5
        // and EUR:USD at 2, the first is taken with an inverse of 2 and the second leaves the
        // queue, so one call stores both. Without a partner the inverse stays empty. Only the
        // partner's rate is used; the date and data source come from the record taken first.
        for (qsizetype i = 0; i < work.size(); ++i) {
            if (work.at(i)->sourceCurrencyID() == destination && work.at(i)->destinationCurrencyID() == source) {
                inverse = work.takeAt(i)->exchangeRate();
                break;
            }
        }
        qint64 dataSource = exchangeRateModelQuote;
        // Record value 2 becomes model value 1. Values 0 and 1 are stored as a quote and the row
        // is marked. A higher value such as 3 is also stored as a quote, but its row is not
        // marked.
        if (record->dataSource() == exchangeRateRecordUserEntered)
            dataSource = exchangeRateModelUserEntered;
        else if (record->dataSource() <= exchangeRateRecordIntraday)
            exchangeRateMarkForDeletion(context, record->uniqueID());
        const auto existing = rates->exchangeRateForSourceCurrency(source, destination);
        // Must be read before the rate is set, while the old modification date is still there. A
        // pair without a rate so far uses the effective sync date.
        const std::optional<orv::Date> floor = existing ? existing->modificationDate() : std::optional<orv::Date>(effectiveSyncDate);
        // A refusal (no rate, not positive, no date) leaves the model as it was; the model logs it.
        rates->setExchangeRate(record->exchangeRate(), source, destination, inverse, dataSource, true, record->effectiveDate());
        // Both directions are looked up afresh after the write and get the same floor, taken from
        // the record's own direction. A direction that does not exist, for instance after a
        // refused rate, is skipped.
        for (const auto& rate :
             {rates->exchangeRateForSourceCurrency(source, destination), rates->exchangeRateForSourceCurrency(destination, source)})
            if (rate)
                rate->floorModifiedDateTo(floor);
    }
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncExchangeRateEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                                  ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                                  orv::Error*)
{
    // Nothing is ever added to this list afterwards: a malformed id or a missing rate is passed
    // over, not rejected.
    if (rejectedIDs)
        rejectedIDs->clear();
    const auto rates = orvcExchangeRateContextExtension(context);
    if (!rates)
        return true;
    for (const QString& id : ids) {
        const auto pair = exchangeRatePair(id);
        if (!pair)
            continue;
        // Deleting "USD:EUR" also marks "EUR:USD" when that rate exists, so one direction does not
        // stay in sync without the other. The mark uses the id of the rate that was found.
        for (const auto& rate : {rates->exchangeRateForSourceCurrency(pair->first, pair->second),
                                 rates->exchangeRateForSourceCurrency(pair->second, pair->first)})
            if (rate)
                exchangeRateMarkForDeletion(context, rate->uniqueID());
    }
    return true;
}
