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
constexpr ORVCAccountingStoredKey exchangeRateKeys[] = {
    {Rate::SourceCurrencyIDSlot, u"pSourceCurrencyID", orv::BoundKeyKind::String, nullptr},
    {Rate::DestinationCurrencyIDSlot, u"pDestinationCurrencyID", orv::BoundKeyKind::String, nullptr},
    {Rate::ExchangeRateSlot, u"pExchangeRate", orv::BoundKeyKind::Decimal, u"exchangeRate"},
    {Rate::EffectiveDateSlot, u"pEffectiveDate", orv::BoundKeyKind::Date, u"effectiveDate"},
    {Rate::DataSourceSlot, u"pDataSource", orv::BoundKeyKind::Integer, u"dataSource"},
    {Rate::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Rate::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
};
static_assert(orvcStoredKeysFollowSlots(exchangeRateKeys, ORVCAccountingManagedObject::SlotCount, Rate::SlotCount));

constexpr ORVCAccountingDependentKey exchangeRateDependentKeys[] = {
    {u"uniqueID", u"pSourceCurrencyID"},
    {u"uniqueID", u"pDestinationCurrencyID"},
};

QList<ORVCAccountingExchangeRateRef> exchangeRateFetch(orv::ManagedObjectContext& context, const QString& format, const QVariantList& arguments,
                                                       orv::Error* error)
{
    orv::FetchRequest request(ORVCAccountingExchangeRate::EntityName);
    if (!format.isEmpty())
        request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    QList<ORVCAccountingExchangeRateRef> rates;
    for (const orv::ManagedObjectRef& object : orvcExecuteFetchRequest(context, request, error).value_or(QList<orv::ManagedObjectRef>()))
        if (auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(object))
            rates.append(std::move(rate));
    return rates;
}

void exchangeRateLogFailure(const char* what, const orv::Error& failure)
{
    ORVFLog("Could not %1 an exchange rate: %2", QString::fromUtf8(what), failure.debugDescription());
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingExchangeRate::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, exchangeRateKeys, exchangeRateDependentKeys);
    return keys;
}

void ORVCAccountingExchangeRate::registerEntityClass()
{
    static std::once_flag once;
    std::call_once(once, [] { orv::ManagedObjectClassRegistry::registerClass<ORVCAccountingExchangeRate>(ClassName, classEntityKeys().boundKeys()); });
}

bool ORVCAccountingExchangeRate::setDataSource(qint64 dataSource, orv::Error* error)
{
    const std::optional<qint64> stored = integerAt(DataSourceSlot);
    if (stored && *stored == dataSource)
        return true;
    if (!setStoredValueAt(DataSourceSlot, dataSource, error))
        return false;
    if (const auto accountingContext = ::accountingContext(*this)) {
        for (const auto& extension : accountingContext->contextExtensions())
            if (auto* observer = dynamic_cast<ORVCAccountingExchangeRateObserver*>(extension.get()))
                observer->didChangeDataSourceForExchangeRate(*this, stored.value_or(0), dataSource);
    }
    return true;
}

void ORVCAccountingExchangeRate::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

void ORVCAccountingExchangeRate::markAsCreated()
{
    orv::Error failure;
    if (!creationTime() && !setStoredValueAt(CreationTimeSlot, QVariant::fromValue(orv::Date::now()), &failure))
        exchangeRateLogFailure("stamp", failure);
    if (!modificationDate() && !setStoredValueAt(ModificationDateSlot, storedValueAt(CreationTimeSlot), &failure))
        exchangeRateLogFailure("stamp", failure);
}

void ORVCAccountingExchangeRate::markAsModified(const std::optional<orv::Date>& date)
{
    orv::Error failure;
    if (!setStoredValueAt(ModificationDateSlot, QVariant::fromValue(date.value_or(orv::Date::now())), &failure))
        exchangeRateLogFailure("stamp", failure);
}

