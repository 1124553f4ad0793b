/*
 * Stores exchange rates between two currencies as one record per direction and keeps the two
 * directions in step. Setting a rate finds or makes both records, checks whether the forward
 * record's data source may be replaced, and then writes rate, effective date, source and
 * modification date to each. A change of data source is passed on to those context extensions that
 * observe it. Lookups share one fetch helper, whose empty result can also mean failure, so the
 * code that creates records has to look at the error as well.
 */
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <mutex>

namespace {

using Rate = ORVCAccountingExchangeRate;
// The rows stand in slot order, directly after the slots of the base class. A new slot needs its
// row at the same position.
constexpr ORVCAccountingStoredKey exchangeRateKeys[] = {
    {Rate::SourceCurrencyIDSlot, u"pSourceCurrencyID", orv::BoundKeyKind::String, nullptr},
    {Rate::DestinationCurrencyIDSlot, u"pDestinationCurrencyID", orv::BoundKeyKind::String, nullptr},
    {Rate::ExchangeRateSlot, u"pExchangeRate", orv::BoundKeyKind::Decimal, u"exchangeRate"},
    {Rate::EffectiveDateSlot, u"pEffectiveDate", orv::BoundKeyKind::Date, u"effectiveDate"},
    {Rate::DataSourceSlot, u"pDataSource", orv::BoundKeyKind::Integer, u"dataSource"},
    {Rate::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Rate::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
};
// Stops the build when rows and slots no longer line up, which would otherwise read or write a
// value under the wrong key.
static_assert(orvcStoredKeysFollowSlots(exchangeRateKeys, ORVCAccountingManagedObject::SlotCount, Rate::SlotCount));

// The unique id is made up of both currency ids, so a change to either counts as a change to it.
constexpr ORVCAccountingDependentKey exchangeRateDependentKeys[] = {
    {u"uniqueID", u"pSourceCurrencyID"},
    {u"uniqueID", u"pDestinationCurrencyID"},
};

// A failed fetch gives an empty list, just like no match; only the error tells the two apart.
QList<ORVCAccountingExchangeRateRef> exchangeRateFetch(orv::ManagedObjectContext& context, const QString& format,
                                                       const QVariantList& arguments, orv::Error* error)
{
    orv::FetchRequest request(ORVCAccountingExchangeRate::EntityName);
    if (!format.isEmpty())
        request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    QList<ORVCAccountingExchangeRateRef> rates;
    // `value_or` returns a list of its own, which lives as long as the loop, so the loop does not
    // depend on the temporary optional. Objects of another class are left out.
    for (const orv::ManagedObjectRef& object : orvcExecuteFetchRequest(context, request, error).value_or(QList<orv::ManagedObjectRef>()))
        if (auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(object))
            rates.append(std::move(rate));
    return rates;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingExchangeRate::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, exchangeRateKeys, exchangeRateDependentKeys);
    return keys;
}

// The rate class is not in the core table of entity classes, so it registers itself, with the same
// key table that its slots use.
void ORVCAccountingExchangeRate::registerEntityClass()
{
    static std::once_flag once;
    std::call_once(
        once, [] { orv::ManagedObjectClassRegistry::registerClass<ORVCAccountingExchangeRate>(ClassName, classEntityKeys().boundKeys()); });
}

bool ORVCAccountingExchangeRate::setDataSource(qint64 dataSource, orv::Error* error)
{
    const std::optional<qint64> stored = integerAt(DataSourceSlot);
    // Setting the same source again writes nothing and tells no observer. A record with no stored
    // source does not match even 0, so the value is written and observers are told of a change
    // from 0 to 0.
    if (stored && *stored == dataSource)
        return true;
    if (!setStoredValueAt(DataSourceSlot, dataSource, error))
        return false;
    // Observers are told after the value is stored, so they can read the new source from the
    // record. Without an accounting context the value is stored and nobody is told.
    if (const auto accountingContext = ::accountingContext(*this)) {
        for (const auto& extension : accountingContext->contextExtensions())
            if (auto* observer = dynamic_cast<ORVCAccountingExchangeRateObserver*>(extension.get()))
                observer->didChangeDataSourceForExchangeRate(*this, stored.value_or(0), dataSource);
    }
    return true;
}

const ORVCAccountingStampSlots& ORVCAccountingExchangeRate::stampSlots() const
{
    // Static because the function returns a reference to it.
    static constexpr ORVCAccountingStampSlots trio{.creationTime = CreationTimeSlot, .modificationDate = ModificationDateSlot};
    return trio;
}

// Runs once for a newly inserted record, not for one loaded from the store, so the creation stamp
// of an existing rate is left alone.
void ORVCAccountingExchangeRate::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

QList<ORVCAccountingExchangeRateRef> ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(orv::ManagedObjectContext& context)
{
    // No error is passed on, so a failed fetch looks to the caller like a store without rates.
    return exchangeRateFetch(context, {}, {}, nullptr);
}

QList<ORVCAccountingExchangeRateRef> ORVCAccountingExchangeRate::exchangeRatesForCurrencyID(const QString& currencyId,
                                                                                            orv::ManagedObjectContext& context)
{
    if (currencyId.isEmpty())
        return {};
    // The currency may stand on either side: for EUR this finds both EUR to USD and USD to EUR.
    return exchangeRateFetch(context, QStringLiteral("pSourceCurrencyID == %@ OR pDestinationCurrencyID == %@"), {currencyId, currencyId},
                             nullptr);
}

ORVCAccountingExchangeRateRef
ORVCAccountingExchangeRate::exchangeRateForSourceCurrencyId(const QString& sourceId, const QString& destinationId, bool create,
                                                            const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    // Unusable arguments, including a currency paired with itself, give null without setting an
    // error, so callers have to test the result and not the error.
    if (!context || sourceId.isEmpty() || destinationId.isEmpty() || sourceId == destinationId)
        return nullptr;
    // A local error is needed because the fetch returns an empty list on failure. Without the test
    // below, a failed fetch would pass for "no such rate" and a second record for the same pair
    // could be made.
    orv::Error failure;
    const auto found = exchangeRateFetch(*context, QStringLiteral("pSourceCurrencyID == %@ AND pDestinationCurrencyID == %@"),
                                         {sourceId, destinationId}, &failure);
    if (!failure.isNull()) {
        orv::setError(error, failure);
        return nullptr;
    }
    ORVFSoftAssert(found.size() <= 1, "We should have at most one match");
    // Should several records exist for the pair, the last one fetched is used; the fetch sets no
    // sort order.
    if (!found.isEmpty())
        return found.last();
    if (!create)
        return nullptr;
    auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!rate)
        return nullptr;
    // The exchange rate itself stays unset, which later marks the record as not yet filled in. The
    // source is written directly and not through `setDataSource`, so observers are not told about
    // this starting value.
    if (!rate->setStoredValueAt(SourceCurrencyIDSlot, sourceId, error)
        || !rate->setStoredValueAt(DestinationCurrencyIDSlot, destinationId, error)
        || !rate->setStoredValueAt(EffectiveDateSlot, QVariant::fromValue(orv::Date::now()), error)
        || !rate->setStoredValueAt(DataSourceSlot, qint64(ORVCAccountingExchangeRateDataSourceUnknown), error)) {
        // A record that lacks one of its starting values is taken out again, so that no
        // half-filled pair is found later.
        context->deleteObject(rate);
        return nullptr;
    }
    return rate;
}