bool ORVCAccountingExchangeRate::floorMoodifiedDateTo(const std::optional<orv::Date>& date)
{
    if (!date)
        return false;
    bool changed = false;
    for (const int slot : {int(ModificationDateSlot), int(CreationTimeSlot)}) {
        const std::optional<orv::Date> stored = dateAt(slot);
        if (!stored || *date < *stored)
            changed = setStoredValueAt(slot, QVariant::fromValue(*date), nullptr) || changed;
    }
    return changed;
}

QList<ORVCAccountingExchangeRateRef> ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(orv::ManagedObjectContext& context)
{
    return exchangeRateFetch(context, {}, {}, nullptr);
}

QList<ORVCAccountingExchangeRateRef> ORVCAccountingExchangeRate::exchangeRatesForCurrencyID(const QString& currencyId,
                                                                                         orv::ManagedObjectContext& context)
{
    if (currencyId.isEmpty())
        return {};
    return exchangeRateFetch(context, QStringLiteral("pSourceCurrencyID == %@ OR pDestinationCurrencyID == %@"), {currencyId, currencyId},
                             nullptr);
}

ORVCAccountingExchangeRateRef ORVCAccountingExchangeRate::exchangeRateForSourceCurrencyId(const QString& sourceId, const QString& destinationId,
                                                                                         bool create,
                                                                                         const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                                         orv::Error* error)
{
    if (!context || sourceId.isEmpty() || destinationId.isEmpty() || sourceId == destinationId)
        return nullptr;
    orv::Error failure;
    const auto found = exchangeRateFetch(*context, QStringLiteral("pSourceCurrencyID == %@ AND pDestinationCurrencyID == %@"),
                                         {sourceId, destinationId}, &failure);
    if (!failure.isNull()) {
        orv::setError(error, failure);
        return nullptr;
    }
    ORVFSoftAssert(found.size() <= 1, "We should have at most one match");
    if (!found.isEmpty())
        return found.last();
    if (!create)
        return nullptr;
    auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!rate)
        return nullptr;
    if (!rate->setStoredValueAt(SourceCurrencyIDSlot, sourceId, error) || !rate->setStoredValueAt(DestinationCurrencyIDSlot, destinationId, error)
        || !rate->setStoredValueAt(EffectiveDateSlot, QVariant::fromValue(orv::Date::now()), error)
        || !rate->setStoredValueAt(DataSourceSlot, qint64(ORVCAccountingExchangeRateDataSourceUnknown), error)) {
        context->deleteObject(rate);
        return nullptr;
    }
    return rate;
}

bool ORVCAccountingExchangeRate::setRateValues(const orv::Decimal& rate, const orv::Date& effectiveDate, qint64 dataSource,
                                               const orv::Date& now, orv::Error* error)
{
    if (!setStoredValueAt(ExchangeRateSlot, QVariant::fromValue(rate), error)
        || !setStoredValueAt(EffectiveDateSlot, QVariant::fromValue(effectiveDate), error) || !setDataSource(dataSource, error))
        return false;
    markAsModified(now);
    return true;
}

bool ORVCAccountingExchangeRate::setExchangeRate(const std::optional<orv::Decimal>& rate, const QString& sourceId, const QString& destinationId,
                                                 const std::optional<orv::Decimal>& inverseRate, qint64 dataSource, bool overrideSource,
                                                 const std::optional<orv::Date>& effectiveDate,
                                                 const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!rate || !effectiveDate || !orvfIsPositiveNumber(rate))
        return false;
    const auto forward = exchangeRateForSourceCurrencyId(sourceId, destinationId, true, context, error);
    if (!forward)
        return false;
    const qint64 forwardSource = forward->dataSource();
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
    const orv::Date now = orv::Date::now();
    return forward->setRateValues(*rate, *effectiveDate, dataSource, now, error)
        && reverse->setRateValues(inverse, *effectiveDate, dataSource, now, error);
}