// `setDataSource` comes last, so observers already see the new rate and effective date. The
// modification date is stamped only after all three writes succeed, so observers still see the old
// one.
bool ORVCAccountingExchangeRate::setRateValues(const orv::Decimal& rate, const orv::Date& effectiveDate, qint64 dataSource,
                                               const orv::Date& now, orv::Error* error)
{
    if (!setStoredValueAt(ExchangeRateSlot, QVariant::fromValue(rate), error)
        || !setStoredValueAt(EffectiveDateSlot, QVariant::fromValue(effectiveDate), error) || !setDataSource(dataSource, error))
        return false;
    stampModificationDate(now);
    return true;
}

// Sets both directions in one call. With a rate of 0.8 and no inverse, the record from source to
// destination gets 0.8 and the opposite one 1.25.
bool ORVCAccountingExchangeRate::setExchangeRate(const std::optional<orv::Decimal>& rate, const QString& sourceId,
                                                 const QString& destinationId, const std::optional<orv::Decimal>& inverseRate,
                                                 qint64 dataSource, bool overrideSource, const std::optional<orv::Date>& effectiveDate,
                                                 const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    // Not-a-number rates are refused with an error before anything is looked up or made.
    if (!orvcCheckNumber(rate, QStringLiteral("exchangeRate"), error)
        || !orvcCheckNumber(inverseRate, QStringLiteral("inverseRate"), error))
        return false;
    // A missing rate or date, and a rate of zero or below, are refused without an error being set
    // here. This also guards the division below.
    if (!rate || !effectiveDate || !orvfIsPositiveNumber(rate))
        return false;
    const auto forward = exchangeRateForSourceCurrencyId(sourceId, destinationId, true, context, error);
    if (!forward)
        return false;
    const qint64 forwardSource = forward->dataSource();
    // Without the override, a rate from another known source is kept. A record just made has the
    // unknown source and passes, so this return leaves no new empty record behind. Only the
    // forward record is asked.
    if (!overrideSource && forwardSource != ORVCAccountingExchangeRateDataSourceUnknown && forwardSource != dataSource)
        return false;
    const auto reverse = exchangeRateForSourceCurrencyId(destinationId, sourceId, true, context, error);
    if (!reverse) {
        // Take back a forward record made for this call.
        if (!forward->exchangeRate())
            context->deleteObject(forward);
        return false;
    }
    // A missing inverse is 1 ÷ rate; a positive rate cannot fail to divide.
    const orv::Decimal inverse = inverseRate ? *inverseRate : orvfDecimalNumberByDividingBy(orvfOne(), rate).value_or(orvfOne());
    // One time is taken for both records, so that the two directions carry the same modification
    // date.
    const orv::Date now = orv::Date::now();
    return forward->setRateValues(*rate, *effectiveDate, dataSource, now, error)
        && reverse->setRateValues(inverse, *effectiveDate, dataSource, now, error);
}
